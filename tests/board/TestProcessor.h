#pragma once
// A small gameplay processor for the board's tests: it builds elements as scene objects (a body,
// a label, a collider), keeps them in pools, spawns rows from a script of numbers, and applies
// the standard fall and merge rules for loose chips, stars and infinity blocks.
#include <deque>
#include <functional>
#include <vector>

#include "board/Chip.h"
#include "board/IGridElementProcessor.h"
#include "board/Table.h"
#include "board/Unique.h"
#include "support/BoardInvariants.h"

namespace engine {
class Scene;
}

namespace game::testing {

class TestProcessor final : public IGridElementProcessor, public IElementPoolInspector {
 public:
  TestProcessor(engine::Scene& scene, Table& table);

  int MaxChipNumber = 20;
  // Numbers for the cells of new rows, consumed left to right (0 leaves a cell empty, -1 makes a
  // star). When it runs dry, cells cycle through 1..5 shifted so no column repeats above itself.
  std::deque<int> rowScript;
  int mergeCalls = 0;
  int rowsSpawned = 0;

  Node* SpawnNode() override;
  Chip* SpawnNumber(int number) override;
  Star* SpawnStar();
  Infinity* SpawnInfinityBlock();
  Array2D<GridElement*> SpawnRows(Table& source, int rowsToSpawn) override;
  void TrySpawnConnections(Table&, int, int) override {}
  void SpawnSavedChips(Table&, const GameSave&) override {}
  void SpawnSavedConnections(Table&, const std::vector<GroupSave>&) override {}
  DropdownData CollectDropdownData(Table& source) override;
  void ReturnToPool(Table& source, GridElement* target) override;
  void MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                     OverlapsMergeDataResult& mergeData, MergeSource mergeSource) override;

  void ForEachFetched(const std::function<void(GridElement*)>& visit) const override;
  void ForEachAvailable(const std::function<void(GridElement*)>& visit) const override;

 private:
  struct Pool {
    std::vector<GridElement*> available;
    std::vector<GridElement*> fetched;
  };
  template <typename T>
  T* Fetch(Pool& pool, const std::function<T*()>& create);
  Chip* CreateChip();
  GridElement* CreatePlain(GridElement* element, const char* name);

  engine::Scene& _scene;
  Table& _table;
  Pool _nodes, _chips, _stars, _infinities;
  int _cycle = 0;
};

}  // namespace game::testing
