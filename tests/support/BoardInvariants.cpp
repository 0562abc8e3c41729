/*
 * Turns the list of broken board invariants into one test result, so a single failure names every
 * problem on its own line, after their count; an empty list is success.
 */
#include "support/BoardInvariants.h"

namespace game::testing {

::testing::AssertionResult BoardInvariantsHold(const Table& table, const IElementPoolInspector* pools,
                                               const BoardInvariantOptions& options) {
  const auto problems = FindBoardInvariantViolations(table, pools, options);
  if (problems.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << problems.size() << " board invariant(s) broken:";
  for (const auto& p : problems) failure << "\n  " << p;
  return failure;
}

}  // namespace game::testing
