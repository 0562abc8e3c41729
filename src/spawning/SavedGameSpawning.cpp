// Re-creating a saved game's elements and links on a freshly set-up board.
//
// A save written by the board always names cells inside the board, each cell once, and links
// between elements of the same save. A file damaged or edited by hand may not, so every entry is
// checked and one that cannot be placed is skipped with a warning line; whatever is placed forms
// a consistent board: one element per cell, distinct ids, each element in at most one group, and
// only links between two neighbouring elements on the board that never put two chips of one
// number in a group.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "board/ChipAttachment.h"
#include "board/GroupManager.h"
#include "board/Table.h"
#include "board/GameSave.h"
#include "platform/core/Log.h"
#include "presentation/ChipsBank.h"
#include "spawning/BaseGameplayController.h"

namespace game {

namespace {

// Ids above this are handed out again: the counter goes on from the highest id on the board.
constexpr int SAVED_ID_LIMIT = 1'000'000'000;

std::string TypeText(const std::optional<std::string>& type) { return type ? "\"" + *type + "\"" : "null"; }

}  // namespace

void BaseGameplayController::RestoreBadge(GridElement* element, const std::string& badge, Vector2Int cell) {
  std::optional<ChipAttachmentType> type;
  if (badge == "coin") type = ChipAttachmentType::Coin;
  if (badge == "wheel") type = ChipAttachmentType::WheelSpin;
  if (badge == "bell") type = ChipAttachmentType::Bell;
  if (!type) {
    engine::Log::WarningF("Saved element {0} at {1} has the unknown badge \"{2}\"; it comes back without one",
                          element->id, cell.ToString(), badge.substr(0, 40));
    return;
  }
  if (_chipsBank != nullptr) _chipsBank->LinkCoin(element, *type);
}

void BaseGameplayController::SpawnSavedChips(Table& source, const GameSave& save) {
  Array3D<GridElement*>& grid = source.Grid();
  std::unordered_set<int> ids;
  int highestId = Table::GRID_ELEMENT_ID_COUNTER;
  bool idsReassigned = false;

  for (const ChipSave& entry : save.chips) {
    const Vector2Int cell = entry.gridIndex;
    if (!grid.Contains(cell.x, cell.y)) {
      engine::Log::WarningF("Saved element {0} at {1} lies outside the board; skipped", entry.id, cell.ToString());
      continue;
    }
    if (grid(cell.x, cell.y, Table::CHIP_INDEX) != nullptr) {
      engine::Log::WarningF("Saved element {0} names the taken cell {1}; skipped", entry.id, cell.ToString());
      continue;
    }

    const std::string payload = entry.payload.value_or("");
    GridElement* element = nullptr;
    if (entry.chipType == "number") {
      const int number = NumberChipSave::FromPayload(payload).number;
      if (number < 1) {
        engine::Log::WarningF("Saved number chip {0} at {1} has no number; skipped", entry.id, cell.ToString());
        continue;
      }
      if (number > MaxChipNumber) {
        engine::Log::WarningF("Saved number chip {0} at {1} holds {2}, above the goal {3}; skipped", entry.id,
                              cell.ToString(), number, MaxChipNumber);
        continue;
      }
      element = SpawnNumber(number);
    } else if (entry.chipType == "star") {
      element = SpawnStar();
    } else if (entry.chipType == "unique" && UniqueChipSave::FromPayload(payload).uniqueId == "infinity") {
      // Its merge count starts again from 0; the block takes the next id and is given its own below.
      element = SpawnInfinityBlock();
    } else {
      const auto uniqueId = UniqueChipSave::FromPayload(payload).uniqueId;
      engine::Log::WarningF("Saved element {0} of type {1}{2} at {3} cannot be restored; skipped", entry.id,
                            TypeText(entry.chipType), uniqueId ? " (" + *uniqueId + ")" : std::string(),
                            cell.ToString());
      continue;
    }
    if (element == nullptr) continue;

    int id = entry.id;
    if (id < 0 || id > SAVED_ID_LIMIT) {
      id = ++highestId;
      ids.insert(id);
      idsReassigned = true;
      engine::Log::WarningF("Saved element {0} at {1} has an id out of range; it is now element {2}", entry.id,
                            cell.ToString(), id);
    } else if (!ids.insert(id).second) {
      // Links name elements by id; a second element with the same id gets a new one so that
      // every link still finds exactly one element.
      id = ++highestId;
      ids.insert(id);
      idsReassigned = true;
      engine::Log::WarningF("Saved element {0} at {1} repeats an id; it is now element {2}", entry.id, cell.ToString(),
                            id);
    }
    highestId = std::max(highestId, id);
    element->SetPosition(source.GridToWorldPosition(cell));
    element->SetId(id);
    grid(cell.x, cell.y, Table::CHIP_INDEX) = element;
    if (entry.badge) RestoreBadge(element, *entry.badge, cell);
  }

  // New rows take their ids from the counter: it must not hand out an id already on the board.
  if (highestId > Table::GRID_ELEMENT_ID_COUNTER) {
    if (!idsReassigned) {
      engine::Log::WarningF("The saved id counter {0} is behind the saved elements; it continues from {1}",
                            Table::GRID_ELEMENT_ID_COUNTER, highestId);
    }
    Table::GRID_ELEMENT_ID_COUNTER = highestId;
  }
}

void BaseGameplayController::SpawnSavedConnections(Table& source, const std::vector<GroupSave>& groupSaves) {
  GroupManager& manager = source.GroupManager();
  for (const GroupSave& groupSave : groupSaves) {
    auto group = std::make_unique<ElementsGroup>(_connectionTemplate);
    for (const ConnectionSave& link : groupSave.connectionSaves) {
      GridElement* from = source.GetChipById(link.fromChip);
      GridElement* to = source.GetChipById(link.toChip);
      if (from == nullptr || to == nullptr || from == to) {
        engine::Log::WarningF("The saved link {0} - {1} does not join two elements on the board; skipped",
                              link.fromChip, link.toChip);
        continue;
      }
      // An element belongs to one group at most: the board breaks links through the first
      // group it finds, so a second group would keep a link to an element that left the board.
      if (manager.GridElementIsPartOfGroup(from) || manager.GridElementIsPartOfGroup(to)) {
        engine::Log::WarningF("The saved link {0} - {1} joins an element of another group; skipped", link.fromChip,
                              link.toChip);
        continue;
      }
      // Links are only ever made between neighbouring cells, and a group never holds two chips
      // of one number (it could never merge them); a save that says otherwise was not written
      // by a game.
      const Vector2Int a = source.GetGridIndex(from);
      const Vector2Int b = source.GetGridIndex(to);
      if (std::abs(a.x - b.x) + std::abs(a.y - b.y) != 1) {
        engine::Log::WarningF("The saved link {0} - {1} joins elements that are not neighbours; skipped", link.fromChip,
                              link.toChip);
        continue;
      }
      const bool sameNumber = from->IsChip() && to->IsChip() && from->AsChip()->number == to->AsChip()->number;
      if (sameNumber || (!group->Contains(from) && !GroupManager::ChipNumberIsUnique(*group, from)) ||
          (!group->Contains(to) && !GroupManager::ChipNumberIsUnique(*group, to))) {
        engine::Log::WarningF("The saved link {0} - {1} would put two chips of the same number in one group; skipped",
                              link.fromChip, link.toChip);
        continue;
      }
      group->Connect(from, to);
    }
    if (group->Count() == 0) {
      group->Reset();
      continue;
    }
    manager.AddGroup(std::move(group));
  }
}

}  // namespace game
