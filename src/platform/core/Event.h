#pragma once
// Multicast notification used for every game event.
//
// Handlers are called in the order they were added. A handler may add or remove handlers
// (itself included) while the event is being raised: handlers added during a raise are not
// called by that raise; handlers removed during a raise are skipped if they have not run yet,
// so an owner that unsubscribes and dies mid-raise is never called afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event final {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler; the returned id removes it again. An optional owner lets a component
  // drop all of its handlers at once with RemoveAll(owner).
  SubscriptionId Add(Handler handler, const void* owner = nullptr) {
    auto slot = std::make_shared<Slot>();
    slot->id = ++_lastId;
    slot->owner = owner;
    slot->handler = std::move(handler);
    _slots.push_back(std::move(slot));
    return _lastId;
  }
  SubscriptionId operator+=(Handler handler) { return Add(std::move(handler)); }

  // Removes one handler; an unknown id changes nothing.
  void Remove(SubscriptionId id) {
    for (auto it = _slots.begin(); it != _slots.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        _slots.erase(it);
        return;
      }
    }
  }
  void operator-=(SubscriptionId id) { Remove(id); }

  // Removes every handler added with this owner.
  void RemoveAll(const void* owner) {
    for (auto it = _slots.begin(); it != _slots.end();) {
      if ((*it)->owner == owner) {
        (*it)->alive = false;
        it = _slots.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Clear() {
    for (auto& slot : _slots) slot->alive = false;
    _slots.clear();
  }

  bool HasSubscribers() const { return !_slots.empty(); }
  std::size_t Count() const { return _slots.size(); }

  // Raises the event; does nothing when nobody is subscribed.
  void Invoke(Args... args) {
    if (_slots.empty()) return;
    if (_slots.size() == 1) {
      // The common case: keep the one slot alive across the call without copying the list.
      std::shared_ptr<Slot> only = _slots.front();
      only->handler(args...);
      return;
    }
    std::vector<std::shared_ptr<Slot>> snapshot = _slots;
    for (auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
    }
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Slot {
    SubscriptionId id = 0;
    const void* owner = nullptr;
    bool alive = true;
    Handler handler;
  };
  std::vector<std::shared_ptr<Slot>> _slots;
  SubscriptionId _lastId = 0;
};

}  // namespace engine
