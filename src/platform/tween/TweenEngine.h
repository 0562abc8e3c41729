#pragma once
// The one tween engine of the application: every timed thing in the game (moves, fades,
// counters, delayed calls, sequences, shakes, punches) is a tween owned by it.
//
// The frame loop calls Update(frame time) once per frame, after the components' updates; the
// engine knows no clock of its own, so a test steps it exactly. There is no time scale and no
// second, unscaled clock: when the game freezes (waiting for the player's touch, the pause
// screen) only the mode stops being ticked, while panels and effects keep animating, so every
// tween runs on the one frame time.
//
// Stepping rules, relied on by the game's callback chains:
// - Tweens step in the order they were created. A tween created during an Update (by any
//   callback) is not stepped by that Update; it takes its first step in the next one, with
//   that frame's whole time. A tween created between frames takes its first step in the next
//   Update. So DelayedCall(0, f) calls f in the next Update.
// - A step that passes the end of a tween sets the exact end value, calls OnUpdate,
//   OnStepComplete and OnComplete in that order, and then (with auto-kill) kills it (OnKill).
//   A step that passes several loop ends calls OnStepComplete once for each.
// - Any callback may create, kill, complete, pause or restart any tween, its own included;
//   the engine stops working on a tween as soon as a callback has killed, completed or
//   restarted it. Killed tweens are freed only when no engine call is in progress, so no
//   callback ever runs on freed storage.
// - Operations by target act on top-level tweens and sequences only (a tween inside a
//   sequence belongs to the sequence; give the sequence the target to reach it), and only on
//   tweens that existed when the operation began.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace engine {

template <typename T>
using TweenGetter = std::function<T()>;
template <typename T>
using TweenSetter = std::function<void(T)>;

class TweenEngine final {
 public:
  TweenEngine();
  // Running tweens die silently with the engine (no callbacks); their handles go stale.
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // The application's current engine (see Current<T>).
  static TweenEngine& Instance();

  // Advances every running tween by `deltaTime` seconds (negative or NaN counts as 0).
  void Update(float deltaTime);

  // Tweens the value behind getter/setter to `endValue` over `duration` seconds. The start
  // value is read when the tween starts (after its delay). `target` names what is animated, for
  // Kill(target) and friends; it may be null. Int values are rounded to the nearest whole number
  // at every step, as a counter shows them.
  template <TweenValue T>
  Tween To(const void* target, std::type_identity_t<TweenGetter<T>> getter, std::type_identity_t<TweenSetter<T>> setter,
           T endValue, float duration);

  // Calls `callback` after `delay` seconds (0: in the next Update).
  Tween DelayedCall(float delay, std::function<void()> callback, const void* target = nullptr);

  // An empty sequence to fill with Append/Join/Insert before the next Update.
  Sequence NewSequence(const void* target = nullptr);

  // Shakes a vector around the value it has when the shake starts and puts it back there at the
  // end. `vibrato` shakes per second, each towards a direction that turns about half way round
  // from the previous one, give or take up to `randomness` degrees; with fadeOut the shakes
  // shrink to nothing, without they keep `strength` to the end. Zero components of `strength`
  // are not shaken. The directions come from the engine's shake generator (SetShakeSeed).
  Tween Shake(const void* target, TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, float duration, Vec3 strength,
              int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

  // Punches a vector: it springs towards value + `punch`, swings back and forth `vibrato`
  // times per second with a shrinking swing and settles on the value it had when the punch
  // started. `elasticity` (0..1) is how far the swings go past the start value, opposite the
  // punch: 0 never, 1 as far as they go towards it.
  Tween Punch(const void* target, TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, Vec3 punch, float duration,
              int vibrato = 10, float elasticity = 1.0f);

  // Kills the tweens of `target` (completing each first when `complete`); answers how many.
  // A null target (or an empty id) matches nothing: untargeted tweens are reached by handle.
  int Kill(const void* target, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  // Completes the tweens of `target` (see Tween::Complete); answers how many.
  int Complete(const void* target);
  int Pause(const void* target);
  int Play(const void* target);
  // Whether `target` has a tween that is alive and not complete.
  bool IsTweening(const void* target) const;

  // Top-level tweens and sequences alive (paused and kept complete ones included).
  int Count() const;
  // Of those, the ones playing (not paused, not complete).
  int PlayingCount() const;
  // Playing tweens that end by themselves: PlayingCount without those that loop forever (the
  // decoration that spins or pulses for as long as its screen is up).
  int PlayingFiniteCount() const;
  // Seconds until the next moment at which one of those playing finite tweens does more than
  // move a value along: it starts, ends a loop or completes, or a sequence reaches one of its
  // items (a callback, a nested tween's start or end). Zero when one calls back every frame
  // (an update callback), or is about to start; none when nothing finite plays. Up to then the
  // tweens only carry values towards their ends, so a caller that wants to pass the time in
  // one long frame can jump there (and step through the moment itself).
  std::optional<double> SecondsToNextEvent() const;

  // Seeds the generator that shakes draw their directions from; the default seed is fixed,
  // so shakes repeat from run to run unless the application seeds it.
  void SetShakeSeed(std::uint32_t seed);

  // For a run that nobody watches (the simulator): tweens that loop for ever and only carry a
  // value along (no start, update or loop callback) stand still, since nothing but the picture
  // would ever show where they are. Killing or completing them works as before.
  void SetUnwatched(bool unwatched);

 private:
  std::shared_ptr<TweenCore> _core;
};

// Shorthands on the current engine.
template <TweenValue T>
Tween TweenTo(const void* target, std::type_identity_t<TweenGetter<T>> getter,
              std::type_identity_t<TweenSetter<T>> setter, T endValue, float duration) {
  return TweenEngine::Instance().To<T>(target, std::move(getter), std::move(setter), endValue, duration);
}
inline Tween DelayedCall(float delay, std::function<void()> callback, const void* target = nullptr) {
  return TweenEngine::Instance().DelayedCall(delay, std::move(callback), target);
}
inline Sequence NewSequence(const void* target = nullptr) { return TweenEngine::Instance().NewSequence(target); }
inline int KillTweens(const void* target, bool complete = false) {
  return TweenEngine::Instance().Kill(target, complete);
}

}  // namespace engine
