#pragma once
// The advertising switch, kept in the engine's stored settings as "show_ads" (1 on, 0 off; on
// when absent), and the look the player chose, kept as "high_contrast_theme" (1 high contrast,
// 0 the default look; default when absent), and the player's "reduce motion" switch, kept as
// "reduced_motion" (1 on; off when absent, so files written before it existed load as they
// were). Each is read the first time it is used.
//
// Game code uses the static API on the current instance (engine::Current<Settings>); the stored
// settings are the current engine::SettingsStore.
#include <optional>

#include "platform/core/Event.h"

namespace game {

// Every key the game keeps in the engine's stored settings, with its value when absent.
struct StoredSettingsKeys final {
  static constexpr const char* SHOW_ADS = "show_ads";                        // 1 = advertising on; default 1
  static constexpr const char* SFX_ENABLED = "sfx_enabled";                  // 1 = sound effects on; default 1
  static constexpr const char* MUSIC_ENABLED = "music_enabled";              // 1 = music on; default 0
  static constexpr const char* HIGH_CONTRAST_THEME = "high_contrast_theme";  // 1 = high contrast; default 0
  static constexpr const char* REDUCED_MOTION = "reduced_motion";            // 1 = no shakes or bursts; default 0
  // Kept by earlier versions; moved into the profile at start-up, then deleted (default 0).
  static constexpr const char* COINS = "coins";
  static constexpr const char* BEST_SCORE = "best_score";
  static constexpr const char* TUTORIAL_COMPLETE = "tutorial_complete";
};

class Settings final {
 public:
  static constexpr const char* SHOW_ADS_KEY = StoredSettingsKeys::SHOW_ADS;

  // A delegate taking the new value.
  using SettingsToggleHandler = engine::Event<bool>;

  Settings() = default;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  static Settings& Instance();

  static bool ShowAds();
  // Stores it, writes "show_ads" as 1 or 0, then raises ShowAdsToggle(value).
  static void SetShowAds(bool value);

  static SettingsToggleHandler& ShowAdsToggle() { return Instance()._showAdsToggle; }

  static bool HighContrastTheme();
  // Stores it, writes "high_contrast_theme" as 1 or 0, then raises HighContrastThemeToggle(value)
  // (the application applies the look from there).
  static void SetHighContrastTheme(bool value);

  static SettingsToggleHandler& HighContrastThemeToggle() { return Instance()._highContrastToggle; }

  // The player's switch as stored ("reduced_motion").
  static bool ReducedMotionSwitch();
  // Stores it and writes "reduced_motion" as 1 or 0.
  static void SetReducedMotion(bool value);
  // What the host asks for besides (the browser's prefers-reduced-motion); not stored.
  static void SetHostPrefersReducedMotion(bool value) { Instance()._hostReducedMotion = value; }
  // No screen shakes or bursts: the player's switch or the host's wish.
  static bool ReducedMotion();

 private:
  bool& Switch();
  bool& HighContrast();

  std::optional<bool> _showAds;
  SettingsToggleHandler _showAdsToggle;
  std::optional<bool> _highContrast;
  SettingsToggleHandler _highContrastToggle;
  std::optional<bool> _reducedMotion;
  bool _hostReducedMotion = false;
};

}  // namespace game
