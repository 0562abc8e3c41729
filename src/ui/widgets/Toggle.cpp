/*
 * Keeps an on/off value and mirrors it in an image's sprite; a tap goes through SetIsOn before
 * Click is raised, so handlers read the new state.
 */
#include "ui/widgets/Toggle.h"

#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"

namespace game {

void Toggle::SetIsOn(bool value) {
  _value = value;
  if (engine::Image* image = Target()) image->SetSprite(value ? _on : _off);
}

// Only stores the names; the image changes at the next SetIsOn.
void Toggle::SetSprites(std::string on, std::string off) {
  _on = std::move(on);
  _off = std::move(off);
}

void Toggle::OnPointerClick(const engine::PointerEventData& /*data*/) {
  SetIsOn(!_value);
  Click.Invoke(*this);
}

engine::Image* Toggle::Target() {
  if (_target == nullptr) _target = GetComponent<engine::Image>();
  return _target;
}

}  // namespace game
