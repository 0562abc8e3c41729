#pragma once
// The inside of the tween engine, shared by its source files and included by nothing else: the
// value tracks and sequence items, the node every tween lives in, and TweenCore, which stores the
// nodes in chunks, steps them and carries out the operations on them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <variant>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr double kForever = std::numeric_limits<double>::infinity();
// Frame times are floats: 0.2f + 0.1f falls just short of 0.3f. Ends within this much of a
// step are taken as reached, so delays and loops end on the frame a player would expect.
constexpr double kTimeEpsilon = 1e-5;

// Interpolation per value type; ints round like a counter shows them.
template <typename T>
T Interpolate(T a, T b, float e) {
  return a + (b - a) * e;
}
template <>
inline int Interpolate<int>(int a, int b, float e) {
  return static_cast<int>(std::lround(a + static_cast<double>(b - a) * e));
}

template <TweenValue T>
struct ValueTrack {
  TweenGetter<T> getter;
  TweenSetter<T> setter;
  T endArg{};       // the end value as given (an offset when relative)
  bool fixedStart = false;
  T fixedStartValue{};
  T start{};        // captured when the tween starts
  T end{};
  T originStart{};  // the first loop's values, for a restart of an incremental tween
  T originEnd{};
};

struct ShakeTrack {
  TweenGetter<Vec3> getter;
  TweenSetter<Vec3> setter;
  Vec3 strength;
  int vibrato = 10;
  float randomness = 90.0f;
  bool fadeOut = true;
  std::uint32_t seed = 0;
  Vec3 origin;
  std::vector<Vec3> points;  // offsets the shake passes through; the last is zero
};

struct PunchTrack {
  TweenGetter<Vec3> getter;
  TweenSetter<Vec3> setter;
  Vec3 punch;
  int vibrato = 10;
  float elasticity = 1.0f;
  Vec3 origin;
};

using Track = std::variant<std::monostate, ValueTrack<float>, ValueTrack<int>, ValueTrack<Vec2>,
                           ValueTrack<Vec3>, ValueTrack<Color>, ShakeTrack, PunchTrack>;

struct SeqItem {
  double start = 0.0;
  double span = 0.0;
  std::uint32_t child = kNone;  // a nested tween, or none for a callback
  std::function<void()> callback;
  bool fired = false;
};

struct SequenceData {
  std::vector<SeqItem> items;
  double lastStart = 0.0;  // where Join places
  bool locked = false;
};

inline double Distance(float a, float b) { return std::abs(static_cast<double>(b) - a); }
inline double Distance(int a, int b) { return std::abs(static_cast<double>(b) - a); }
inline double Distance(Vec2 a, Vec2 b) { return (b - a).Length(); }
inline double Distance(Vec3 a, Vec3 b) { return (b - a).Length(); }
inline double Distance(Color a, Color b) {
  const Color d = b - a;
  return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
}

// Deterministic 0..1 draws, the same on every standard library.
inline float Draw01(std::mt19937& random) { return static_cast<float>(random() >> 8) / 16777216.0f; }

enum class NodeKind : std::uint8_t { Value, Call, Sequence };

struct TweenNode {
  std::uint32_t index = 0;  // its own slot
  std::uint32_t generation = 1;
  std::uint32_t stamp = 0;  // bumped by every jump (kill, complete, restart)
  std::uint32_t parent = kNone;
  NodeKind kind = NodeKind::Value;
  bool alive = false;
  bool paused = false;
  bool started = false;   // OnStart called for the current run
  bool captured = false;  // start and end values read
  bool complete = false;
  bool autoKill = true;
  bool relative = false;
  bool speedBased = false;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  int completedLoops = 0;
  double delay = 0.0;
  double delayElapsed = 0.0;
  double duration = 0.0;
  double position = 0.0;  // within the current loop
  EaseFunction ease = nullptr;
  const void* target = nullptr;
  const void* link = nullptr;
  std::string id;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  Track track;
  std::unique_ptr<SequenceData> sequence;

  bool Nested() const { return parent != kNone; }
  bool Targets(const void* t) const { return target == t || link == t; }
  bool Backward() const { return loopType == LoopType::Yoyo && (completedLoops % 2) == 1; }
  double Span() const { return loops < 0 ? kForever : duration * loops; }
};

class TweenCore final {
 public:
  static constexpr std::uint32_t kChunk = 256;

  ~TweenCore() {
    // Die silently: nothing may call back into a half-destroyed engine.
    _depth = 1;
  }

  // Keeps frees deferred while any engine call (and so any callback) is in progress.
  struct Busy {
    TweenCore& core;
    explicit Busy(TweenCore& c) : core(c) { ++core._depth; }
    ~Busy() {
      if (--core._depth == 0) core.Flush();
    }
  };

  TweenNode& At(std::uint32_t index) { return _chunks[index / kChunk][index % kChunk]; }
  const TweenNode& At(std::uint32_t index) const { return _chunks[index / kChunk][index % kChunk]; }

  TweenNode* Resolve(const detail::HandleData& h) {
    if (h.index >= _size) return nullptr;
    TweenNode& n = At(h.index);
    return (n.alive && n.generation == h.generation) ? &n : nullptr;
  }

  std::uint32_t Allocate(NodeKind kind, const void* target) {
    std::uint32_t index;
    if (!_free.empty()) {
      index = _free.back();
      _free.pop_back();
    } else {
      if (_size % kChunk == 0) _chunks.push_back(std::make_unique<TweenNode[]>(kChunk));
      index = _size++;
    }
    TweenNode& n = At(index);
    n.index = index;
    n.alive = true;
    n.kind = kind;
    n.target = target;
    n.ease = EaseFunctionOf(Ease::OutQuad);
    if (kind == NodeKind::Sequence) n.sequence = std::make_unique<SequenceData>();
    _active.push_back(index);
    ++_count;
    return index;
  }

  detail::HandleData HandleOf(std::uint32_t index) {
    return detail::HandleData{_self, index, At(index).generation};
  }

  void Update(double dt) {
    Busy busy(*this);
    const std::size_t n = _active.size();  // tweens created from here on wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
      TweenNode& node = At(_active[i]);
      if (!node.alive || node.paused || node.complete || node.Nested()) continue;
      Advance(node, dt);
    }
  }

  // ---- stepping ---------------------------------------------------------------------------

  static bool Changed(const TweenNode& n, std::uint32_t stamp) { return !n.alive || n.stamp != stamp; }

  // Calls one of the node's callbacks. The function is moved out while it runs, so a callback
  // that replaces itself or kills its tween never destroys the function that is running.
  static void Fire(TweenNode& n, std::function<void()> TweenNode::*member) {
    if (!(n.*member)) return;
    std::function<void()> f = std::move(n.*member);
    n.*member = nullptr;
    const std::uint32_t generation = n.generation;
    f();
    if (n.generation == generation && !(n.*member)) n.*member = std::move(f);
  }

  void Advance(TweenNode& n, double dt) {
    const std::uint32_t stamp = n.stamp;
    if (n.delayElapsed < n.delay) {
      if (n.delayElapsed + dt < n.delay - kTimeEpsilon) {
        n.delayElapsed += dt;
        return;
      }
      dt = std::max(0.0, dt - (n.delay - n.delayElapsed));
      n.delayElapsed = n.delay;
    }
    if (!n.started) {
      Start(n);
      if (Changed(n, stamp)) return;
      Fire(n, &TweenNode::onStart);
      if (Changed(n, stamp)) return;
    }
    if (n.duration <= 0.0) {
      // Nothing to play: land on the end at once, whatever the loops say.
      n.completedLoops = std::max(n.completedLoops, 1);
      n.position = 0.0;
      if (n.kind == NodeKind::Sequence) {
        if (!SeqGoto(n, 0.0, 0.0)) return;
      } else {
        ApplyEnd(n);
      }
      Finish(n, stamp);
      return;
    }
    double pos = n.position + dt;
    while (true) {
      if (pos < n.duration - kTimeEpsilon) {
        if (!Apply(n, n.position, pos)) return;
        n.position = pos;
        Fire(n, &TweenNode::onUpdate);
        return;
      }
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
      ++n.completedLoops;
      Fire(n, &TweenNode::onStepComplete);
      if (Changed(n, stamp)) return;
      BeginLoop(n);
      if (Changed(n, stamp)) return;
    }
  }

  // The last loop has ended and the end value is set.
  void Finish(TweenNode& n, std::uint32_t stamp) {
    Fire(n, &TweenNode::onUpdate);
    if (Changed(n, stamp)) return;
    Fire(n, &TweenNode::onStepComplete);
    if (Changed(n, stamp)) return;
    n.complete = true;
    Fire(n, &TweenNode::onComplete);
    if (Changed(n, stamp)) return;  // killed, or restarted by its own completion
    if (n.autoKill && !n.Nested()) Kill(n);
  }

  void Start(TweenNode& n) {
    n.started = true;
    if (n.kind == NodeKind::Sequence) n.sequence->locked = true;
    if (!n.captured) {
      n.captured = true;
      Capture(n);
    }
  }

  void Capture(TweenNode& n) {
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
              const double speed = n.duration;
              const double distance = Distance(t.start, t.end);
              n.duration = speed > 0.0 ? distance / speed : 0.0;
              n.speedBased = false;
            }
          }
        },
        n.track);
  }

  void BuildShake(const TweenNode& n, ShakeTrack& t) {
    std::mt19937 random(t.seed);
    const int count = std::max(2, static_cast<int>(std::lround(t.vibrato * n.duration)));
    t.points.assign(static_cast<std::size_t>(count), Vec3{});
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    float angle = Draw01(random) * 360.0f;
    for (int i = 0; i < count - 1; ++i) {
      if (i > 0) angle = angle - 180.0f + (Draw01(random) * 2.0f - 1.0f) * t.randomness;
      const float scale = t.fadeOut ? static_cast<float>(count - 1 - i) / (count - 1) : 1.0f;
      // Depth (or a lone rotation shake on z) swings with the horizontal part, so it too
      // turns about every shake.
      const float c = std::cos(angle * kDegrees);
      t.points[static_cast<std::size_t>(i)] =
          Vec3(c * t.strength.x, std::sin(angle * kDegrees) * t.strength.y, c * t.strength.z) *
          scale;
    }
  }

  // Moves the node's value (or its sequence) from one position to another within the current
  // loop; answers false when a callback has jumped or killed the node meanwhile.
  bool Apply(TweenNode& n, double from, double to) {
    if (n.kind == NodeKind::Sequence) {
      if (n.Backward()) return SeqGoto(n, n.duration - from, n.duration - to);
      return SeqGoto(n, from, to);
    }
    ApplyValue(n, to);
    return n.alive;
  }

  void ApplyValue(TweenNode& n, double pos) {
    if (n.kind != NodeKind::Value) return;
    float p = n.duration > 0.0 ? static_cast<float>(pos / n.duration) : 1.0f;
    p = std::clamp(p, 0.0f, 1.0f);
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

  static Vec3 ShakeOffset(const ShakeTrack& t, float e) {
    if (t.points.empty() || e <= 0.0f) return Vec3{};
    if (e >= 1.0f) return Vec3{};
    const float scaled = e * static_cast<float>(t.points.size());
    const auto i = std::min(static_cast<std::size_t>(scaled), t.points.size() - 1);
    const Vec3 from = i == 0 ? Vec3{} : t.points[i - 1];
    return Lerp(from, t.points[i], scaled - static_cast<float>(i));
  }

  static Vec3 PunchOffset(const TweenNode& n, const PunchTrack& t, float e) {
    if (e <= 0.0f || e >= 1.0f) return Vec3{};
    const float swings = std::max(1.0f, std::round(t.vibrato * static_cast<float>(n.duration)));
    float wave = std::sin(std::numbers::pi_v<float> * swings * e);
    if (wave < 0.0f) wave *= t.elasticity;
    return t.punch * (wave * (1.0f - e));
  }

  void ApplyEnd(TweenNode& n) { ApplyValue(n, n.duration); }

  void BeginLoop(TweenNode& n) {
    n.position = 0.0;
    if (n.kind == NodeKind::Sequence) {
      for (SeqItem& item : n.sequence->items) item.fired = false;
      if (!n.Backward()) RewindChildren(n);
      return;
    }
    if (n.loopType == LoopType::Incremental) {
      std::visit(
          [&](auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (!std::is_same_v<T, std::monostate> && !std::is_same_v<T, ShakeTrack> &&
                          !std::is_same_v<T, PunchTrack>) {
              const auto change = t.end - t.start;
              t.start = t.end;
              t.end = t.end + change;
            }
          },
          n.track);
    }
  }

  // ---- sequences ----------------------------------------------------------------------------

  // Moves a sequence's timeline from `from` to `to`, stopping at every item start and end in
  // between so that everything passed happens in timeline order.
  bool SeqGoto(TweenNode& seq, double from, double to) {
    const std::uint32_t stamp = seq.stamp;
    const bool forward = to >= from;
    // The stops between here and there; a frame rarely passes any, so no heap unless many.
    const auto& all = seq.sequence->items;
    constexpr std::size_t kInline = 32;
    double inlineStops[kInline];
    std::vector<double> heapStops;
    double* stops = inlineStops;
    if (all.size() * 2 + 1 > kInline) {
      heapStops.resize(all.size() * 2 + 1);
      stops = heapStops.data();
    }
    std::size_t stopCount = 0;
    for (const SeqItem& item : all) {
      for (double t : {item.start, item.start + item.span}) {
        if (forward ? (t > from && t < to) : (t < from && t > to)) stops[stopCount++] = t;
      }
    }
    if (forward) {
      std::sort(stops, stops + stopCount);
    } else {
      std::sort(stops, stops + stopCount, std::greater<>());
    }
    stopCount = static_cast<std::size_t>(std::unique(stops, stops + stopCount) - stops);
    stops[stopCount++] = to;
    auto& items = seq.sequence->items;
    // Backwards, the items are visited last to first, so where two share a target the one
    // placed earlier has the last word, as it had when the timeline was played forwards.
    const std::size_t count = items.size();
    for (std::size_t stop = 0; stop < stopCount; ++stop) {
      const double at = stops[stop];
      for (std::size_t k = 0; k < count; ++k) {
        SeqItem& item = items[forward ? k : count - 1 - k];
        if (!ApplyItem(seq, item, at, forward)) return false;
        if (Changed(seq, stamp)) return false;
      }
    }
    return true;
  }

  bool ApplyItem(TweenNode& seq, SeqItem& item, double at, bool forward) {
    const std::uint32_t stamp = seq.stamp;
    if (item.child == kNone) {
      if (!item.fired && (forward ? at >= item.start - kTimeEpsilon : at <= item.start + kTimeEpsilon)) {
        item.fired = true;
        if (item.callback) item.callback();
      }
      return !Changed(seq, stamp);
    }
    TweenNode& child = At(item.child);
    if (!child.alive) return true;
    if (forward) {
      const double local = std::max(0.0, at - item.start);
      if (at < item.start - kTimeEpsilon || child.complete) return true;
      const double current = child.started ? TimeOf(child) : 0.0;
      if (!child.started || local > current) {
        Advance(child, std::max(0.0, std::min(local, item.span) - current));
      }
    } else if (child.captured) {
      SetTimeSilently(child, std::clamp(at - item.start, 0.0, item.span));
    }
    return !Changed(seq, stamp);
  }

  // Where a tween is on its own timeline (loops included, no delay).
  static double TimeOf(const TweenNode& n) {
    if (n.completedLoops > 0 && n.position >= n.duration) return n.completedLoops * n.duration;
    return n.completedLoops * n.duration + n.position;
  }

  // Puts a nested tween at a time of its timeline without calling anything (playing backwards).
  void SetTimeSilently(TweenNode& n, double t) {
    if (n.duration <= 0.0 || std::abs(TimeOf(n) - t) < 1e-9) return;
    const int loops = std::max(1, n.loops);
    const bool atEnd = t >= n.Span() - kTimeEpsilon;
    const int loop = atEnd ? loops - 1 : std::min(loops - 1, static_cast<int>(t / n.duration));
    const double pos = atEnd ? n.duration : t - loop * n.duration;
    // Only ever called on the way back: coming from a later loop means coming from this one's end.
    const double from = n.completedLoops == loop ? n.position : n.duration;
    n.complete = false;
    n.completedLoops = loop;
    n.position = pos;
    if (n.kind == NodeKind::Sequence) {
      if (n.Backward()) {
        SeqGoto(n, n.duration - from, n.duration - pos);
      } else {
        SeqGoto(n, from, pos);
      }
    } else {
      ApplyValue(n, pos);
    }
    if (atEnd) n.completedLoops = loops;
  }

  // Back to the start of the timeline: nested tweens take their start values again (the
  // earliest placed wins for a shared target) and will call their callbacks again.
  void RewindChildren(TweenNode& seq) {
    auto& items = seq.sequence->items;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      it->fired = false;
      if (it->child == kNone) continue;
      TweenNode& child = At(it->child);
      if (!child.alive) continue;
      if (child.kind == NodeKind::Sequence) RewindChildren(child);
      child.completedLoops = 0;
      child.position = 0.0;
      child.complete = false;
      child.started = false;
      child.delayElapsed = 0.0;
      ResetIncremental(child);
      if (child.captured) ApplyValue(child, 0.0);
    }
  }

  static void ResetIncremental(TweenNode& n) {
    std::visit(
        [&](auto& t) {
          using T = std::decay_t<decltype(t)>;
          if constexpr (!std::is_same_v<T, std::monostate> && !std::is_same_v<T, ShakeTrack> &&
                        !std::is_same_v<T, PunchTrack>) {
            t.start = t.originStart;
            t.end = t.originEnd;
          }
        },
        n.track);
  }

  bool Place(TweenNode& seq, double at, const detail::HandleData& h, const char* what) {
    if (seq.sequence->locked) {
      Log::ErrorF("Tween sequence: {} refused, the sequence has already started", what);
      return false;
    }
    TweenNode* child = Resolve(h);
    if (child == nullptr) {
      Log::ErrorF("Tween sequence: {} refused, the tween is not alive", what);
      return false;
    }
    if (child->speedBased) {
      Log::ErrorF("Tween sequence: {} refused, a speed-based tween has no length yet", what);
      return false;
    }
    if (child == &seq || child->Nested() || child->started || child->delayElapsed > 0.0) {
      Log::ErrorF("Tween sequence: {} refused, the tween is already playing or placed", what);
      return false;
    }
    if (child->loops < 0) {
      Log::Warning("Tween sequence: a tween looping forever plays one loop inside a sequence");
      child->loops = 1;
    }
    if (child->kind == NodeKind::Sequence) child->sequence->locked = true;
    child->parent = seq.index;
    --_count;
    _activeDirty = true;
    SeqItem item;
    item.start = std::max(0.0, at) + child->delay;
    item.span = child->Span();
    item.child = h.index;
    child->delay = 0.0;
    seq.sequence->lastStart = std::max(0.0, at);
    seq.duration = std::max(seq.duration, item.start + item.span);
    seq.sequence->items.push_back(std::move(item));
    return true;
  }

  void Shift(TweenNode& seq, double by) {
    for (SeqItem& item : seq.sequence->items) item.start += by;
    seq.duration += by;
  }

  // ---- control ------------------------------------------------------------------------------

  void Kill(TweenNode& n) {
    if (!n.alive) return;
    KillQuietly(n);
    if (!n.Nested()) --_count;
    Fire(n, &TweenNode::onKill);
  }

  void KillQuietly(TweenNode& n) {
    n.alive = false;
    ++n.generation;
    ++n.stamp;
    _pendingFree.push_back(n.index);
    _activeDirty = true;
    if (n.kind == NodeKind::Sequence) {
      for (SeqItem& item : n.sequence->items) {
        if (item.child != kNone && At(item.child).alive) KillQuietly(At(item.child));
      }
    }
  }

  void CompleteNode(TweenNode& n) {
    if (!n.alive || n.complete) return;
    ++n.stamp;  // whatever step is running on this tween stops here
    if (n.loops < 0) n.loops = n.completedLoops + 1;
    Advance(n, kForever);
  }

  void RestartNode(TweenNode& n) {
    ++n.stamp;
    if (n.kind == NodeKind::Sequence) RewindChildren(n);
    n.completedLoops = 0;
    n.position = 0.0;
    n.complete = false;
    n.started = false;
    n.paused = false;
    n.delayElapsed = 0.0;
    ResetIncremental(n);
    if (n.captured) ApplyValue(n, 0.0);
  }

  template <typename F>
  int ForEachTop(F&& matches, const std::function<void(TweenNode&)>& action) {
    Busy busy(*this);
    int touched = 0;
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
      TweenNode& node = At(_active[i]);
      if (!node.alive || node.Nested() || !matches(node)) continue;
      ++touched;
      action(node);
    }
    return touched;
  }

  void Flush() {
    if (_pendingFree.empty() && !_activeDirty) return;
    _depth = 1;
    while (!_pendingFree.empty()) {
      std::vector<std::uint32_t> pending;
      pending.swap(_pendingFree);
      for (std::uint32_t index : pending) {
        TweenNode& n = At(index);
        // Destroying the callbacks may run their captures' destructors: keep the slot busy
        // until it is clean.
        const std::uint32_t generation = n.generation;
        n = TweenNode{};
        n.index = index;
        n.generation = generation;
        _free.push_back(index);
      }
    }
    _activeDirty = false;
    std::erase_if(_active, [&](std::uint32_t index) {
      const TweenNode& n = At(index);
      return !n.alive || n.Nested();
    });
    _depth = 0;
  }

  std::weak_ptr<TweenCore> _self;
  std::vector<std::unique_ptr<TweenNode[]>> _chunks;
  std::uint32_t _size = 0;
  std::vector<std::uint32_t> _free;
  std::vector<std::uint32_t> _pendingFree;
  std::vector<std::uint32_t> _active;  // top-level candidates, in creation order
  int _count = 0;
  int _depth = 0;
  bool _activeDirty = false;  // a tween left the top level since the last flush
  std::mt19937 _shakeRandom{0x5eedu};
};

}  // namespace engine
