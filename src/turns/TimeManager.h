#pragma once
// The global tick source: the application ticks it first thing every frame, and it ticks every
// registered tickable (every live Timer among them) in the order they were added.
#include <cstddef>
#include <memory>
#include <vector>

#include "turns/ITickSource.h"
#include "turns/ITickable.h"

namespace game {

class TimeManager final : public ITickable, public ITickSource {
 public:
  TimeManager() = default;
  TimeManager(const TimeManager&) = delete;
  TimeManager& operator=(const TimeManager&) = delete;

  // Appends the tickable unless it is already registered.
  void Add(ITickable& tickable) override;
  // Unregisters the tickable; an unknown one changes nothing.
  void Remove(ITickable& tickable) override;
  // Ticks every tickable in order. A tickable may add or remove tickables (itself included)
  // while being ticked: ones added now are first ticked next frame, ones removed now and not yet
  // ticked are skipped, so a timer destroyed by another's completion is never touched again.
  void Tick(float dt) override;

  bool Contains(const ITickable& tickable) const;
  std::size_t Count() const;

  // Expires when the manager is destroyed, so registrations made through it can tell.
  std::weak_ptr<void> LifeToken() const { return _life; }

 private:
  void Compact();

  std::vector<ITickable*> tickables;  // null marks a slot removed during a tick
  int _tickDepth = 0;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace game
