#pragma once
// Marks an object whose sprite a theme may replace; `id` is matched against the theme's entries.
#include <string>

#include "platform/scene/Component.h"

namespace game {

class BaseThemeTarget : public engine::Component {
 public:
  std::string id;

  virtual std::string Type() const = 0;
  virtual void SetSprite(const std::string& sprite) = 0;
};

// Themes the sprite renderer on its object.
class SpriteRendererThemeTarget final : public BaseThemeTarget {
 public:
  std::string Type() const override { return "sprite_renderer"; }
  void SetSprite(const std::string& sprite) override;
};

// Themes the interface image on its object.
class UIImageThemeTarget final : public BaseThemeTarget {
 public:
  std::string Type() const override { return "ui_image"; }
  void SetSprite(const std::string& sprite) override;
};

}  // namespace game
