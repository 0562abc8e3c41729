/*
 * Moves entries between a queue of idle objects and a list of handed-out ones, running a callback
 * at each move. Fetch takes the front of the queue or creates an object when it is empty; Push
 * finds the entry again by pointer. The pool never deletes an object.
 */
#pragma once
// The layered-grid prototype's pool: like PoolOld, but it tells its owner when an object goes
// out (OnFetch, usually to activate it) and when it comes back (OnPush, usually to hide it).
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"

namespace game {

template <typename T>
class Pool {
 public:
  struct EntryContainer {
    T* target = nullptr;
  };

  std::deque<EntryContainer> availableObjects;
  std::vector<EntryContainer> fetchedObjects;
  std::function<T*()> OnCreate;
  std::function<void(T*)> OnPush;
  std::function<void(T*)> OnFetch;

  Pool(std::function<T*()> onCreate, std::function<void(T*)> onPush, std::function<void(T*)> onFetch, int startingCount)
      : OnCreate(std::move(onCreate)), OnPush(std::move(onPush)), OnFetch(std::move(onFetch)) {
    // All three callbacks are called later without a test, so an empty one is refused before the
    // first object is made.
    if (!OnCreate) throw engine::ArgumentNullError("OnCreate");
    if (!OnPush) throw engine::ArgumentNullError("OnPush");
    if (!OnFetch) throw engine::ArgumentNullError("OnFetch");
    for (int i = 0; i < startingCount; ++i) {
      EntryContainer entry{OnCreate()};
      availableObjects.push_back(entry);
      // Starting objects go through OnPush too, so they begin in the same state as returned ones.
      OnPush(entry.target);
    }
  }

  T* Fetch() {
    EntryContainer entry;
    if (!availableObjects.empty()) {
      entry = availableObjects.front();
      availableObjects.pop_front();
    } else {
      entry.target = OnCreate();
    }
    fetchedObjects.push_back(entry);
    OnFetch(entry.target);
    return entry.target;
  }

  bool Push(T* target) {
    auto it = std::find_if(fetchedObjects.begin(), fetchedObjects.end(),
                           [target](const EntryContainer& e) { return e.target == target; });
    // A pointer that isn't handed out, such as one pushed twice, stops here: OnPush doesn't run
    // and the object can't be queued twice.
    if (it == fetchedObjects.end()) return false;
    availableObjects.push_back(*it);
    fetchedObjects.erase(it);
    OnPush(target);
    return true;
  }

  std::size_t TotalCount() const { return availableObjects.size() + fetchedObjects.size(); }
};

}  // namespace game
