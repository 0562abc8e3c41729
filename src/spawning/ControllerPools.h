#pragma once
// The gameplay controller's pools as the board's invariant checks see them.
#include <functional>

#include "board/BoardInvariants.h"

namespace game {

class BaseGameplayController;

class ControllerPools final : public IElementPoolInspector {
 public:
  explicit ControllerPools(const BaseGameplayController& controller) : _controller(controller) {}
  void ForEachFetched(const std::function<void(GridElement*)>& visit) const override;
  void ForEachAvailable(const std::function<void(GridElement*)>& visit) const override;

 private:
  const BaseGameplayController& _controller;
};

}  // namespace game
