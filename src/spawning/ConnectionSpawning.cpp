// Linking chips of the rows just pushed in, and the desktop tool that links two chips by hand.
//
// Two guards beyond the bare candidate rules keep the groups sound: a group's stored element
// that is no longer on the board, or that has since joined another group, is not a starting
// point for a new link; and a link never joins two chips of the same number, even from an element
// whose own links were all removed (it is not among the group's linked elements any more, so the
// group's number check alone would not see it). A group therefore never holds two equal numbers
// and never merges with itself, and no element is ever in two groups.
#include <memory>
#include <utility>

#include "board/Chip.h"
#include "board/GroupManager.h"
#include "board/MergeRule.h"
#include "board/Table.h"
#include "difficulty/DifficultyController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RandomFactory.h"
#include "spawning/BaseGameplayController.h"

namespace game {

namespace {

engine::Random FreshRandom() {
  if (auto* factory = engine::Current<engine::RandomFactory>::TryGet()) return factory->Create();
  return engine::RandomFactory().Create();
}

// Fisher-Yates: for n from the count down to 2, swap the element at a drawn index 0..n-1 with
// the one at n-1.
void Shuffle(std::vector<NodeConnection>& list) {
  engine::Random random = FreshRandom();
  for (int n = static_cast<int>(list.size()); n >= 2; --n) {
    const int k = random.Next(0, n);
    std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
  }
}

GridElement* ChipLayerAt(Table& table, int x, int y) {
  return table.Grid().Contains(x, y) ? table.Grid()(x, y, Table::CHIP_INDEX) : nullptr;
}

bool SameNumber(const GridElement* a, const GridElement* b) { return merge_rule::ChipsMerge(a, b); }

// The cell whose chip layer holds the element, if it is on the board.
std::optional<Vector2Int> CellOf(const Table& table, const GridElement* element) {
  const Vector2Int cell = table.GetGridIndex(element);
  if (!table.Grid().Contains(cell.x, cell.y) || table.Grid()(cell.x, cell.y, Table::CHIP_INDEX) != element) {
    return std::nullopt;
  }
  return cell;
}

}  // namespace

void BaseGameplayController::TrySpawnConnections(Table& source, int maxConnectionHeight, int /*connectionsToSpawn*/) {
  if (!_enableConnections) return;
  GroupManager& manager = source.GroupManager();

  while (static_cast<int>(manager.groups.size()) < DifficultyController::MaxGroupsCount() &&
         Draw(0, 100) <= DifficultyController::ChanceToCreateGroup()) {
    std::vector<NodeConnection> candidates = CollectPotentialNewGroups(source, maxConnectionHeight);
    Shuffle(candidates);
    if (candidates.empty()) break;
    SpawnGroup(source, candidates.front());
  }

  while (Draw(0, 100) <= DifficultyController::ChanceToCreateConnection()) {
    std::vector<NodeConnection> candidates = CollectPotentialConnectionsToAdd(source, maxConnectionHeight);
    if (candidates.empty()) break;
    SpawnConnection(source, candidates.front());
  }
}

std::vector<NodeConnection> BaseGameplayController::CollectPotentialNewGroups(Table& source, int maxHeight) {
  std::vector<NodeConnection> result;
  const int rows = std::min(maxHeight, source.Grid().Height());
  for (int fromY = 0; fromY < rows; ++fromY) {
    for (int fromX = 0; fromX < source.Grid().Width(); ++fromX) {
      if (_enableVerticalConnections && CanCreateGroup(source, fromX, fromY, fromX, fromY + 1)) {
        result.emplace_back(fromX, fromY, fromX, fromY + 1);
      }
      if (_enableHorizontalConnections && CanCreateGroup(source, fromX, fromY, fromX + 1, fromY)) {
        result.emplace_back(fromX, fromY, fromX + 1, fromY);
      }
    }
  }
  return result;
}

bool BaseGameplayController::CanCreateGroup(Table& source, int fromX, int fromY, int toX, int toY) {
  if (toY >= source.Height || toX >= source.Width) return false;
  GridElement* to = ChipLayerAt(source, toX, toY);
  GridElement* from = ChipLayerAt(source, fromX, fromY);
  if (to == nullptr || from == nullptr) return false;
  const GroupManager& manager = source.GroupManager();
  if (manager.GridElementIsPartOfGroup(from) || manager.GridElementIsPartOfGroup(to)) return false;
  return !SameNumber(from, to);
}

std::vector<NodeConnection> BaseGameplayController::CollectPotentialConnectionsToAdd(Table& source, int heightLimit) {
  std::vector<NodeConnection> result;
  for (const auto& group : source.GroupManager().groups) {
    CollectPotentialConnectionsToAdd(source, *group, heightLimit, result);
  }
  return result;
}

void BaseGameplayController::CollectPotentialConnectionsToAdd(Table& table, ElementsGroup& group, int heightLimit,
                                                              std::vector<NodeConnection>& potentialConnections) {
  static constexpr Vector2Int directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const GroupManager& manager = table.GroupManager();
  group.ForEachElement([&](GridElement* element) {
    const std::optional<Vector2Int> from = CellOf(table, element);
    if (!from) return;  // left the board after its links were removed
    ElementsGroup* own = nullptr;
    if (manager.GridElementIsPartOfGroup(element, own) && own != &group) return;
    for (const Vector2Int direction : directions) {
      const Vector2Int t = *from + direction;
      if (!table.Grid().Contains(t.x, t.y)) continue;
      if (t.y >= heightLimit) continue;
      if (group.Count() >= DifficultyController::MaxConnectionsPerGroup()) continue;
      GridElement* target = table.Grid()(t.x, t.y, Table::CHIP_INDEX);
      if (target == nullptr || manager.GridElementIsPartOfGroup(target)) continue;
      if (!GroupManager::ChipNumberIsUnique(group, target) || SameNumber(element, target)) continue;
      potentialConnections.emplace_back(*from, t, &group);
    }
  });
}

ElementsGroup* BaseGameplayController::SpawnGroup(Table& source, const NodeConnection& connection) {
  GroupManager& manager = source.GroupManager();
  ElementsGroup& group = manager.AddGroup(std::make_unique<ElementsGroup>(_connectionTemplate));
  manager.Connect(group, ChipLayerAt(source, connection.fromX, connection.fromY),
                  ChipLayerAt(source, connection.toX, connection.toY));
  return &group;
}

ElementsGroup* BaseGameplayController::SpawnConnection(Table& source, const NodeConnection& connection) {
  if (connection.group == nullptr) return nullptr;
  source.GroupManager().Connect(*connection.group, ChipLayerAt(source, connection.fromX, connection.fromY),
                                ChipLayerAt(source, connection.toX, connection.toY));
  return connection.group;
}

void BaseGameplayController::SpawnNodeConnections(Table& source, const std::vector<NodeConnection>& connections) {
  for (const NodeConnection& connection : connections) {
    if (connection.IsPartOfGroup()) {
      SpawnConnection(source, connection);
    } else {
      SpawnGroup(source, connection);
    }
  }
}

void BaseGameplayController::OnGridElementRightClick(GridElement* element) {
  if (creatConnectionFrom == nullptr) {
    creatConnectionFrom = element;
    return;
  }
  GridElement* first = creatConnectionFrom;
  creatConnectionFrom = nullptr;
  ForceCreateConnectionBetween(first, element);
}

void BaseGameplayController::ForceCreateConnectionBetween(GridElement* from, GridElement* to) {
  if (table == nullptr || from == nullptr || to == nullptr || from == to) return;
  // Only elements standing in the board's chip layer can be linked (not a cell background, not
  // a chip on its way elsewhere).
  const std::optional<Vector2Int> fromCell = CellOf(*table, from);
  const std::optional<Vector2Int> toCell = CellOf(*table, to);
  if (!fromCell || !toCell) return;
  GroupManager& manager = table->GroupManager();
  ElementsGroup* fromGroup = nullptr;
  ElementsGroup* toGroup = nullptr;
  const bool fromGrouped = manager.GridElementIsPartOfGroup(from, fromGroup);
  const bool toGrouped = manager.GridElementIsPartOfGroup(to, toGroup);
  if (fromGrouped && toGrouped) return;
  if (fromGrouped) {
    SpawnConnection(*table, NodeConnection(*fromCell, *toCell, fromGroup));
  } else if (toGrouped) {
    SpawnConnection(*table, NodeConnection(*fromCell, *toCell, toGroup));
  } else {
    engine::Log::Info("spawn group");
    SpawnGroup(*table, NodeConnection(*fromCell, *toCell));
  }
}

}  // namespace game
