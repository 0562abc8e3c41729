#pragma once
// The inside of the tween engine, shared by its source files and included by nothing else: the
// value tracks and sequence items, the node every tween lives in, and TweenCore, which stores the
// nodes in chunks, steps them (TweenStepping.cpp), plays sequences (TweenSequence.cpp) and kills,
// completes and restarts them (TweenEngine.cpp).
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

template <TweenValue T>
struct ValueTrack {
  TweenGetter<T> getter;
  TweenSetter<T> setter;
  T endArg{};  // the end value as given (an offset when relative)
  bool fixedStart = false;
  T fixedStartValue{};
  T start{};  // captured when the tween starts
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

using Track = std::variant<std::monostate, ValueTrack<float>, ValueTrack<int>, ValueTrack<Vec2>, ValueTrack<Vec3>,
                           ValueTrack<Color>, ShakeTrack, PunchTrack>;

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

  detail::HandleData HandleOf(std::uint32_t index) { return detail::HandleData{_self, index, At(index).generation}; }

  void Update(double dt) {
    Busy busy(*this);
    const std::size_t n = _active.size();  // tweens created from here on wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
      TweenNode& node = At(_active[i]);
      if (!node.alive || node.paused || node.complete || node.Nested()) continue;
      if (_unwatched && OnlyDecorates(node)) continue;
      Advance(node, dt);
    }
  }

  // ---- stepping ---------------------------------------------------------------------------

  static bool Changed(const TweenNode& n, std::uint32_t stamp) { return !n.alive || n.stamp != stamp; }
  // A value tween that loops for ever and calls nothing on the way: what it moves is only seen.
  static bool OnlyDecorates(const TweenNode& n) {
    return n.loops < 0 && n.kind == NodeKind::Value && !n.onStart && !n.onUpdate && !n.onStepComplete;
  }

  // Calls one of the node's callbacks. The function is moved out while it runs, so a callback
  // that replaces itself or kills its tween never destroys the function that is running.
  static void Fire(TweenNode& n, std::function<void()> TweenNode::*member);
  void Advance(TweenNode& n, double dt);

  // The last loop has ended and the end value is set.
  void Finish(TweenNode& n, std::uint32_t stamp);
  void Start(TweenNode& n);
  void Capture(TweenNode& n);
  void BuildShake(const TweenNode& n, ShakeTrack& t);

  // Moves the node's value (or its sequence) from one position to another within the current
  // loop; answers false when a callback has jumped or killed the node meanwhile.
  bool Apply(TweenNode& n, double from, double to);
  void ApplyValue(TweenNode& n, double pos);
  static Vec3 ShakeOffset(const ShakeTrack& t, float e);
  static Vec3 PunchOffset(const TweenNode& n, const PunchTrack& t, float e);
  void ApplyEnd(TweenNode& n) { ApplyValue(n, n.duration); }

  void BeginLoop(TweenNode& n);

  // ---- sequences ----------------------------------------------------------------------------

  // Moves a sequence's timeline from `from` to `to`, stopping at every item start and end in
  // between so that everything passed happens in timeline order.
  bool SeqGoto(TweenNode& seq, double from, double to);
  bool ApplyItem(TweenNode& seq, SeqItem& item, double at, bool forward);

  // Where a tween is on its own timeline (loops included, no delay).
  static double TimeOf(const TweenNode& n);

  // Puts a nested tween at a time of its timeline without calling anything (playing backwards).
  void SetTimeSilently(TweenNode& n, double t);

  // Back to the start of the timeline: nested tweens take their start values again (the
  // earliest placed wins for a shared target) and will call their callbacks again.
  void RewindChildren(TweenNode& seq);
  static void ResetIncremental(TweenNode& n);
  bool Place(TweenNode& seq, double at, const detail::HandleData& h, const char* what);
  void Shift(TweenNode& seq, double by);

  // ---- control ------------------------------------------------------------------------------

  void Kill(TweenNode& n);
  void KillQuietly(TweenNode& n);
  void CompleteNode(TweenNode& n);
  void RestartNode(TweenNode& n);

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

  void Flush();

 private:
  // The engine that owns the core reads its live list and counters and seeds its shakes.
  friend class TweenEngine;

  std::weak_ptr<TweenCore> _self;
  std::vector<std::unique_ptr<TweenNode[]>> _chunks;
  std::uint32_t _size = 0;
  std::vector<std::uint32_t> _free;
  std::vector<std::uint32_t> _pendingFree;
  std::vector<std::uint32_t> _active;  // top-level candidates, in creation order
  int _count = 0;
  int _depth = 0;
  bool _activeDirty = false;  // a tween left the top level since the last flush
  bool _unwatched = false;    // see TweenEngine::SetUnwatched
  std::mt19937 _shakeRandom{0x5eedu};
};

}  // namespace engine
