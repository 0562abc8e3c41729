/*
 * Keeps the player's switches in memory in front of the engine's stored settings. A getter fills
 * its empty optional from the store once; a setter updates memory and store together, so later
 * reads need no store access.
 */
#include "persistence/Settings.h"

#include "platform/core/Current.h"
#include "platform/core/SettingsStore.h"

namespace game {

Settings& Settings::Instance() { return engine::Current<Settings>::Get(); }

bool& Settings::Switch() {
  // Only a stored 1 means on; any other number reads as off.
  if (!_showAds) _showAds = engine::Current<engine::SettingsStore>::Get().GetInt(SHOW_ADS_KEY, 1) == 1;
  return *_showAds;
}

bool Settings::ShowAds() { return Instance().Switch(); }

void Settings::SetShowAds(bool value) {
  Settings& settings = Instance();
  // Memory and store are both updated before the event is raised, so a handler that asks ShowAds()
  // already gets the new value.
  settings.Switch() = value;
  engine::Current<engine::SettingsStore>::Get().SetInt(SHOW_ADS_KEY, value ? 1 : 0);
  settings._showAdsToggle.Invoke(value);
}

bool& Settings::HighContrast() {
  if (!_highContrast) {
    _highContrast =
        engine::Current<engine::SettingsStore>::Get().GetInt(StoredSettingsKeys::HIGH_CONTRAST_THEME, 0) == 1;
  }
  return *_highContrast;
}

bool Settings::HighContrastTheme() { return Instance().HighContrast(); }

void Settings::SetHighContrastTheme(bool value) {
  Settings& settings = Instance();
  settings.HighContrast() = value;
  engine::Current<engine::SettingsStore>::Get().SetInt(StoredSettingsKeys::HIGH_CONTRAST_THEME, value ? 1 : 0);
  settings._highContrastToggle.Invoke(value);
}

bool Settings::ReducedMotionSwitch() {
  Settings& settings = Instance();
  if (!settings._reducedMotion) {
    settings._reducedMotion =
        engine::Current<engine::SettingsStore>::Get().GetInt(StoredSettingsKeys::REDUCED_MOTION, 0) == 1;
  }
  return *settings._reducedMotion;
}

void Settings::SetReducedMotion(bool value) {
  // Assigned without loading the old value first; no event is raised.
  Instance()._reducedMotion = value;
  engine::Current<engine::SettingsStore>::Get().SetInt(StoredSettingsKeys::REDUCED_MOTION, value ? 1 : 0);
}

// When the host flag is set, the stored switch is not even read.
bool Settings::ReducedMotion() { return Instance()._hostReducedMotion || ReducedMotionSwitch(); }

}  // namespace game
