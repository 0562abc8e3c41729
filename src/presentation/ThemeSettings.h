#pragma once
// A theme: which chip bank the board's elements use, and the sprite each tagged object of the
// scene gets. Loaded from "themes/" + the theme's name.
#include <optional>
#include <string>
#include <vector>

namespace game {

class SpriteRendererThemeTarget;
class UIImageThemeTarget;

struct ThemeSettings {
  struct ThemeObject {
    std::string id;
  };
  struct SpriteData : ThemeObject {
    std::string sprite;
  };
  struct UIImageData : ThemeObject {
    std::string sprite;
  };

  std::string chipBankId;
  std::vector<SpriteData> spriteThemes;
  std::vector<UIImageData> uiImageThemes;

  // Reads "themes/" + themeFilename; nothing (and a log line) when it cannot be read.
  static std::optional<ThemeSettings> Load(const std::string& themeFilename);

  // The first entry with the target's id gives it its sprite; false when there is none.
  bool SetSprite(SpriteRendererThemeTarget& target) const;
  bool SetSprite(UIImageThemeTarget& target) const;
};

}  // namespace game
