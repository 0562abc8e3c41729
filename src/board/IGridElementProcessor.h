#pragma once
// The board's seam to the gameplay controller: the board never creates, recycles or merges
// elements itself, it asks the processor.
#include <vector>

#include "board/DropdownData.h"
#include "board/GridArray.h"
#include "board/MergeSource.h"
#include "board/OverlapsMergeDataResult.h"

namespace game {

class Table;
class GridElement;
class Node;
class Chip;
struct GameSave;
struct GroupSave;

class IGridElementProcessor {
 public:
  virtual ~IGridElementProcessor() = default;

  // A node, active, at scale one.
  virtual Node* SpawnNode() = 0;
  // A number chip showing `number`.
  virtual Chip* SpawnNumber(int number) = 0;
  // New bottom rows: [source.Width, rowsToSpawn]; row y becomes board row y. Cells may be null.
  virtual Array2D<GridElement*> SpawnRows(Table& source, int rowsToSpawn) = 0;
  virtual void TrySpawnConnections(Table& source, int height, int maxGroupsCount) = 0;
  virtual void SpawnSavedChips(Table& source, const GameSave& save) = 0;
  virtual void SpawnSavedConnections(Table& source, const std::vector<GroupSave>& save) = 0;
  // Fall distances of every chip-layer element.
  virtual DropdownData CollectDropdownData(Table& source) = 0;
  // Takes the element back (deactivated) into its pool.
  virtual void ReturnToPool(Table& source, GridElement* target) = 0;
  // Merges overlapElement (arrived) into baseElement (the occupant); records it in mergeData,
  // raises the merge events through the board's On... methods and ends with OnMergeOccurence().
  virtual void MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                             OverlapsMergeDataResult& mergeData, MergeSource mergeSource) = 0;
};

}  // namespace game
