/*
 * Raises Click from pointer events or from Press, provided the button and the groups above it
 * allow it.
 */
#include "platform/scene/Button.h"

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"

namespace engine {

bool Button::IsInteractable() const { return _interactable && GroupOpacity::EffectiveInteractable(Object()); }

bool Button::Press() {
  // Called directly and not through pointer events, so it checks for itself that the component is
  // active and enabled.
  if (!IsActiveAndEnabled() || !IsInteractable()) return false;
  Click.Invoke();
  return true;
}

void Button::OnPointerDown(const PointerEventData& /*data*/) { _pressed = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData& /*data*/) { _pressed = false; }

void Button::OnPointerClick(const PointerEventData& /*data*/) {
  // Asked again here because the button may have been switched off since the press.
  if (IsInteractable()) Click.Invoke();
}

}  // namespace engine
