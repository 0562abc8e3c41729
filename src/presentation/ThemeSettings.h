#pragma once
// A theme: which chip bank the board's elements use, the sprite each tagged object of the scene
// gets, and what the theme's own sprites look like ("art": a shape and the sprite's colour,
// registered with the renderers when the theme is applied). Loaded from "themes/" + the theme's
// name.
#include <optional>
#include <string>
#include <vector>

#include "platform/render/SpriteArt.h"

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
  // The theme's sprites: {"bg_board_high_contrast": {"shape": "rounded", "parameter": 0.05,
  // "color": "#000000"}}; shapes "rect", "rounded", "circle", "ring", "star".
  std::vector<std::pair<std::string, engine::SpriteArt>> art;

  // Reads "themes/" + themeFilename; nothing (and a log line) when it cannot be read.
  static std::optional<ThemeSettings> Load(const std::string& themeFilename);

  // The first entry with the target's id gives it its sprite; false when there is none.
  bool SetSprite(SpriteRendererThemeTarget& target) const;
  bool SetSprite(UIImageThemeTarget& target) const;
};

}  // namespace game
