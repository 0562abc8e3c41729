#pragma once
// The pool the game recycles its board elements and popups through. Objects are made up front
// (or on demand when the pool runs dry), handed out by Fetch and taken back by Push; nothing is
// ever freed by the pool, so an element fetched during play is always either on the board or
// back in here.
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace game {

template <typename T>
struct PoolEntry {
  T* target = nullptr;
};

template <typename T>
class PoolOld {
 public:
  // Ready to hand out, oldest returned first.
  std::deque<PoolEntry<T>> availableObjects;
  // Handed out and not yet returned.
  std::vector<PoolEntry<T>> fetchedObjects;
  std::function<T*()> OnCreate;

  PoolOld() = default;
  PoolOld(std::function<T*()> onCreate, int startingCount) : OnCreate(std::move(onCreate)) {
    for (int i = 0; i < startingCount; ++i) availableObjects.push_back(PoolEntry<T>{OnCreate()});
  }

  T* Fetch() {
    PoolEntry<T> entry;
    if (!availableObjects.empty()) {
      entry = availableObjects.front();
      availableObjects.pop_front();
    } else {
      entry.target = OnCreate();
    }
    fetchedObjects.push_back(entry);
    return entry.target;
  }

  // Returns an object handed out by this pool; anything else (or a second push) is ignored.
  // Answers whether the object was taken back.
  bool Push(T* entry) {
    auto it = std::find_if(fetchedObjects.begin(), fetchedObjects.end(),
                           [entry](const PoolEntry<T>& e) { return e.target == entry; });
    if (it == fetchedObjects.end()) return false;
    availableObjects.push_back(*it);
    fetchedObjects.erase(it);
    return true;
  }

  // Kept for symmetry with the other pool owners: the objects belong to the scene and stay there.
  void Destroy() {}

  bool IsAvailable(const T* object) const {
    return std::any_of(availableObjects.begin(), availableObjects.end(),
                       [object](const PoolEntry<T>& e) { return e.target == object; });
  }
  bool IsFetched(const T* object) const {
    return std::any_of(fetchedObjects.begin(), fetchedObjects.end(),
                       [object](const PoolEntry<T>& e) { return e.target == object; });
  }
  std::size_t TotalCount() const { return availableObjects.size() + fetchedObjects.size(); }
};

}  // namespace game
