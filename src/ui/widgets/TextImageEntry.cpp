/*
 * Passes icon and text changes on to an image and a label handed over by SetParts; a write to a
 * part that is null is skipped, so either may be absent.
 */
#include "ui/widgets/TextImageEntry.h"

#include "platform/scene/Image.h"
#include "platform/scene/TextLabel.h"

namespace game {

void TextImageEntry::SetParts(engine::Image* sprite, engine::TextLabel* labelValue) {
  _sprite = sprite;
  _labelValue = labelValue;
}

void TextImageEntry::SetSpriteAndText(const std::string& icon, const std::string& text) {
  SetSprite(icon);
  SetText(text);
}

void TextImageEntry::SetSprite(const std::string& icon) {
  if (_sprite != nullptr) _sprite->SetSprite(icon);
}

void TextImageEntry::SetText(const std::string& text) {
  if (_labelValue != nullptr) _labelValue->SetText(text);
}

}  // namespace game
