// The board around play: rebuilt from a saved game or a prepared layout, written into the save
// record, and cleared when a game ends.
#include <algorithm>
#include <memory>
#include <vector>

#include "board/Chip.h"
#include "board/ChipAttachment.h"
#include "board/Table.h"
#include "board/Unique.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"

namespace game {

namespace {

constexpr float CLEAR_SHRINK_TIME = 0.4f;
// The last row waits less than one shrink time and then shrinks for one more, so every chip is
// done before 0.8 s. This total must stay above twice CLEAR_SHRINK_TIME, or chips would go back to
// their pools while still shrinking.
constexpr float CLEAR_TOTAL_TIME = 1.0f;

// Whether two grids are the same set-up (the same node in every cell).
bool SameNodeLayer(const Array3D<GridElement*>& a, const Array3D<GridElement*>& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Depth() != b.Depth()) return false;
  for (int x = 0; x < a.Width(); ++x) {
    for (int y = 0; y < a.Height(); ++y) {
      // Only the node layer is compared, because chips move and merge within one set-up while its
      // nodes stay. The size check above keeps the reads of b inside its bounds.
      if (a(x, y, Table::NODE_INDEX) != b(x, y, Table::NODE_INDEX)) return false;
    }
  }
  return true;
}

}  // namespace

// The layout lists its top row first while the board counts y upwards from the bottom, so the row
// index is turned round: with 3 rows, row 0 becomes y = 2 and row 2 becomes y = 0. Zero and
// negative values leave a cell empty, and rows may differ in length.
TableState TableState::CreateFromGrid(const std::vector<std::vector<int>>& values) {
  TableState state;
  const int rows = static_cast<int>(values.size());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < static_cast<int>(values[i].size()); ++j) {
      const int v = values[i][j];
      if (v > 0) state.chips.push_back(TableChip{v, j, rows - 1 - i});
    }
  }
  return state;
}

// The board shares the save's data record and does not copy it, so play after the load changes the
// record the save holds. A save without data still loads its chips, with counters that start
// afresh.
void Table::LoadGame(const GameSave& save) {
  _owedCoins = 0;
  GRID_ELEMENT_ID_COUNTER = save.chipIdCounter;
  if (save.data) {
    currentTableData = save.data;
  } else {
    engine::Log::Warning("The saved game has no game data; continuing it with fresh data");
    currentTableData = std::make_shared<TableData>();
  }
  // The grid has to exist before the saved chips can be placed on it, and the chips have to be
  // there before the saved connections can join them.
  SetupTable();
  if (_gesc != nullptr) {
    _gesc->SpawnSavedChips(*this, save);
    _gesc->SpawnSavedConnections(*this, save.groups);
  } else {
    engine::Log::Error("No grid element processor to restore the saved game");
  }
  inputEnabled = true;
  UpdateMaxActionCount.Invoke(maxActionsPerTurn);
}

namespace {

// The saved name of the badge an element carries, if any.
std::optional<std::string> BadgeName(const GridElement& element) {
  if (element.Object() == nullptr) return std::nullopt;
  const ChipAttachment* badge = element.Object()->GetComponentInChildren<ChipAttachment>();
  if (badge == nullptr) return std::nullopt;
  switch (badge->AttachmentType()) {
    case ChipAttachmentType::Coin:
      return "coin";
    case ChipAttachmentType::WheelSpin:
      return "wheel";
    case ChipAttachmentType::Bell:
      return "bell";
  }
  // An attachment type outside the three cases is saved as no badge.
  return std::nullopt;
}

}  // namespace

// True when nothing is held, no settling runs, no element waits in the overlap layer and nothing
// is due to fall.
bool Table::IsSettled() {
  if (!_selectedElements.empty() || _recursiveDropdownActive) return false;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      if (_grid(x, y, OVERLAP_INDEX) != nullptr) return false;
    }
  }
  // The falls are worked out afresh from the grid as it stands. Without a processor nothing can
  // fall, so the board counts as settled.
  return _gesc == nullptr || !_gesc->CollectDropdownData(*this).hasFallingGE;
}

// Only the chip layer is written. An element still waiting in the overlap layer is left out, so
// the result describes the full board only while IsSettled holds.
std::optional<GameSave> Table::GetSaveData() const {
  GameSave save;
  save.isValid = true;
  // This is the live record, not a snapshot: changes made by play after this call show up in the
  // returned save too.
  save.data = currentTableData;
  save.chipIdCounter = GRID_ELEMENT_ID_COUNTER;
  save.chips.reserve(static_cast<std::size_t>(_grid.Width()) * _grid.Height());
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      const GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr) continue;
      ChipSave chip;
      chip.id = element->id;
      chip.gridIndex = Vector2IntSimple(x, y);
      if (element->IsChip()) {
        chip.chipType = "number";
        chip.payload = NumberChipSave{element->AsChip()->number}.ToPayload();
      } else if (element->IsStar()) {
        chip.chipType = "star";
        chip.payload = StarChipSave{}.ToPayload();
      } else if (element->IsUnique()) {
        chip.chipType = "unique";
        const Unique* unique = static_cast<const Unique*>(element);
        const std::string typeId = unique->TypeId().value_or("");
        if (element->Kind() == GridElementKind::Pumpkin) {
          PumpkinChipSave pumpkin;
          pumpkin.level = static_cast<const Pumpkin*>(element)->level;
          chip.payload = pumpkin.ToPayload();
        } else if (element->Kind() == GridElementKind::Infinity) {
          InfinityChipSave infinity;
          infinity.timesMerged = static_cast<const Infinity*>(element)->timesMerged;
          chip.payload = infinity.ToPayload();
        } else {
          engine::Log::Error("Cannot convert type id <" + typeId + "> to saveable format!");
          // One element that cannot be written gives up the whole save, so the caller gets nothing
          // rather than a board with a hole in it.
          return std::nullopt;
        }
      } else {
        continue;  // a cell background never stands in the chip layer
      }
      chip.badge = BadgeName(*element);
      save.chips.push_back(std::move(chip));
    }
  }
  save.groups = _gp->GetGroupSaves();
  return save;
}

// Starts a new record and places the layout's chips one by one. An entry that cannot be placed is
// skipped with a warning, and the rest of the layout still loads.
void Table::LoadCustomTableState(const TableState& state) {
  currentTableData = std::make_shared<TableData>();
  SetupTable();
  for (const TableChip& entry : state.chips) {
    if (!_grid.Contains(entry.x, entry.y)) {
      engine::Log::WarningF("Layout chip {0} at ({1}, {2}) lies outside the board; skipped", entry.number, entry.x,
                            entry.y);
      continue;
    }
    if (_grid(entry.x, entry.y, CHIP_INDEX) != nullptr) {
      engine::Log::WarningF("Layout cell ({0}, {1}) is given twice; the first chip stays", entry.x, entry.y);
      continue;
    }
    // Without a processor no entry can be spawned, so the loop ends here, whereas a single failed
    // spawn below only skips its own entry.
    if (_gesc == nullptr) break;
    Chip* chip = _gesc->SpawnNumber(entry.number);
    if (chip == nullptr) continue;
    // Position and grid slot are set separately and must agree: cell (2, 1) stands at twice the
    // node spacing across and once up, and the same pair indexes the chip layer.
    chip->SetPosition(engine::Vec3(_nodeSpacing * entry.x, _nodeSpacing * entry.y, 0.0f));
    _grid(entry.x, entry.y, CHIP_INDEX) = chip;
  }
  inputEnabled = true;
}

// Clears at once, without animation. The group links are reset first so that none of them still
// names an element that is being taken off the board.
void Table::ClearTable() {
  _gp->Reset();
  _owedCoins = 0;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      CleanDespawn(Vector2Int(x, y));
    }
  }
  LiftSelection(false);
  _selectedElements.clear();
  if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
}

// Clears with a shrink that runs up the board row by row, and hands the elements back only after
// CLEAR_TOTAL_TIME. Until then the grid still names them.
void Table::ClearTable(std::function<void()> OnComplete) {
  _gp->Reset();
  _owedCoins = 0;
  // The lift is undone while the selection still lists its elements. After the clear below there
  // would be nothing left to restore the scale and drawing order from.
  LiftSelection(false);
  _selectedElements.clear();
  if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  // On a board 8 rows high the delay is 0.05 s a row, so the top row starts at 0.35 s and ends at
  // 0.75 s. A height of zero would otherwise divide by zero.
  const float rowDelay = Height > 0 ? CLEAR_SHRINK_TIME / static_cast<float>(Height) : 0.0f;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr || element->Object() == nullptr) continue;
      engine::Tweens::Scale(*element->Object(), 0.0f, CLEAR_SHRINK_TIME)
          .SetDelay(rowDelay * static_cast<float>(y))
          .SetEase(engine::Ease::OutSine);
    }
  }
  // The elements to take back are the ones on the board now. Should a new grid be set up before
  // the second is over (the set-up takes the old nodes back itself), the new board's elements are
  // left alone and only the old chips that are not on it go back.
  auto cleared = std::make_shared<Array3D<GridElement*>>(_grid);
  // The call is registered under this board, so OnDestroy cancels it together with the board's
  // other waits, and OnComplete then does not run.
  engine::TweenEngine::Instance().DelayedCall(
      CLEAR_TOTAL_TIME,
      [this, cleared, OnComplete = std::move(OnComplete)] {
        // Compared when the call fires, not when it was planned, since a new set-up can happen at
        // any moment in between.
        const bool sameGrid = SameNodeLayer(*cleared, _grid);
        std::vector<GridElement*> onBoard;
        if (!sameGrid) {
          for (int x = 0; x < _grid.Width(); ++x) {
            for (int y = 0; y < _grid.Height(); ++y) {
              for (int layer : {CHIP_INDEX, OVERLAP_INDEX}) {
                if (GridElement* e = _grid(x, y, layer)) onBoard.push_back(e);
              }
            }
          }
        }
        for (int x = 0; x < cleared->Width(); ++x) {
          for (int y = 0; y < cleared->Height(); ++y) {
            for (int layer : {NODE_INDEX, CHIP_INDEX, OVERLAP_INDEX}) {
              GridElement* element = (*cleared)(x, y, layer);
              if (element == nullptr) continue;
              if (!sameGrid &&
                  (layer == NODE_INDEX || std::find(onBoard.begin(), onBoard.end(), element) != onBoard.end())) {
                continue;
              }
              RawDespawnElement(element);
              // Nothing that went back to a pool stays named by the grid: the board between
              // games (after Home the main menu's dump) is empty, not the last game's chips.
              if (sameGrid) _grid(x, y, layer) = nullptr;
            }
          }
        }
        // Runs after the old elements are back in their pools and their cells are empty, so the
        // callback can set up the next board straight away.
        if (OnComplete) OnComplete();
      },
      this);
}

}  // namespace game
