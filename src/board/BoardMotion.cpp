/*
 * Builds the board's movements and scale effects as tweens that run on after the call returns. Two
 * small builders make the tweens, one for scale and one for relative height, and the public
 * functions add easing, delay or a sequence. The functions that take a scene object do nothing
 * when it is null.
 */
#include "board/BoardMotion.h"

#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"

namespace game::motion {

namespace {

engine::Tween ScaleTo(engine::SceneObject* object, engine::Vec3 scale, float duration) {
  return engine::TweenTo<engine::Vec3>(
      object, [object] { return object->LocalScale(); }, [object](engine::Vec3 s) { object->SetLocalScale(s); }, scale,
      duration);
}

// A heavy lift: slow off the mark, a touch past the cell near the end (about 5 %), then down
// into it. A back curve with a small overshoot, run on the square of the time.
float HeavyRise(float t) {
  // With t = 0, u is -1 and the result is 1 - 2.2 + 1.2 = 0; with t = 1, u is 0 and the result is
  // exactly 1. The peak lies near t = 0.8, where u is about -0.364 and the result about 1.053.
  constexpr float overshoot = 1.2f;
  const float u = t * t - 1.0f;
  return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
}

engine::Tween MoveYByTween(engine::SceneObject* object, float dy, float duration) {
  return engine::TweenTo<float>(
             object, [object] { return object->Position().y; },
             [object](float y) {
               // The position is read afresh at each step and only y replaced, so changes made to
               // x and z meanwhile survive.
               engine::Vec3 p = object->Position();
               p.y = y;
               object->SetPosition(p);
             },
             dy, duration)
      .SetRelative();
}

}  // namespace

void RiseYBy(engine::SceneObject* object, float dy, float duration) {
  if (object == nullptr) return;
  MoveYByTween(object, dy, duration).SetEase(&HeavyRise);
}

void MoveYBy(engine::SceneObject* object, float dy, float duration) {
  if (object == nullptr) return;
  MoveYByTween(object, dy, duration).SetEase(engine::Ease::InQuad);
}

void After(float delay, std::function<void()> action, const void* target) {
  engine::DelayedCall(delay, std::move(action), target);
}

void ScaleInFromZero(engine::SceneObject* object, float duration, float delay) {
  if (object == nullptr) return;
  // Set at once rather than by the tween, so the object does not show at its old size during the
  // delay.
  object->SetLocalScale(engine::Vec3(0.0f, 0.0f, 0.0f));
  ScaleTo(object, engine::Vec3(1.0f, 1.0f, 1.0f), duration).SetDelay(delay).SetEase(engine::Ease::InQuad);
}

void PlayFallSquash(engine::SceneObject* object) {
  if (object == nullptr) return;
  engine::Sequence s = engine::NewSequence(object);
  // The times are absolute positions in the sequence: the stretch ends at 0.2, holds until 0.25,
  // the squash ends at 0.35 and the return at 0.55 seconds.
  s.Insert(0.0f, ScaleTo(object, engine::Vec3(0.5f, 1.5f, 1.0f), 0.2f));
  s.Insert(0.25f, ScaleTo(object, engine::Vec3(1.5f, 0.5f, 1.0f), 0.1f));
  s.Insert(0.35f, ScaleTo(object, engine::Vec3(1.0f, 1.0f, 1.0f), 0.2f));
}

void ScaleThrough(engine::SceneObject* object, std::initializer_list<ScaleStep> steps, bool linear) {
  if (object == nullptr) return;
  engine::Sequence s = engine::NewSequence(object);
  for (const ScaleStep& step : steps) {
    engine::Tween t = ScaleTo(object, step.scale, step.duration);
    if (linear) t.SetEase(engine::Ease::Linear);
    s.Append(t);
  }
}

}  // namespace game::motion
