// Stepping a tween: delays, the start, its value track (values, shakes, punches), loops and the
// end, with the callbacks in the order the engine promises.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/tween/TweenCore.h"

namespace engine {

namespace {

// Interpolation per value type; ints round like a counter shows them.
template <typename T>
T Interpolate(T a, T b, float e) {
  return a + (b - a) * e;
}
template <>
int Interpolate<int>(int a, int b, float e) {
  // Worked out in double, since a float loses single units in large counts. From 0 to 3 at 0.5
  // gives 1.5, which rounds to 2.
  return static_cast<int>(std::lround(a + static_cast<double>(b - a) * e));
}

// These lengths let Capture turn a speed into a duration. Colours are measured over four channels,
// alpha included.
double Distance(float a, float b) { return std::abs(static_cast<double>(b) - a); }
double Distance(int a, int b) { return std::abs(static_cast<double>(b) - a); }
double Distance(Vec2 a, Vec2 b) { return (b - a).Length(); }
double Distance(Vec3 a, Vec3 b) { return (b - a).Length(); }
double Distance(Color a, Color b) {
  const Color d = b - a;
  return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
}

// Deterministic 0..1 draws, the same on every standard library.
float Draw01(std::mt19937& random) { return static_cast<float>(random() >> 8) / 16777216.0f; }

}  // namespace

// The callback is moved out before it runs, so it can replace itself or end its tween without
// destroying the function being executed. It is put back only if the node is still the same tween
// and the slot was not refilled.
void TweenCore::Fire(TweenNode& n, std::function<void()> TweenNode::*member) {
  if (!(n.*member)) return;
  std::function<void()> f = std::move(n.*member);
  n.*member = nullptr;
  const std::uint32_t generation = n.generation;
  f();
  if (n.generation == generation && !(n.*member)) n.*member = std::move(f);
}

// Plays the tween forwards by `dt`, which may cover the delay, the start and several loops at
// once. Callbacks can kill or restart the node, so the stamp is compared after them and the step
// is dropped when it no longer matches.
void TweenCore::Advance(TweenNode& n, double dt) {
  const std::uint32_t stamp = n.stamp;
  if (n.delayElapsed < n.delay) {
    if (n.delayElapsed + dt < n.delay - kTimeEpsilon) {
      n.delayElapsed += dt;
      return;
    }
    // Time left over from the delay is played: with a delay of 1, 0.9 waited and a step of 0.3,
    // 0.2 goes on to the tween.
    dt = std::max(0.0, dt - (n.delay - n.delayElapsed));
    n.delayElapsed = n.delay;
  }
  if (!n.started) {
    Start(n);
    if (Changed(n, stamp)) return;
    Fire(n, &TweenNode::onStart);
    if (Changed(n, stamp)) return;
  }
  // Tested after Start, because a speed-based tween gets its real duration there.
  if (n.duration <= 0.0) {
    // Nothing to play: land on the end at once, whatever the loops say.
    n.completedLoops = std::max(n.completedLoops, 1);
    n.position = 0.0;
    if (n.kind == NodeKind::Sequence) {
      // A move from 0 to 0 still has one stop, so items at moment 0 are run.
      if (!SeqGoto(n, 0.0, 0.0)) return;
    } else {
      ApplyEnd(n);
    }
    Finish(n, stamp);
    return;
  }
  double pos = n.position + dt;
  while (true) {
    // Within the tolerance of the end counts as the end, so rounding leaves no tiny extra step.
    if (pos < n.duration - kTimeEpsilon) {
      if (!Apply(n, n.position, pos)) return;
      n.position = pos;
      Fire(n, &TweenNode::onUpdate);
      return;
    }
    // Carries the rest into the next loop. With a duration of 2, position 1.5 and a step of 3,
    // `pos` goes 4.5, 2.5, 0.5, with a full loop end played at both crossings.
    pos = std::max(0.0, pos - n.duration);
    if (!Apply(n, n.position, n.duration)) return;
    n.position = n.duration;
    const bool last = n.loops >= 0 && n.completedLoops + 1 >= n.loops;
    if (last) {
      ++n.completedLoops;
      Finish(n, stamp);
      return;
    }
    Fire(n, &TweenNode::onUpdate);
    if (Changed(n, stamp)) return;
    // Counted before onStepComplete, so a callback asking for the completed loops sees this one
    // included.
    ++n.completedLoops;
    Fire(n, &TweenNode::onStepComplete);
    if (Changed(n, stamp)) return;
    BeginLoop(n);
    // BeginLoop calls setters when it rewinds children, and those may change the node as well.
    if (Changed(n, stamp)) return;
  }
}

void TweenCore::Finish(TweenNode& n, std::uint32_t stamp) {
  Fire(n, &TweenNode::onUpdate);
  if (Changed(n, stamp)) return;
  Fire(n, &TweenNode::onStepComplete);
  if (Changed(n, stamp)) return;
  // Set before onComplete, so the handle already reports completion inside the callback.
  n.complete = true;
  Fire(n, &TweenNode::onComplete);
  if (Changed(n, stamp)) return;  // killed, or restarted by its own completion
  // A nested child stays alive because its parent may rewind it or play it backwards.
  if (n.autoKill && !n.Nested()) Kill(n);
}

void TweenCore::Start(TweenNode& n) {
  n.started = true;
  if (n.kind == NodeKind::Sequence) n.sequence->locked = true;
  if (!n.captured) {
    n.captured = true;
    Capture(n);
  }
}

// Reads the target when the tween starts, not when it was made, so it begins from the value found
// then. A relative end of 5 from a start of 10 becomes 15.
void TweenCore::Capture(TweenNode& n) {
  std::visit(
      [&](auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, ShakeTrack>) {
          t.origin = t.getter();
          BuildShake(n, t);
        } else if constexpr (std::is_same_v<T, PunchTrack>) {
          t.origin = t.getter();
        } else if constexpr (!std::is_same_v<T, std::monostate>) {
          t.start = t.fixedStart ? t.fixedStartValue : t.getter();
          t.end = n.relative ? t.start + t.endArg : t.endArg;
          t.originStart = t.start;
          t.originEnd = t.end;
          if (n.speedBased) {
            // Until here the duration field holds the speed: a distance of 10 at speed 5 becomes 2
            // seconds. A speed of 0 or less gives no length, and the tween lands on its end at
            // once.
            const double speed = n.duration;
            const double distance = Distance(t.start, t.end);
            n.duration = speed > 0.0 ? distance / speed : 0.0;
            n.speedBased = false;
          }
        }
      },
      n.track);
}

void TweenCore::BuildShake(const TweenNode& n, ShakeTrack& t) {
  std::mt19937 random(t.seed);
  // A vibrato of 10 over 0.5 seconds gives 5 points. At least two are needed, as the fade divides
  // by `count - 1`.
  const int count = std::max(2, static_cast<int>(std::lround(t.vibrato * n.duration)));
  t.points.assign(static_cast<std::size_t>(count), Vec3{});
  constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
  float angle = Draw01(random) * 360.0f;
  // The last point is left at zero, so the shake settles back on its origin.
  for (int i = 0; i < count - 1; ++i) {
    // Swings to the opposite side, give or take the randomness: after 30 degrees with randomness
    // 90, the next angle lies within 90 of -150.
    if (i > 0) angle = angle - 180.0f + (Draw01(random) * 2.0f - 1.0f) * t.randomness;
    // With 5 points the fade runs 1, 0.75, 0.5, 0.25 before the zero at the end.
    const float scale = t.fadeOut ? static_cast<float>(count - 1 - i) / (count - 1) : 1.0f;
    // Depth (or a lone rotation shake on z) swings with the horizontal part, so it too
    // turns about every shake.
    const float c = std::cos(angle * kDegrees);
    t.points[static_cast<std::size_t>(i)] =
        Vec3(c * t.strength.x, std::sin(angle * kDegrees) * t.strength.y, c * t.strength.z) * scale;
  }
}

// False tells Advance to stop at once, since the node was killed or its sequence changed.
bool TweenCore::Apply(TweenNode& n, double from, double to) {
  if (n.kind == NodeKind::Sequence) {
    if (n.Backward()) return SeqGoto(n, n.duration - from, n.duration - to);
    return SeqGoto(n, from, to);
  }
  ApplyValue(n, to);
  return n.alive;
}

void TweenCore::ApplyValue(TweenNode& n, double pos) {
  if (n.kind != NodeKind::Value) return;
  float p = n.duration > 0.0 ? static_cast<float>(pos / n.duration) : 1.0f;
  p = std::clamp(p, 0.0f, 1.0f);
  // Mirrored before easing, so a backward loop retraces the same curve: 0.25 of the way back is
  // eased as 0.75.
  if (n.Backward()) p = 1.0f - p;
  // The ends are set exactly, whatever the curve's rounding.
  const float e = p >= 1.0f ? 1.0f : (p <= 0.0f ? 0.0f : n.ease(p));
  std::visit(
      [&](auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, ShakeTrack>) {
          t.setter(t.origin + ShakeOffset(t, p >= 1.0f ? 1.0f : e));
        } else if constexpr (std::is_same_v<T, PunchTrack>) {
          t.setter(t.origin + PunchOffset(n, t, e));
        } else if constexpr (!std::is_same_v<T, std::monostate>) {
          t.setter(p >= 1.0f ? t.end : (p <= 0.0f ? t.start : Interpolate(t.start, t.end, e)));
        }
      },
      n.track);
}

Vec3 TweenCore::ShakeOffset(const ShakeTrack& t, float e) {
  if (t.points.empty() || e <= 0.0f) return Vec3{};
  if (e >= 1.0f) return Vec3{};
  // Walks from point to point, the first stretch coming from zero. With 5 points, 0.5 scales to
  // 2.5, which is halfway between points 1 and 2.
  const float scaled = e * static_cast<float>(t.points.size());
  const auto i = std::min(static_cast<std::size_t>(scaled), t.points.size() - 1);
  const Vec3 from = i == 0 ? Vec3{} : t.points[i - 1];
  return Lerp(from, t.points[i], scaled - static_cast<float>(i));
}

Vec3 TweenCore::PunchOffset(const TweenNode& n, const PunchTrack& t, float e) {
  if (e <= 0.0f || e >= 1.0f) return Vec3{};
  // The number of half waves: a vibrato of 10 over 0.4 seconds gives 4. The negative ones are
  // scaled by the elasticity, and the whole fades as `e` nears 1.
  const float swings = std::max(1.0f, std::round(t.vibrato * static_cast<float>(n.duration)));
  float wave = std::sin(std::numbers::pi_v<float> * swings * e);
  if (wave < 0.0f) wave *= t.elasticity;
  return t.punch * (wave * (1.0f - e));
}

void TweenCore::BeginLoop(TweenNode& n) {
  n.position = 0.0;
  if (n.kind == NodeKind::Sequence) {
    for (SeqItem& item : n.sequence->items) item.fired = false;
    // A forward loop starts with the children back at their beginnings. A backward one needs them
    // where they ended, as it plays them back from there.
    if (!n.Backward()) RewindChildren(n);
    return;
  }
  if (n.loopType == LoopType::Incremental) {
    std::visit(
        [&](auto& t) {
          using T = std::decay_t<decltype(t)>;
          if constexpr (!std::is_same_v<T, std::monostate> && !std::is_same_v<T, ShakeTrack> &&
                        !std::is_same_v<T, PunchTrack>) {
            // Taken before the ends move: 0 to 10 becomes 10 to 20, then 20 to 30.
            const auto change = t.end - t.start;
            t.start = t.end;
            t.end = t.end + change;
          }
        },
        n.track);
  }
}

}  // namespace engine
