#pragma once
// Delivers pointer presses and releases to the top-most thing under the pointer: the interface
// first (active raycast-target graphics on a canvas, the last drawn on top, not under a group
// that stops raycasts), then world colliders (the one drawn on top: render layer, sorting layer,
// sorting order, then the later created). The switch Enabled() turns the whole delivery off
// (a transition does that so no touch reaches the game meanwhile).
//
// The current instance is reached with Current<EventSystem>::Get().
#include <array>

#include "platform/core/Current.h"
#include "platform/core/Event.h"
#include "platform/scene/PointerEvents.h"

namespace engine {

class Scene;
class Component;
class Collider2D;

struct RaycastHit {
  SceneObject* object = nullptr;   // the graphic's or collider's object
  Component* component = nullptr;  // the graphic or the collider
  explicit operator bool() const { return object != nullptr; }
};

class EventSystem final {
 public:
  explicit EventSystem(Scene& scene);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem& Get() { return Current<EventSystem>::Get(); }

  // Off: presses, moves and releases reach nobody (a press held across the switch is forgotten).
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);

  // The top-most hit at a screen point (no event sent).
  RaycastHit Raycast(Vec2 screen) const;
  RaycastHit RaycastInterface(Vec2 screen) const;
  RaycastHit RaycastWorld(Vec2 screen) const;
  bool IsPointerOverInterface(Vec2 screen) const { return static_cast<bool>(RaycastInterface(screen)); }

  // Called by Input while it processes the frame's records.
  void PointerDown(Vec2 screen, PointerButton button);
  void PointerUp(Vec2 screen, PointerButton button);
  void PointerMove(Vec2 screen);

  // The object that took the current press of a button, or null.
  SceneObject* PressedObject(PointerButton button = PointerButton::Left) const;

 private:
  struct PressState {
    bool active = false;
    SceneObject* hit = nullptr;          // raycast result at the press
    SceneObject* downHandler = nullptr;  // received OnPointerDown
    SceneObject* clickHandler = nullptr;
    SceneObject* dragHandler = nullptr;
    bool dragging = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
  };
  PointerEventData MakeData(Vec2 screen, PointerButton button, const PressState& state) const;
  void Forget(SceneObject* object);

  Scene& _scene;
  bool _enabled = true;
  std::array<PressState, 3> _presses{};
  Vec2 _lastPointer{};
  std::uint64_t _destroyedSubscription = 0;
};

}  // namespace engine
