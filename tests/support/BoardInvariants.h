#pragma once
// The board's invariants (board/BoardInvariants.h) as a test assertion.
#include <gtest/gtest.h>

#include "board/BoardInvariants.h"

namespace game::testing {

using game::BoardInvariantOptions;
using game::FindBoardInvariantViolations;
using game::IElementPoolInspector;

// For EXPECT_TRUE / ASSERT_TRUE.
::testing::AssertionResult BoardInvariantsHold(const Table& table, const IElementPoolInspector* pools = nullptr,
                                               const BoardInvariantOptions& options = {});

}  // namespace game::testing
