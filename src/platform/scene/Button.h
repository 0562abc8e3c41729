#pragma once
// A tappable interface element. It needs a raycast target (an Image) on its object or below to
// be hit. Click is raised on a release over the button that was pressed, when the button and
// every group opacity above it are interactable.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/PointerEvents.h"

namespace engine {

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  Event<> Click;

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  // Own flag and the groups above it.
  bool IsInteractable() const;
  bool IsPressed() const { return _pressed; }

  // Raises Click as a tap would (scripts and tests); ignored when not interactable.
  bool Press();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

 protected:
  void OnDisable() override { _pressed = false; }

 private:
  bool _interactable = true;
  bool _pressed = false;
};

}  // namespace engine
