#pragma once
// Anything that advances with the frame clock.

namespace game {

class ITickable {
 public:
  virtual ~ITickable() = default;
  // dt: the elapsed time in seconds.
  virtual void Tick(float dt) = 0;
};

}  // namespace game
