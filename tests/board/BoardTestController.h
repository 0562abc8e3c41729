#pragma once
// The real gameplay controller with two test hooks: new rows can be scripted number by number,
// and merges are counted. Everything else (pools, falls, merges, element templates) is the
// game's own.
#include <deque>
#include <functional>

#include "spawning/BaseGameplayController.h"
#include "support/BoardInvariants.h"

namespace game::testing {

class BoardTestController final : public BaseGameplayController, public IElementPoolInspector {
 public:
  using BaseGameplayController::BaseGameplayController;

  // Numbers for the cells of new rows, left to right from the top new row down (0 leaves a cell
  // empty, -1 makes a star). When it runs dry the controller's own rules draw the rows.
  std::deque<int> rowScript;
  int mergeCalls = 0;
  int rowsSpawned = 0;

  Array2D<GridElement*> SpawnRows(Table& source, int rowsToSpawn) override;
  void MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                     OverlapsMergeDataResult& mergeData, MergeSource mergeSource) override;

  void ForEachFetched(const std::function<void(GridElement*)>& visit) const override;
  void ForEachAvailable(const std::function<void(GridElement*)>& visit) const override;
};

}  // namespace game::testing
