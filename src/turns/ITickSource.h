#pragma once
// Something that ticks a list of tickables.
#include "turns/ITickable.h"

namespace game {

class ITickSource {
 public:
  virtual ~ITickSource() = default;
  virtual void Add(ITickable& tickable) = 0;
  virtual void Remove(ITickable& tickable) = 0;
};

}  // namespace game
