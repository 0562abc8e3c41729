#pragma once
// Pointer input as the components see it: one record per press, release, move or click, and the
// interfaces a component implements to receive them. A handler is looked for on the object that
// was hit and then up through its parents; only active and enabled components receive events.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

class SceneObject;

enum class PointerButton : std::uint8_t { Left, Right, Middle };
std::string_view ButtonName(PointerButton button);  // "Left", "Right", "Middle"

struct PointerEventData {
  Vec2 position;       // screen pixels, origin top-left, y down
  Vec3 worldPosition;  // through the main camera (z 0)
  Vec2 delta;          // screen movement since the previous pointer event
  PointerButton button = PointerButton::Left;
  Vec2 pressPosition;                  // where the press started (screen)
  SceneObject* hitObject = nullptr;    // what the press landed on (the raycast hit)
  SceneObject* pressObject = nullptr;  // the object that took the press, if any
  bool dragging = false;

  std::string_view ButtonName() const { return engine::ButtonName(button); }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Sent on release when it happens over the same handler that was pressed.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// Sent to the pressed object while the pointer moves with the button held.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
  virtual void OnDrag(const PointerEventData& data) = 0;
  virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

}  // namespace engine
