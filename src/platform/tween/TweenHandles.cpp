/*
 * Carries out what a tween handle is asked to do: change a setting, steer playback or read state.
 * A handle holds a weak reference to the core, so a call first locks it and then resolves the
 * handle to a node; if either step fails, a change does nothing and a read gives its fallback.
 * Changes go through WithNode, which holds a Busy guard around the work, while reads go through
 * Query without one. Settings that would upset a parent sequence's timeline are refused on nested
 * tweens.
 */
#include "platform/tween/TweenCore.h"

#include "platform/core/Log.h"

namespace engine {

// ---- handle operations ------------------------------------------------------------------------

namespace detail {
namespace {

// Runs `f` on the live node behind a handle, inside an engine call.
template <typename F>
void WithNode(const HandleData& h, F&& f) {
  // The shared pointer keeps the core alive until this call ends, even if the work run by `f`
  // drops its last other owner. The guard below is destroyed before it, so the core is still there
  // when the guard closes.
  std::shared_ptr<TweenCore> core = h.core.lock();
  if (!core) return;
  TweenCore::Busy busy(*core);
  if (TweenNode* n = core->Resolve(h)) f(*core, *n);
}

// Returns `fallback` when the core is gone or the handle no longer resolves. The result type comes
// from the fallback, so the lambda's value must convert to it.
template <typename R, typename F>
R Query(const HandleData& h, R fallback, F&& f) {
  std::shared_ptr<TweenCore> core = h.core.lock();
  if (!core) return fallback;
  TweenNode* n = core->Resolve(h);
  return n == nullptr ? fallback : f(*n);
}

// True means the caller must stop. A nested tween is moved by its parent, which noted its start
// and length when it was placed.
bool RefuseNested(const TweenNode& n, const char* what) {
  if (!n.Nested()) return false;
  Log::WarningF("Tween: {} ignored on a tween inside a sequence", what);
  return true;
}

}  // namespace

void SetDelay(const HandleData& h, float seconds) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    if (RefuseNested(n, "SetDelay")) return;
    // Negative and non-finite delays become 0; an infinite one would keep Advance waiting without
    // end.
    n.delay = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
  });
}
void SetEase(const HandleData& h, EaseFunction ease) {
  // ApplyValue calls the ease without testing it, so an empty one is swapped for a usable curve
  // here.
  WithNode(h, [&](TweenCore&, TweenNode& n) { n.ease = ease ? ease : EaseFunctionOf(Ease::OutQuad); });
}
void SetLoops(const HandleData& h, int loops, LoopType type) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    if (RefuseNested(n, "SetLoops")) return;
    // Any negative count means endless and is stored as -1, while 0 becomes 1: -5 gives -1, 0
    // gives 1, 3 stays 3.
    n.loops = loops < 0 ? -1 : std::max(1, loops);
    n.loopType = type;
  });
}
void SetRelative(const HandleData& h, bool relative) {
  WithNode(h, [&](TweenCore&, TweenNode& n) { n.relative = relative; });
}
void SetSpeedBased(const HandleData& h, bool speedBased) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    // Capture turns the speed into a length and clears the flag, so the choice has to be made
    // before then.
    if (n.kind != NodeKind::Value || n.captured || RefuseNested(n, "SetSpeedBased")) return;
    n.speedBased = speedBased;
  });
}
void SetAutoKill(const HandleData& h, bool autoKill) {
  WithNode(h, [&](TweenCore&, TweenNode& n) { n.autoKill = autoKill; });
}
void SetTarget(const HandleData& h, const void* target) {
  WithNode(h, [&](TweenCore&, TweenNode& n) { n.target = target; });
}
void SetLink(const HandleData& h, const void* link) {
  WithNode(h, [&](TweenCore&, TweenNode& n) { n.link = link; });
}
void SetId(const HandleData& h, std::string id) {
  WithNode(h, [&](TweenCore&, TweenNode& n) { n.id = std::move(id); });
}
void SetCallback(const HandleData& h, Callback which, std::function<void()> callback) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    switch (which) {
      case Callback::Start:
        n.onStart = std::move(callback);
        break;
      case Callback::Update:
        n.onUpdate = std::move(callback);
        break;
      case Callback::StepComplete:
        n.onStepComplete = std::move(callback);
        break;
      case Callback::Complete:
        n.onComplete = std::move(callback);
        break;
      case Callback::Kill:
        n.onKill = std::move(callback);
        break;
    }
  });
}

// Turns the tween round: the given end becomes the start and the target's present value becomes
// the end. With the target at 10 and an end of 4 it runs from 4 to 10, or from 14 to 10 if
// relative.
void MakeFrom(const HandleData& h) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    std::visit(
        [&](auto& t) {
          using T = std::decay_t<decltype(t)>;
          if constexpr (!std::is_same_v<T, std::monostate> && !std::is_same_v<T, ShakeTrack> &&
                        !std::is_same_v<T, PunchTrack>) {
            const auto current = t.getter();
            t.fixedStart = true;
            // Must come before `endArg` is overwritten on the next line.
            t.fixedStartValue = n.relative ? current + t.endArg : t.endArg;
            t.endArg = current;
            // The end is now an absolute value; left relative, Capture would add it to the start.
            n.relative = false;
            t.setter(t.fixedStartValue);
          }
        },
        n.track);
  });
}

// Fixes the start and leaves the end as given, so a relative end of 3 from a value of 5 lands on
// 8. V must match the track's own type; no conversion is tried.
template <TweenValue V>
void MakeFrom(const HandleData& h, V value, bool setImmediately) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    if (auto* t = std::get_if<ValueTrack<V>>(&n.track)) {
      t->fixedStart = true;
      t->fixedStartValue = value;
      if (setImmediately) t->setter(value);
    } else {
      Log::Warning("Tween: From value of another type than the tween's ignored");
    }
  });
}
// The template's body lives in this source file, so a value type needs a line here to link from
// elsewhere.
template void MakeFrom<float>(const HandleData&, float, bool);
template void MakeFrom<int>(const HandleData&, int, bool);
template void MakeFrom<Vec2>(const HandleData&, Vec2, bool);
template void MakeFrom<Vec3>(const HandleData&, Vec3, bool);
template void MakeFrom<Color>(const HandleData&, Color, bool);

void Pause(const HandleData& h) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    if (!RefuseNested(n, "Pause")) n.paused = true;
  });
}
void Play(const HandleData& h) {
  WithNode(h, [&](TweenCore&, TweenNode& n) {
    if (!RefuseNested(n, "Play")) n.paused = false;
  });
}
void Restart(const HandleData& h) {
  WithNode(h, [&](TweenCore& core, TweenNode& n) {
    if (!RefuseNested(n, "Restart")) core.RestartNode(n);
  });
}
void Kill(const HandleData& h, bool complete) {
  WithNode(h, [&](TweenCore& core, TweenNode& n) {
    if (RefuseNested(n, "Kill")) return;
    if (complete) core.CompleteNode(n);
    // Completing may already have killed the tween or freed its node for another, so the kill goes
    // ahead only while the node still belongs to this handle.
    if (n.alive && n.generation == h.generation) core.Kill(n);
  });
}
void Complete(const HandleData& h) {
  WithNode(h, [&](TweenCore& core, TweenNode& n) {
    if (!RefuseNested(n, "Complete")) core.CompleteNode(n);
  });
}
bool IsActive(const HandleData& h) {
  return Query(h, false, [](const TweenNode&) { return true; });
}
bool IsPlaying(const HandleData& h) {
  // A tween waiting out its delay counts as playing too.
  return Query(h, false, [](const TweenNode& n) { return !n.paused && !n.complete; });
}
bool IsComplete(const HandleData& h) {
  return Query(h, false, [](const TweenNode& n) { return n.complete; });
}
float Duration(const HandleData& h, bool includeLoops) {
  return Query(h, 0.0f, [&](const TweenNode& n) {
    if (!includeLoops) return static_cast<float>(n.duration);
    // An endless tween has no total length, so -1 is given in its place.
    return n.loops < 0 ? -1.0f : static_cast<float>(n.Span());
  });
}
float Elapsed(const HandleData& h, bool includeLoops) {
  return Query(h, 0.0f, [&](const TweenNode& n) {
    // With a duration of 2, one loop done and a position of 0.5, this is 2.5 with loops and 0.5
    // without.
    return static_cast<float>(includeLoops ? TweenCore::TimeOf(n) : n.position);
  });
}
int CompletedLoops(const HandleData& h) {
  return Query(h, 0, [](const TweenNode& n) { return n.completedLoops; });
}
const void* Target(const HandleData& h) {
  return Query(h, static_cast<const void*>(nullptr), [](const TweenNode& n) { return n.target; });
}
std::string Id(const HandleData& h) {
  return Query(h, std::string(), [](const TweenNode& n) { return n.id; });
}

}  // namespace detail

}  // namespace engine
