/*
 * Creates tweens, ends or restarts them from outside the frame step, and answers questions about
 * the ones still held. Each creating call takes a node from the core, fills it in and returns a
 * handle carrying the node's index and generation. Calls by target or id go through ForEachTop,
 * which holds a Busy for the whole pass. Killing only marks a node dead and queues its slot; Flush
 * empties the queued slots once the outermost Busy ends, so callbacks can kill tweens while
 * references to their nodes are still in use.
 */
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/tween/TweenCore.h"

namespace engine {

// ---- control of one tween ----------------------------------------------------------------------

void TweenCore::Kill(TweenNode& n) {
  if (!n.alive) return;
  // The node is dead before onKill runs, so its old handle no longer resolves inside that callback
  // and a second Kill returns at once.
  KillQuietly(n);
  if (!n.Nested()) --_count;
  Fire(n, &TweenNode::onKill);
}

void TweenCore::KillQuietly(TweenNode& n) {
  n.alive = false;
  // The new generation makes existing handles stale; the new stamp lets a step in progress see,
  // through Changed, that it must stop.
  ++n.generation;
  ++n.stamp;
  _pendingFree.push_back(n.index);
  _activeDirty = true;
  if (n.kind == NodeKind::Sequence) {
    for (SeqItem& item : n.sequence->items) {
      // Children die with their sequence but without their onKill, and _count is left alone. The
      // alive test keeps a dead child from being queued for freeing twice.
      if (item.child != kNone && At(item.child).alive) KillQuietly(At(item.child));
    }
  }
}

void TweenCore::CompleteNode(TweenNode& n) {
  if (!n.alive || n.complete) return;
  ++n.stamp;  // whatever step is running on this tween stops here
  // An endless tween has no last loop, so the current one becomes it: with 3 loops completed,
  // loops turns into 4.
  if (n.loops < 0) n.loops = n.completedLoops + 1;
  Advance(n, kForever);
}

void TweenCore::RestartNode(TweenNode& n) {
  ++n.stamp;
  if (n.kind == NodeKind::Sequence) RewindChildren(n);
  n.completedLoops = 0;
  n.position = 0.0;
  n.complete = false;
  n.started = false;
  n.paused = false;
  n.delayElapsed = 0.0;
  ResetIncremental(n);
  // Before the first capture there is no start value to write, so the animated value is left as it
  // is.
  if (n.captured) ApplyValue(n, 0.0);
}

void TweenCore::Flush() {
  if (_pendingFree.empty() && !_activeDirty) return;
  // Destructors run below may call the engine again. Holding the depth at 1 means their Busy goes
  // to 2 and back, never to 0, so Flush is not entered a second time.
  _depth = 1;
  while (!_pendingFree.empty()) {
    std::vector<std::uint32_t> pending;
    // Those destructors may also kill tweens. Swapping the queue out keeps this loop's list fixed,
    // and the outer loop picks up the newcomers.
    pending.swap(_pendingFree);
    for (std::uint32_t index : pending) {
      TweenNode& n = At(index);
      // Destroying the callbacks may run their captures' destructors: keep the slot busy
      // until it is clean.
      const std::uint32_t generation = n.generation;
      n = TweenNode{};
      n.index = index;
      // A fresh node has generation 1; without putting the old count back, a stale handle from the
      // slot's first use would match again.
      n.generation = generation;
      _free.push_back(index);
    }
  }
  _activeDirty = false;
  // Erasing in place keeps the remaining tweens in creation order, which is the order Update steps
  // them in.
  std::erase_if(_active, [&](std::uint32_t index) {
    const TweenNode& n = At(index);
    return !n.alive || n.Nested();
  });
  _depth = 0;
}

// ---- the engine ----------------------------------------------------------------------------------

TweenEngine::TweenEngine() : _core(std::make_shared<TweenCore>()) { _core->_self = _core; }
TweenEngine::~TweenEngine() = default;

TweenEngine& TweenEngine::Instance() { return Current<TweenEngine>::Get(); }

void TweenEngine::Update(float deltaTime) {
  // An infinite frame time counts as 0 too, since it would otherwise run every finite tween to its
  // end.
  const double dt = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime : 0.0;
  _core->Update(dt);
}

namespace {
// Used for delays as well: negative, NaN and infinite input all become 0, so an infinite delay
// means no delay.
double CleanDuration(float duration) { return std::isfinite(duration) && duration > 0.0f ? duration : 0.0; }
}  // namespace

template <TweenValue T>
Tween TweenEngine::To(const void* target, std::type_identity_t<TweenGetter<T>> getter,
                      std::type_identity_t<TweenSetter<T>> setter, T endValue, float duration) {
  // Both checks come before Allocate, so a throw leaves no half-filled node in the active list.
  if (!getter) throw ArgumentNullError("getter");
  if (!setter) throw ArgumentNullError("setter");
  TweenCore::Busy busy(*_core);
  const std::uint32_t index = _core->Allocate(NodeKind::Value, target);
  TweenNode& n = _core->At(index);
  n.duration = CleanDuration(duration);
  ValueTrack<T> track;
  track.getter = std::move(getter);
  track.setter = std::move(setter);
  track.endArg = endValue;
  n.track = std::move(track);
  return Tween(_core->HandleOf(index));
}
// The template's body is only in this source file, so these are the value types callers can link
// against. Another type needs a line here and its ValueTrack in Track.
template Tween TweenEngine::To<float>(const void*, TweenGetter<float>, TweenSetter<float>, float, float);
template Tween TweenEngine::To<int>(const void*, TweenGetter<int>, TweenSetter<int>, int, float);
template Tween TweenEngine::To<Vec2>(const void*, TweenGetter<Vec2>, TweenSetter<Vec2>, Vec2, float);
template Tween TweenEngine::To<Vec3>(const void*, TweenGetter<Vec3>, TweenSetter<Vec3>, Vec3, float);
template Tween TweenEngine::To<Color>(const void*, TweenGetter<Color>, TweenSetter<Color>, Color, float);

Tween TweenEngine::DelayedCall(float delay, std::function<void()> callback, const void* target) {
  TweenCore::Busy busy(*_core);
  const std::uint32_t index = _core->Allocate(NodeKind::Call, target);
  TweenNode& n = _core->At(index);
  n.delay = CleanDuration(delay);
  // The callback is stored as onComplete: completing the call early runs it, while a plain Kill
  // drops it unrun.
  n.onComplete = std::move(callback);
  return Tween(_core->HandleOf(index));
}

Sequence TweenEngine::NewSequence(const void* target) {
  TweenCore::Busy busy(*_core);
  return Sequence(_core->HandleOf(_core->Allocate(NodeKind::Sequence, target)));
}

Tween TweenEngine::Shake(const void* target, TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, float duration,
                         Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  if (!getter) throw ArgumentNullError("getter");
  if (!setter) throw ArgumentNullError("setter");
  TweenCore::Busy busy(*_core);
  const std::uint32_t index = _core->Allocate(NodeKind::Value, target);
  TweenNode& n = _core->At(index);
  n.duration = CleanDuration(duration);
  ShakeTrack track;
  track.getter = std::move(getter);
  track.setter = std::move(setter);
  track.strength = strength;
  track.vibrato = std::max(1, vibrato);
  track.randomness = std::clamp(randomness, 0.0f, 180.0f);
  track.fadeOut = fadeOut;
  // Each shake draws its seed when it is created, so the seed it gets depends on how many shakes
  // were created since the generator was seeded.
  track.seed = static_cast<std::uint32_t>(_core->_shakeRandom());
  n.track = std::move(track);
  return Tween(_core->HandleOf(index));
}

Tween TweenEngine::Punch(const void* target, TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, Vec3 punch,
                         float duration, int vibrato, float elasticity) {
  if (!getter) throw ArgumentNullError("getter");
  if (!setter) throw ArgumentNullError("setter");
  TweenCore::Busy busy(*_core);
  const std::uint32_t index = _core->Allocate(NodeKind::Value, target);
  TweenNode& n = _core->At(index);
  n.duration = CleanDuration(duration);
  PunchTrack track;
  track.getter = std::move(getter);
  track.setter = std::move(setter);
  track.punch = punch;
  track.vibrato = std::max(1, vibrato);
  track.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  n.track = std::move(track);
  return Tween(_core->HandleOf(index));
}

int TweenEngine::Kill(const void* target, bool complete) {
  if (target == nullptr) return 0;  // untargeted tweens are only reached by handle, id or KillAll
  return _core->ForEachTop([&](const TweenNode& n) { return n.Targets(target); },
                           [&](TweenNode& n) {
                             const std::uint32_t generation = n.generation;
                             if (complete) _core->CompleteNode(n);
                             // Completing may already have killed the tween, by auto-kill or from
                             // a callback. One with auto-kill off is still alive here and needs
                             // the Kill.
                             if (n.alive && n.generation == generation) _core->Kill(n);
                           });
}

int TweenEngine::KillById(std::string_view id, bool complete) {
  if (id.empty()) return 0;
  // The view is read again for each tween, after earlier callbacks have run, so the string behind
  // it must live through the whole call.
  return _core->ForEachTop([&](const TweenNode& n) { return n.id == id; },
                           [&](TweenNode& n) {
                             const std::uint32_t generation = n.generation;
                             if (complete) _core->CompleteNode(n);
                             if (n.alive && n.generation == generation) _core->Kill(n);
                           });
}

int TweenEngine::KillAll(bool complete) {
  return _core->ForEachTop([](const TweenNode&) { return true; },
                           [&](TweenNode& n) {
                             const std::uint32_t generation = n.generation;
                             if (complete) _core->CompleteNode(n);
                             if (n.alive && n.generation == generation) _core->Kill(n);
                           });
}

int TweenEngine::Complete(const void* target) {
  if (target == nullptr) return 0;
  // Tweens kept after completion are left out here, so they don't add to the answer.
  return _core->ForEachTop([&](const TweenNode& n) { return n.Targets(target) && !n.complete; },
                           [&](TweenNode& n) { _core->CompleteNode(n); });
}

int TweenEngine::Pause(const void* target) {
  if (target == nullptr) return 0;
  // Tweens that were already paused are counted too.
  return _core->ForEachTop([&](const TweenNode& n) { return n.Targets(target); },
                           [](TweenNode& n) { n.paused = true; });
}

int TweenEngine::Play(const void* target) {
  if (target == nullptr) return 0;
  // Clearing the flag does not revive a completed tween, because Update still skips it; that takes
  // a restart.
  return _core->ForEachTop([&](const TweenNode& n) { return n.Targets(target); },
                           [](TweenNode& n) { n.paused = false; });
}

bool TweenEngine::IsTweening(const void* target) const {
  if (target == nullptr) return false;
  for (std::uint32_t index : _core->_active) {
    const TweenNode& n = _core->At(index);
    // Dead tweens stay in _active until the next Flush, hence the alive test. A paused tween still
    // counts as tweening.
    if (n.alive && !n.Nested() && !n.complete && n.Targets(target)) return true;
  }
  return false;
}

int TweenEngine::Count() const { return _core->_count; }

int TweenEngine::PlayingCount() const {
  int playing = 0;
  for (std::uint32_t index : _core->_active) {
    const TweenNode& n = _core->At(index);
    if (n.alive && !n.Nested() && !n.complete && !n.paused) ++playing;
  }
  return playing;
}

int TweenEngine::PlayingFiniteCount() const {
  int playing = 0;
  for (std::uint32_t index : _core->_active) {
    const TweenNode& n = _core->At(index);
    if (n.alive && !n.Nested() && !n.complete && !n.paused && n.loops >= 0) ++playing;
  }
  return playing;
}

namespace {

// The same, for one node at its place on its own timeline.
double NodeSecondsToNextEvent(const TweenCore& core, const TweenNode& n) {
  if (n.onUpdate) return 0.0;
  // Within the delay the next event is its end: a delay of 2 with 0.5 elapsed gives 1.5.
  if (n.delayElapsed < n.delay) return n.delay - n.delayElapsed;
  if (!n.started || n.duration <= 0.0) return 0.0;
  double next = std::max(0.0, n.duration - n.position);
  if (n.kind != NodeKind::Sequence || !n.sequence) return next;
  const bool backward = n.Backward();
  // position always grows within a loop, so on a backward loop the timeline place is mirrored:
  // duration 2 and position 0.5 give 1.5, and an item at 1.0 is then 0.5 ahead.
  const double at = backward ? n.duration - n.position : n.position;
  for (const SeqItem& item : n.sequence->items) {
    for (double t : {item.start, item.start + item.span}) {
      const double ahead = backward ? at - t : t - at;
      // Boundaries already passed, or within the epsilon, are skipped; otherwise the item just
      // reached would keep the answer at 0.
      if (ahead > kTimeEpsilon) next = std::min(next, ahead);
    }
    // Backward play sets nested tweens silently, so their own loop ends and callbacks are no
    // events then.
    if (backward || item.child == kNone) continue;
    const TweenNode& child = core.At(item.child);
    if (!child.alive || child.complete) continue;
    // Only a child whose span covers the current place is asked. With start 1 and span 2 that is
    // from 1 up to just short of 3; its seconds need no conversion.
    if (at + kTimeEpsilon >= item.start && at < item.start + item.span - kTimeEpsilon) {
      next = std::min(next, NodeSecondsToNextEvent(core, child));
    }
  }
  return next;
}

}  // namespace

std::optional<double> TweenEngine::SecondsToNextEvent() const {
  std::optional<double> next;
  for (std::uint32_t index : _core->_active) {
    const TweenNode& n = _core->At(index);
    if (!n.alive || n.Nested() || n.complete || n.paused || n.loops < 0) continue;
    const double ahead = NodeSecondsToNextEvent(*_core, n);
    next = next ? std::min(*next, ahead) : ahead;
    // Nothing can come sooner than 0, so the rest need not be looked at.
    if (*next <= 0.0) break;
  }
  return next;
}

// Shakes created earlier keep the seed they drew.
void TweenEngine::SetShakeSeed(std::uint32_t seed) { _core->_shakeRandom.seed(seed); }

// Update reads the flag every frame and leaves skipped tweens untouched, so after switching it off
// they go on from where they stood.
void TweenEngine::SetUnwatched(bool unwatched) { _core->_unwatched = unwatched; }

}  // namespace engine
