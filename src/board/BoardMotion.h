#pragma once
// The timed motions and waits of the board and its elements, on the application's tween engine.
// Every tween names the element's scene object as its target, so killing an object's tweens
// stops them all.
#include <functional>
#include <initializer_list>

#include "platform/core/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

class GridElement;

namespace motion {

// Moves the object's world y by `dy` over `duration`, relative, ease-in-quad.
void MoveYBy(engine::SceneObject* object, float dy, float duration);
// The same move for a row push: it starts slowly, rises a little past the target and settles
// into it, ending exactly at `dy` after `duration`.
void RiseYBy(engine::SceneObject* object, float dy, float duration);
// Calls `action` after `delay` seconds of frame time.
void After(float delay, std::function<void()> action, const void* target = nullptr);
// Scale zero to one over `duration` after `delay`, ease-in-quad.
void ScaleInFromZero(engine::SceneObject* object, float duration, float delay);
// The squash of a falling element: to (0.5, 1.5) over 0.2 s at once, 0.25 s later to
// (1.5, 0.5) over 0.1 s, 0.1 s after that back to one over 0.2 s.
void PlayFallSquash(engine::SceneObject* object);

struct ScaleStep {
  engine::Vec3 scale;
  float duration;
};
// Scales the object through the steps one after the other; linear or the engine's default ease.
void ScaleThrough(engine::SceneObject* object, std::initializer_list<ScaleStep> steps, bool linear);

}  // namespace motion
}  // namespace game
