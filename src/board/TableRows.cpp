/*
 * Pushes the board up to make room, fills the freed bottom rows with new elements, and passes
 * merge-time happenings on to the table's listeners. SpawnRows changes the grid at once and lets
 * the objects glide after it, so other code sees the final cells before the motion ends.
 * CanSpawnRows is the check to make beforehand.
 */
#include "board/Table.h"

#include "board/BoardMotion.h"
#include "platform/core/Log.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// ---------------------------------------------------------------------------------------------
// Rows

bool Table::CanSpawnRows(int rowsNumber) const {
  // Looks at the top rows, since those are the ones a push would move off the board: for two rows
  // on a board eight high, y 7 and 6. A count above the height checks the whole board.
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = _grid.Height() - 1; y >= _grid.Height() - rowsNumber && y >= 0; --y) {
      if (_grid(x, y, CHIP_INDEX) != nullptr) return false;
    }
  }
  return true;
}

void Table::SpawnRows(int rowsToSpawn) {
  if (rowsToSpawn <= 0) return;
  for (int x = 0; x < _grid.Width(); ++x) {
    // Goes from the top down so that a target cell has been vacated before something moves into
    // it: for a push by one, the element at y 4 has gone to 5 before the one at y 3 takes 4.
    for (int y = _grid.Height() - 1; y >= 0; --y) {
      GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr) continue;
      _grid(x, y, CHIP_INDEX) = nullptr;
      if (y + rowsToSpawn >= _grid.Height()) {
        // Callers check for room first; an element pushed off the top is recycled, not lost.
        engine::Log::ErrorF("Row push moves {0} off the board", element->Name());
        _gp->TryRemoveConnection(element);
        element->SetActive(false);
        RawDespawnElement(element);
        continue;
      }
      _grid(x, y + rowsToSpawn, CHIP_INDEX) = element;
      motion::RiseYBy(element->Object(), _nodeSpacing * static_cast<float>(rowsToSpawn), 0.32f);
    }
  }

  if (_gesc == nullptr) return;
  Array2D<GridElement*> rows = _gesc->SpawnRows(*this, rowsToSpawn);
  for (int x = 0; x < rows.Width() && x < _grid.Width(); ++x) {
    for (int y = 0; y < rows.Height() && y < _grid.Height(); ++y) {
      GridElement* element = rows(x, y);
      if (element == nullptr) continue;
      _grid(x, y, CHIP_INDEX) = element;
      element->SetPosition(GridToWorldPosition(x, y));
      // The second argument grows by row: on a board eight high, row 2 gets 0.1.
      element->PlaySpawnAnimation(SPAWN_TIME, static_cast<float>(y) * 0.4f / static_cast<float>(Height));
    }
  }

  const int maxGroups = MaxGroupsCount ? MaxGroupsCount() : 0;
  // Runs last, when the new elements already stand in the grid that the processor is given.
  for (int i = 0; i < rowsToSpawn; ++i) _gesc->TrySpawnConnections(*this, rowsToSpawn, maxGroups);
}

// ---------------------------------------------------------------------------------------------
// Raised by the gameplay controller during a merge

void Table::OnChipNumberCombined(Chip* target, int previousValue) { ChipNumberCombined.Invoke(target, previousValue); }

std::optional<MergeScoreData> Table::OnChipNumberMerge(Chip* chip, int previousNumber, int nextNumber) {
  return ChipNumberMerge.Invoke(chip, previousNumber, nextNumber);
}

void Table::OnCoinGrabbed(Vec3 position, int value) { CoinGrabbed.Invoke(this, position, value); }

void Table::OnMergeOccurence() { MergeOccurence.Invoke(this); }

void Table::OnScoreUpdate(TableScoreUpdateData data) { ScoreUpdate.Invoke(data); }

void Table::OnStarFill(Vec3 position, float value) { StarFill.Invoke(position, value); }

void Table::OnWheelSpinGrabbed(GridElement* sender) { WheelSpinGrabbed.Invoke(sender); }

}  // namespace game
