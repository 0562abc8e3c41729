#pragma once
// The running mode's say in a merge: after a merge pass the board hands it every chip that the
// pass produced, one at a time, and waits until the processor calls OnRelease. A processor must
// call OnRelease exactly once per hand-over, whether it did something or not.
#include <functional>

namespace game {

class Table;
class GridElement;

class MergeResultProcessor {
 public:
  virtual ~MergeResultProcessor() = default;
  virtual void OverlapMergeProcessIntervetion(Table& source, GridElement* ge, std::function<void()> OnRelease) = 0;
  // The game it served has ended: what it started (a flight, a celebration, a hold on the turn
  // clock) stops at once, and no hand-over it still holds is ever released, so nothing of the
  // old game settles the next one. Called again, it does nothing.
  virtual void EndGame() {}
};

}  // namespace game
