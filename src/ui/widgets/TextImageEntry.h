#pragma once
// An icon with a text label beside it (a reward and its amount, a price).
#include <string>

#include "platform/scene/Component.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class TextImageEntry final : public engine::Component {
 public:
  // The image and the label it fills; either may be left out.
  void SetParts(engine::Image* sprite, engine::TextLabel* labelValue);

  void SetSpriteAndText(const std::string& icon, const std::string& text);
  void SetSprite(const std::string& icon);
  void SetText(const std::string& text);

  engine::Image* SpriteImage() const { return _sprite; }
  engine::TextLabel* Label() const { return _labelValue; }

 private:
  engine::Image* _sprite = nullptr;
  engine::TextLabel* _labelValue = nullptr;
};

}  // namespace game
