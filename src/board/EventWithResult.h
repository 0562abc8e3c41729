#pragma once
// A multicast notification whose handlers answer a value; the raise answers the last handler's
// value, or none without subscribers. Same subscription rules as engine::Event.
#include <functional>
#include <optional>
#include <utility>

#include "platform/core/Event.h"

namespace game {

template <typename R, typename... Args>
class EventWithResult final {
 public:
  using Handler = std::function<R(Args...)>;

  engine::SubscriptionId Add(Handler handler, const void* owner = nullptr) {
    return _inner.Add([this, h = std::move(handler)](Args... args) { _last = h(args...); }, owner);
  }
  engine::SubscriptionId operator+=(Handler handler) { return Add(std::move(handler)); }
  void Remove(engine::SubscriptionId id) { _inner.Remove(id); }
  void operator-=(engine::SubscriptionId id) { Remove(id); }
  void RemoveAll(const void* owner) { _inner.RemoveAll(owner); }
  void Clear() { _inner.Clear(); }
  bool HasSubscribers() const { return _inner.HasSubscribers(); }

  std::optional<R> Invoke(Args... args) {
    if (!_inner.HasSubscribers()) return std::nullopt;
    _last.reset();
    _inner.Invoke(args...);
    return std::exchange(_last, std::nullopt);
  }

 private:
  engine::Event<Args...> _inner;
  std::optional<R> _last;
};

}  // namespace game
