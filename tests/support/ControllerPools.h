#pragma once
// The gameplay controller's pools as the board's invariant checks see them (spawning/ControllerPools.h).
#include "spawning/ControllerPools.h"
#include "support/BoardInvariants.h"

namespace game::testing {

using game::ControllerPools;

}  // namespace game::testing
