#pragma once
// Applies a theme: loads its chip bank as the active one and re-skins every sprite-renderer
// target in the scene, active or not. Interface images keep their sprites.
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
