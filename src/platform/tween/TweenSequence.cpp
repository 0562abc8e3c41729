/*
 * Builds sequences of tweens, gaps and callbacks, and moves their timelines in either direction.
 * Building calls pass through WithSequence and, for tweens, on to Place, which records an item
 * with its start and span in the sequence's own time. Building has to be over before the sequence
 * starts or is nested, since both lock it. In play, SeqGoto cuts a move at the item edges and
 * gives each stop to ApplyItem, which uses Advance going forwards and SetTimeSilently going back.
 * RewindChildren readies the children for another forward pass.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

// ---- sequences ----------------------------------------------------------------------------------

namespace {
template <typename F>
void WithSequence(const detail::HandleData& h, F&& f) {
  std::shared_ptr<TweenCore> core = h.core.lock();
  if (!core) return;
  TweenCore::Busy busy(*core);
  TweenNode* n = core->Resolve(h);
  // A dead handle or a tween of another kind is passed over in silence; a locked sequence is
  // reported.
  if (n == nullptr || n->kind != NodeKind::Sequence) return;
  if (n->sequence->locked) {
    Log::Error("Tween sequence: cannot change a sequence that has already started");
    return;
  }
  f(*core, *n);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  // The sequence's duration is the end of whatever was placed so far, so the tween starts after
  // it.
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) { core.Place(seq, seq.duration, tween.Data(), "Append"); });
  return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  // `lastStart` is the moment asked for, without the child's delay, so a joined tween does not
  // inherit its neighbour's wait.
  WithSequence(
      _h, [&](TweenCore& core, TweenNode& seq) { core.Place(seq, seq.sequence->lastStart, tween.Data(), "Join"); });
  return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) { core.Place(seq, atTime, tween.Data(), "Insert"); });
  return *this;
}
Sequence& Sequence::Prepend(const Tween& tween) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) {
    // Checked here as well as in Place, because the child's length is read before Place is called.
    TweenNode* child = core.Resolve(tween.Data());
    if (child == nullptr || child == &seq || child->Nested()) {
      Log::Error("Tween sequence: Prepend refused, the tween is not alive or already placed");
      return;
    }
    // Delay plus playing time, with an endless tween counted as one loop, just as Place will treat
    // it. A delay of 0.5 and two loops of 1 second need 2.5.
    const double length = child->delay + (child->loops < 0 ? child->duration : child->Span());
    // Place adds at the back, so this is the index the new item gets.
    const std::size_t before = seq.sequence->items.size();
    core.Shift(seq, length);
    // Place can still refuse, for instance a tween already started, and then the room made for it
    // is taken back.
    if (!core.Place(seq, 0.0, tween.Data(), "Prepend")) {
      core.Shift(seq, -length);
      return;
    }
    // The prepended item goes first, so it runs before items at the same moment.
    std::rotate(seq.sequence->items.begin(), seq.sequence->items.begin() + static_cast<long>(before),
                seq.sequence->items.end());
  });
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  WithSequence(_h, [&](TweenCore&, TweenNode& seq) {
    // A gap is just extra duration: after 2 seconds of content, an interval of 0.5 makes the next
    // Append start at 2.5.
    if (std::isfinite(seconds) && seconds > 0.0f) seq.duration += seconds;
  });
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) {
    // Moves what is already placed: an item at 1 goes to 3 for an interval of 2, and the duration
    // grows by 2.
    if (std::isfinite(seconds) && seconds > 0.0f) core.Shift(seq, seconds);
  });
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  WithSequence(_h, [&](TweenCore&, TweenNode& seq) {
    SeqItem item;
    item.start = seq.duration;
    item.callback = std::move(callback);
    // A Join after this starts together with the callback.
    seq.sequence->lastStart = item.start;
    seq.sequence->items.push_back(std::move(item));
  });
  return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  WithSequence(_h, [&](TweenCore&, TweenNode& seq) {
    SeqItem item;
    item.start = std::isfinite(atTime) ? std::max(0.0, static_cast<double>(atTime)) : 0.0;
    item.callback = std::move(callback);
    seq.sequence->lastStart = item.start;
    // Playback stops at the duration, so a callback at 3 in a sequence 2 long stretches it to 3.
    seq.duration = std::max(seq.duration, item.start);
    seq.sequence->items.push_back(std::move(item));
  });
  return *this;
}

// ---- playing a sequence -----------------------------------------------------------------------

bool TweenCore::SeqGoto(TweenNode& seq, double from, double to) {
  const std::uint32_t stamp = seq.stamp;
  const bool forward = to >= from;
  // The stops between here and there; a frame rarely passes any, so no heap unless many.
  const auto& all = seq.sequence->items;
  constexpr std::size_t kInline = 32;
  double inlineStops[kInline];
  std::vector<double> heapStops;
  double* stops = inlineStops;
  // Two edges an item plus the destination: 15 items need 31 places and fit, 16 need 33 and go to
  // the heap.
  if (all.size() * 2 + 1 > kInline) {
    heapStops.resize(all.size() * 2 + 1);
    stops = heapStops.data();
  }
  std::size_t stopCount = 0;
  for (const SeqItem& item : all) {
    for (double t : {item.start, item.start + item.span}) {
      // Both ends are left out: `from` was reached by the last move and `to` is added below.
      if (forward ? (t > from && t < to) : (t < from && t > to)) stops[stopCount++] = t;
    }
  }
  if (forward) {
    std::sort(stops, stops + stopCount);
  } else {
    std::sort(stops, stops + stopCount, std::greater<>());
  }
  // Items that meet share an edge; sorting has put equal stops side by side, so one of them is
  // kept.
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

// Brings one item to the moment `at`. False means the sequence itself was changed; a dead or not
// yet reached child still gives true, so the other items go on.
bool TweenCore::ApplyItem(TweenNode& seq, SeqItem& item, double at, bool forward) {
  const std::uint32_t stamp = seq.stamp;
  if (item.child == kNone) {
    // Fires once a pass, until BeginLoop or RewindChildren clears the mark. Going back, it fires
    // on reaching its start from the later side.
    if (!item.fired && (forward ? at >= item.start - kTimeEpsilon : at <= item.start + kTimeEpsilon)) {
      // Marked before the call, so the item already counts as done if the callback reaches back
      // into the sequence.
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
    // An unstarted child is advanced even by 0, so that it captures its values and fires onStart
    // at its first moment.
    if (!child.started || local > current) {
      // Plays the part still owed, capped at the span. An item starting at 1 with span 2 and 0.5
      // played advances by 1 at moment 2.5, and by 1.5 at moment 4.
      Advance(child, std::max(0.0, std::min(local, item.span) - current));
    }
  } else if (child.captured) {
    // A child that was not captured has no known start to go back to. Before the item's start the
    // time is held at 0.
    SetTimeSilently(child, std::clamp(at - item.start, 0.0, item.span));
  }
  return !Changed(seq, stamp);
}

// Time played across loops. At a loop's end the position stays at the duration although the loop
// is already counted, so it must not be added again: 3 loops of 2 with position 2 make 6, not 8.
double TweenCore::TimeOf(const TweenNode& n) {
  if (n.completedLoops > 0 && n.position >= n.duration) return n.completedLoops * n.duration;
  return n.completedLoops * n.duration + n.position;
}

// Sets the time without firing the tween's own callbacks; callback items inside a nested sequence
// still run through SeqGoto.
void TweenCore::SetTimeSilently(TweenNode& n, double t) {
  if (n.duration <= 0.0 || std::abs(TimeOf(n) - t) < 1e-9) return;
  const int loops = std::max(1, n.loops);
  const bool atEnd = t >= n.Span() - kTimeEpsilon;
  // With 3 loops of 2, a time of 5 is loop 2 at position 1. A time of 6 is the end, kept in loop 2
  // at position 2 and not at the start of a fourth.
  const int loop = atEnd ? loops - 1 : std::min(loops - 1, static_cast<int>(t / n.duration));
  const double pos = atEnd ? n.duration : t - loop * n.duration;
  // Only ever called on the way back: coming from a later loop means coming from this one's end.
  const double from = n.completedLoops == loop ? n.position : n.duration;
  // ApplyItem skips completed children, so the mark must go for the child to play forwards again.
  n.complete = false;
  n.completedLoops = loop;
  n.position = pos;
  if (n.kind == NodeKind::Sequence) {
    if (n.Backward()) {
      // A backward loop mirrors the positions: with a duration of 4, going from 3 to 1 moves the
      // inner timeline from 1 to 3.
      SeqGoto(n, n.duration - from, n.duration - pos);
    } else {
      SeqGoto(n, from, pos);
    }
  } else {
    ApplyValue(n, pos);
  }
  // The value is applied while the last loop still counts as running; then that loop is counted,
  // the form TimeOf expects at the end.
  if (atEnd) n.completedLoops = loops;
}

void TweenCore::RewindChildren(TweenNode& seq) {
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
    // Makes the next Advance run Start and onStart again. `captured` stays set, so the values read
    // the first time are used again.
    child.started = false;
    child.delayElapsed = 0.0;
    // Has to precede ApplyValue, which writes the track's current start.
    ResetIncremental(child);
    if (child.captured) ApplyValue(child, 0.0);
  }
}

// Undoes the steps BeginLoop adds for incremental loops: a track of 0 to 10 that has moved on to
// 20 to 30 returns to 0 to 10.
void TweenCore::ResetIncremental(TweenNode& n) {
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

bool TweenCore::Place(TweenNode& seq, double at, const detail::HandleData& h, const char* what) {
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
  // A child must be untouched, because its item is laid out as if it played from its very
  // beginning.
  if (child == &seq || child->Nested() || child->started || child->delayElapsed > 0.0) {
    Log::ErrorF("Tween sequence: {} refused, the tween is already playing or placed", what);
    return false;
  }
  if (child->loops < 0) {
    Log::Warning("Tween sequence: a tween looping forever plays one loop inside a sequence");
    child->loops = 1;
  }
  // The nested sequence's length is copied into the item below, so it may not grow afterwards.
  if (child->kind == NodeKind::Sequence) child->sequence->locked = true;
  child->parent = seq.index;
  --_count;
  _activeDirty = true;
  SeqItem item;
  // The delay moves into the item: placed at 1 with a delay of 0.5, it starts at 1.5. The child's
  // own delay is then cleared, or it would wait twice.
  item.start = std::max(0.0, at) + child->delay;
  item.span = child->Span();
  item.child = h.index;
  child->delay = 0.0;
  seq.sequence->lastStart = std::max(0.0, at);
  seq.duration = std::max(seq.duration, item.start + item.span);
  seq.sequence->items.push_back(std::move(item));
  return true;
}

void TweenCore::Shift(TweenNode& seq, double by) {
  for (SeqItem& item : seq.sequence->items) item.start += by;
  seq.duration += by;
}

}  // namespace engine
