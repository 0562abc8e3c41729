#pragma once
// The board's bookkeeping invariants, checked after a move has settled:
// - every element in the grid is in exactly one cell of one layer, and is active;
// - the overlap layer is empty;
// - each occupant sits on its cell (its position converts back to that cell);
// - with a pool inspector: every element handed out by a pool is on the board (nothing fetched is
//   lost), and no element waiting in a pool is also on the board.
// The simulator's soak and the tests call it after every settled move.
#include <functional>
#include <string>
#include <vector>

namespace game {

class Table;
class GridElement;

// What a set of element pools can tell about itself; the gameplay controller's pools (or a test
// processor's) answer it.
class IElementPoolInspector {
 public:
  virtual ~IElementPoolInspector() = default;
  // Every element currently handed out by a pool.
  virtual void ForEachFetched(const std::function<void(GridElement*)>& visit) const = 0;
  // Every element waiting in a pool.
  virtual void ForEachAvailable(const std::function<void(GridElement*)>& visit) const = 0;
};

struct BoardInvariantOptions {
  // Elements that are legitimately off the board although fetched (a goal chip in flight).
  std::vector<const GridElement*> allowedOffBoard;
  // Whether occupants must sit exactly on their cell centres (true once every fall has landed).
  bool requireCentred = true;
};

// Every broken invariant as one readable line; empty when all hold.
std::vector<std::string> FindBoardInvariantViolations(const Table& table, const IElementPoolInspector* pools = nullptr,
                                                      const BoardInvariantOptions& options = {});

}  // namespace game
