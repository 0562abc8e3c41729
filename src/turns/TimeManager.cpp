/*
 * Keeps an ordered list of raw pointers to tickables and ticks them in turn. While a Tick is
 * running, Remove only nulls the slot, and the outermost Tick has Compact erase such slots at its
 * end.
 */
#include "turns/TimeManager.h"

#include <algorithm>

namespace game {

void TimeManager::Add(ITickable& tickable) {
  if (Contains(tickable)) return;
  tickables.push_back(&tickable);
}

void TimeManager::Remove(ITickable& tickable) {
  auto it = std::find(tickables.begin(), tickables.end(), &tickable);
  if (it == tickables.end()) return;
  if (_tickDepth > 0) {
    *it = nullptr;  // keep the indices of the running loop valid
  } else {
    tickables.erase(it);
  }
}

void TimeManager::Tick(float dt) {
  ++_tickDepth;
  // Fixing the count leaves additions for the next tick; indexing survives a reallocation by
  // push_back.
  const std::size_t count = tickables.size();
  for (std::size_t i = 0; i < count; ++i) {
    ITickable* tickable = tickables[i];
    if (tickable != nullptr) tickable->Tick(dt);
  }
  --_tickDepth;
  // A nested Tick must not compact, as the outer loop still relies on its indices.
  if (_tickDepth == 0) Compact();
}

bool TimeManager::Contains(const ITickable& tickable) const {
  return std::find(tickables.begin(), tickables.end(), &tickable) != tickables.end();
}

std::size_t TimeManager::Count() const {
  return static_cast<std::size_t>(
      std::count_if(tickables.begin(), tickables.end(), [](ITickable* t) { return t != nullptr; }));
}

void TimeManager::Compact() {
  tickables.erase(std::remove(tickables.begin(), tickables.end(), nullptr), tickables.end());
}

}  // namespace game
