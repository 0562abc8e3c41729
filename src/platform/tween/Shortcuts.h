#pragma once
// Ready-made tweens of scene objects and their drawing components, on the current tween engine.
//
// Every shortcut targets the scene object (Kill(object) stops all its motion and fades); a
// tween of a component's value is also linked to that component. With a TweenSceneGuard in
// place, destroying an object or a component kills the tweens that would write into it, so no
// tween ever outlives what it animates. Positions are world units, rotations degrees
// counter-clockwise about the screen normal, like the scene's own.
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

class Scene;
class SceneObject;
class Component;
class GroupOpacity;
class Image;
class Graphic;
class RectTransform;

class Tweens final {
 public:
  Tweens() = delete;

  // World position.
  static Tween Move(SceneObject& object, Vec3 to, float duration);
  static Tween MoveX(SceneObject& object, float to, float duration);
  static Tween MoveY(SceneObject& object, float to, float duration);
  // Position in the parent.
  static Tween LocalMove(SceneObject& object, Vec3 to, float duration);
  static Tween LocalMoveX(SceneObject& object, float to, float duration);
  static Tween LocalMoveY(SceneObject& object, float to, float duration);
  // An interface element's anchored position (canvas pixels).
  static Tween AnchoredMove(RectTransform& rect, Vec2 to, float duration);

  static Tween Scale(SceneObject& object, Vec3 to, float duration);
  // All three axes to the same value.
  static Tween Scale(SceneObject& object, float to, float duration);

  // World and local rotation; an angle past 360 turns further (SetRelative for "by").
  static Tween Rotate(SceneObject& object, float degrees, float duration);
  static Tween LocalRotate(SceneObject& object, float degrees, float duration);

  // A group's opacity, an image's fill amount, a drawable's colour or just its alpha.
  static Tween Fade(GroupOpacity& group, float alpha, float duration);
  static Tween Fill(Image& image, float amount, float duration);
  static Tween ColorTo(Graphic& graphic, Color to, float duration);
  static Tween Fade(Graphic& graphic, float alpha, float duration);

  // Springy offsets that end where they started (see TweenEngine::Punch).
  static Tween PunchScale(SceneObject& object, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchRotation(SceneObject& object, float degrees, float duration, int vibrato = 10,
                             float elasticity = 1.0f);

  // Shakes about the local value (see TweenEngine::Shake).
  static Tween ShakePosition(SceneObject& object, float duration, Vec3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(SceneObject& object, float duration, Vec3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
};

// Kills the tweens of every object and component the scene destroys, at the moment the scene
// announces it (the end of the frame, while they are still readable). Lives as long as the
// scene and the engine it joins; the frame loop's owner keeps one.
class TweenSceneGuard final {
 public:
  TweenSceneGuard(Scene& scene, TweenEngine& tweens);
  ~TweenSceneGuard();
  TweenSceneGuard(const TweenSceneGuard&) = delete;
  TweenSceneGuard& operator=(const TweenSceneGuard&) = delete;

 private:
  Scene& _scene;
  SubscriptionId _objects = 0;
  SubscriptionId _components = 0;
};

}  // namespace engine
