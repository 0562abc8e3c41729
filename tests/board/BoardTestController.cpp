/*
 * Feeds scripted numbers into new rows, counts merges before handing them to the base controller,
 * and splits one walk over the pools into fetched and available elements.
 */
#include "BoardTestController.h"

#include "board/Table.h"

namespace game::testing {

Array2D<GridElement*> BoardTestController::SpawnRows(Table& source, int rowsToSpawn) {
  rowsSpawned += rowsToSpawn;
  if (rowScript.empty()) return BaseGameplayController::SpawnRows(source, rowsToSpawn);
  Array2D<GridElement*> rows(source.Width, rowsToSpawn, nullptr);
  // The top new row is filled first: with two rows, the first Width script entries land in y = 1,
  // the next in y = 0.
  for (int y = rowsToSpawn - 1; y >= 0; --y) {
    for (int x = 0; x < source.Width; ++x) {
      ++Table::GRID_ELEMENT_ID_COUNTER;
      // A script that runs out part-way does not return to the base rules: the remaining cells get
      // a fixed pattern, so x = 3, y = 1 gives 5.
      const int n = rowScript.empty() ? 1 + (x + y) % 5 : rowScript.front();
      if (!rowScript.empty()) rowScript.pop_front();
      if (n == 0) continue;
      rows(x, y) = n < 0 ? static_cast<GridElement*>(SpawnStar()) : SpawnNumber(n);
    }
  }
  return rows;
}

void BoardTestController::MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                                        OverlapsMergeDataResult& mergeData, MergeSource mergeSource) {
  ++mergeCalls;
  BaseGameplayController::MergeElements(source, baseElement, overlapElement, mergeData, mergeSource);
}

void BoardTestController::ForEachFetched(const std::function<void(GridElement*)>& visit) const {
  ForEachPooledElement([&visit](GridElement* e, bool fetched) {
    if (fetched) visit(e);
  });
}

void BoardTestController::ForEachAvailable(const std::function<void(GridElement*)>& visit) const {
  ForEachPooledElement([&visit](GridElement* e, bool fetched) {
    if (!fetched) visit(e);
  });
}

}  // namespace game::testing
