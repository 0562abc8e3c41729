#pragma once
// Handles to running tweens and sequences.
//
// A handle is a weak reference: it names one tween by slot and generation, so once the tween
// has died (completed with auto-kill, killed, or its engine destroyed) every call on the handle
// does nothing and every query answers "not active". Keeping a handle never keeps a tween or
// its callbacks alive, and using a stale one is always safe.
//
// Settings (delay, ease, loops, relative, callbacks) may be changed until the tween starts
// stepping; most of them may be changed later too and take effect on the next step. A tween
// placed in a sequence belongs to that sequence: the sequence drives it, and playback calls
// on the nested handle (Pause, Play, Restart, Kill, Complete) are refused with a warning.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace engine {

class TweenCore;
class TweenEngine;

// How a tween with more than one loop goes on after each loop.
enum class LoopType {
  Restart,      // jump back to the start value and play again
  Yoyo,         // play backwards, then forwards again, ...
  Incremental,  // each loop starts where the last ended and goes as far again
};

// The value types a tween can animate.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Color>;

namespace detail {
struct HandleData {
  std::weak_ptr<TweenCore> core;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
};

// The operations behind the handle methods (TweenEngine.cpp).
enum class Callback { Start, Update, StepComplete, Complete, Kill };
void SetDelay(const HandleData& h, float seconds);
void SetEase(const HandleData& h, EaseFunction ease);
void SetLoops(const HandleData& h, int loops, LoopType type);
void SetRelative(const HandleData& h, bool relative);
void SetSpeedBased(const HandleData& h, bool speedBased);
void SetAutoKill(const HandleData& h, bool autoKill);
void SetTarget(const HandleData& h, const void* target);
void SetLink(const HandleData& h, const void* link);
void SetId(const HandleData& h, std::string id);
void SetCallback(const HandleData& h, Callback which, std::function<void()> callback);
void MakeFrom(const HandleData& h);
template <TweenValue T>
void MakeFrom(const HandleData& h, T value, bool setImmediately);
void Pause(const HandleData& h);
void Play(const HandleData& h);
void Restart(const HandleData& h);
void Kill(const HandleData& h, bool complete);
void Complete(const HandleData& h);
bool IsActive(const HandleData& h);
bool IsPlaying(const HandleData& h);
bool IsComplete(const HandleData& h);
float Duration(const HandleData& h, bool includeLoops);
float Elapsed(const HandleData& h, bool includeLoops);
int CompletedLoops(const HandleData& h);
const void* Target(const HandleData& h);
std::string Id(const HandleData& h);
}  // namespace detail

// The settings and controls shared by tweens and sequences; each setter returns the handle so
// settings chain: engine.To(...).SetDelay(0.2f).SetEase(Ease::InQuad).OnComplete(...).
template <typename Self>
class BasicTween {
 public:
  BasicTween() = default;

  // Seconds to wait before the tween starts (its start value is read when the wait is over).
  Self& SetDelay(float seconds) {
    detail::SetDelay(_h, seconds);
    return self();
  }
  Self& SetEase(Ease ease) {
    detail::SetEase(_h, EaseFunctionOf(ease));
    return self();
  }
  Self& SetEase(EaseFunction ease) {
    detail::SetEase(_h, ease);
    return self();
  }
  // Number of loops (-1: forever) and how each next loop plays.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    detail::SetLoops(_h, loops, type);
    return self();
  }
  // The end value is an offset from the start value read when the tween starts.
  Self& SetRelative(bool relative = true) {
    detail::SetRelative(_h, relative);
    return self();
  }
  // The duration given at creation is a speed in units per second instead: the tween lasts
  // distance / speed, measured when it starts (a value tween on its own, not in a sequence).
  Self& SetSpeedBased(bool speedBased = true) {
    detail::SetSpeedBased(_h, speedBased);
    return self();
  }
  // With auto-kill (the default) a tween dies as it completes; without, it stays, complete and
  // idle, until it is restarted or killed.
  Self& SetAutoKill(bool autoKill) {
    detail::SetAutoKill(_h, autoKill);
    return self();
  }
  Self& SetTarget(const void* target) {
    detail::SetTarget(_h, target);
    return self();
  }
  // A second thing the tween depends on (say the component whose value it sets, when the
  // target is that component's object): operations by target reach the tween through either.
  Self& SetLink(const void* link) {
    detail::SetLink(_h, link);
    return self();
  }
  Self& SetId(std::string id) {
    detail::SetId(_h, std::move(id));
    return self();
  }

  // Called once the delay is over, before the first update (again after each restart).
  Self& OnStart(std::function<void()> f) { return on(detail::Callback::Start, std::move(f)); }
  // Called after every step that changed the value.
  Self& OnUpdate(std::function<void()> f) { return on(detail::Callback::Update, std::move(f)); }
  // Called at the end of every loop, the last one included.
  Self& OnStepComplete(std::function<void()> f) { return on(detail::Callback::StepComplete, std::move(f)); }
  // Called when the last loop has ended, after the value has landed on its end value.
  Self& OnComplete(std::function<void()> f) { return on(detail::Callback::Complete, std::move(f)); }
  // Called when the tween dies: killed, or auto-killed after completing.
  Self& OnKill(std::function<void()> f) { return on(detail::Callback::Kill, std::move(f)); }

  Self& Pause() {
    detail::Pause(_h);
    return self();
  }
  Self& Play() {
    detail::Play(_h);
    return self();
  }
  // Back to the start value and playing from the beginning, delay included.
  Self& Restart() {
    detail::Restart(_h);
    return self();
  }
  // Stops the tween for good; with complete, it first jumps to its end (see Complete).
  void Kill(bool complete = false) { detail::Kill(_h, complete); }
  // Jumps to the end: the end value is set, callbacks that the rest of the way would have
  // called are called in order, then OnComplete. A tween looping forever ends after the
  // current loop.
  void Complete() { detail::Complete(_h); }

  // Alive: not yet killed (a completed tween without auto-kill is still active).
  bool IsActive() const { return detail::IsActive(_h); }
  // Alive, not paused and not complete.
  bool IsPlaying() const { return detail::IsPlaying(_h); }
  bool IsComplete() const { return detail::IsComplete(_h); }
  // Seconds of one loop, or of all loops (-1 for a tween looping forever); no delay.
  float Duration(bool includeLoops = true) const { return detail::Duration(_h, includeLoops); }
  // Seconds played since the start (no delay), in the current loop or over all loops.
  float Elapsed(bool includeLoops = true) const { return detail::Elapsed(_h, includeLoops); }
  int CompletedLoops() const { return detail::CompletedLoops(_h); }
  const void* Target() const { return detail::Target(_h); }
  std::string Id() const { return detail::Id(_h); }

  const detail::HandleData& Data() const { return _h; }

 protected:
  explicit BasicTween(detail::HandleData h) : _h(std::move(h)) {}
  detail::HandleData _h;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self& on(detail::Callback which, std::function<void()> f) {
    detail::SetCallback(_h, which, std::move(f));
    return self();
  }
};

// A tween (a value tween, a shake, a punch or a delayed call), or any tween seen generally.
class Tween final : public BasicTween<Tween> {
 public:
  Tween() = default;
  explicit Tween(detail::HandleData h) : BasicTween(std::move(h)) {}

  // Turns the tween around: the target jumps to the end value now and the tween runs from
  // there back to the value the target had (with SetRelative, set before: from current + end).
  Tween& From() {
    detail::MakeFrom(_h);
    return *this;
  }
  // Runs from `value` (instead of the value the target has when the tween starts) to the end
  // value; with setImmediately the target takes `value` right away.
  template <TweenValue T>
  Tween& From(T value, bool setImmediately = true) {
    detail::MakeFrom<T>(_h, value, setImmediately);
    return *this;
  }
};

// A timeline of tweens, intervals and callbacks that plays as one tween.
//
// Its items are placed while it is built (before its first step); afterwards it is locked and
// further placement is refused with an error line. A tween placed in it must be fresh (never
// stepped, not in another sequence); its delay is folded into its place on the timeline and
// infinite loops become one loop. Items run in timeline order; items at the same moment run in
// the order they were placed. However large a step, every callback and every nested start and
// completion passed is called, in timeline order.
class Sequence final : public BasicTween<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(detail::HandleData h) : BasicTween(std::move(h)) {}
  operator Tween() const { return Tween(_h); }  // NOLINT: a sequence is a tween

  // At the current end of the timeline.
  Sequence& Append(const Tween& tween);
  // At the same moment as the item placed last.
  Sequence& Join(const Tween& tween);
  // At `atTime` seconds from the sequence's start.
  Sequence& Insert(float atTime, const Tween& tween);
  // At the start, moving everything placed so far later by the tween's length.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything placed so far later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);
};

}  // namespace engine
