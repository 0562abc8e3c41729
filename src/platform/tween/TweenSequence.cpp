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
  if (n == nullptr || n->kind != NodeKind::Sequence) return;
  if (n->sequence->locked) {
    Log::Error("Tween sequence: cannot change a sequence that has already started");
    return;
  }
  f(*core, *n);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) { core.Place(seq, seq.duration, tween.Data(), "Append"); });
  return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) {
    core.Place(seq, seq.sequence->lastStart, tween.Data(), "Join");
  });
  return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) { core.Place(seq, atTime, tween.Data(), "Insert"); });
  return *this;
}
Sequence& Sequence::Prepend(const Tween& tween) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) {
    TweenNode* child = core.Resolve(tween.Data());
    if (child == nullptr || child == &seq || child->Nested()) {
      Log::Error("Tween sequence: Prepend refused, the tween is not alive or already placed");
      return;
    }
    const double length = child->delay + (child->loops < 0 ? child->duration : child->Span());
    const std::size_t before = seq.sequence->items.size();
    core.Shift(seq, length);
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
    if (std::isfinite(seconds) && seconds > 0.0f) seq.duration += seconds;
  });
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  WithSequence(_h, [&](TweenCore& core, TweenNode& seq) {
    if (std::isfinite(seconds) && seconds > 0.0f) core.Shift(seq, seconds);
  });
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  WithSequence(_h, [&](TweenCore&, TweenNode& seq) {
    SeqItem item;
    item.start = seq.duration;
    item.callback = std::move(callback);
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
    seq.duration = std::max(seq.duration, item.start);
    seq.sequence->items.push_back(std::move(item));
  });
  return *this;
}

}  // namespace engine
