#pragma once
// Applies a theme: registers its sprites' art, loads its chip bank as the active one, re-skins
// every sprite-renderer target and every interface-image target in the scene, active or not, and
// gives the cells and chips already made the new look.
#include <string>

namespace game {

class ThemesManager final {
 public:
  static constexpr const char* DEFAULT_THEME = "default";
  static constexpr const char* HIGH_CONTRAST_THEME = "high_contrast";

  // False (and a log line) when the theme cannot be read; nothing changes then.
  static bool ApplyTheme(const std::string& themeFilename);
};

}  // namespace game
