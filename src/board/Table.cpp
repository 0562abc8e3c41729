/*
 * Builds the board's grid, places elements in it, takes them out and looks them up. An element's
 * cell is recorded twice, as a pointer in the grid and as its world position; Place writes both,
 * and removal by element turns the position back into a cell to find the pointer. Such a removal
 * must therefore run while the element still stands on its cell. Nodes come from the processor and
 * removed elements go back to it, so it has to be set before SetupTable for the node layer to be
 * filled.
 */
#include "board/Table.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// The group manager exists from construction, so GroupManager() can be used before Init.
Table::Table() : _gp(std::make_unique<game::GroupManager>()) {}

Table::~Table() = default;

// ---------------------------------------------------------------------------------------------
// Lifecycle and storage

void Table::Init() {
  // The manager made with the board stays the same object, so subscriptions to it survive.
  _gp->groups.clear();
  // With no template the pool starts empty and its creator yields null. The template is read at
  // each creation, so one assigned later is picked up when the pool runs dry.
  _mergeParticlesPool = PoolOld<engine::SceneObject>(
      [this]() -> engine::SceneObject* {
        engine::SceneObject* effect = mergeEffectTemplate ? mergeEffectTemplate() : nullptr;
        if (effect != nullptr) effect->SetActive(false);
        return effect;
      },
      mergeEffectTemplate ? 20 : 0);
  // A second Init keeps the existing highlight instead of making another.
  if (highlightTemplate && _highlightInstance == nullptr) {
    _highlightInstance = highlightTemplate();
    if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  }
}

void Table::SetupTable() {
  // The immediate clear leaves the previous grid's nodes in place; they go back to the pool
  // here so each game reuses them instead of leaving 48 more behind.
  if (_gesc != nullptr) {
    // Uses the old grid's own size, because Width and Height are public and may have changed since
    // it was built.
    for (int x = 0; x < _grid.Width(); ++x) {
      for (int y = 0; y < _grid.Height(); ++y) {
        if (GridElement* node = _grid(x, y, NODE_INDEX)) _gesc->ReturnToPool(*this, node);
      }
    }
  }
  _playStopped = false;
  _extents = Vec2(_nodeSpacing * _extentMultiplier, _nodeSpacing * _extentMultiplier);
  _grid = Array3D<GridElement*>(Width, Height, _depth);
  _inputGrid = Array2D<bool>(Width, Height, false);
  for (int x = 0; x < Width; ++x) {
    for (int y = 0; y < Height; ++y) {
      Node* node = _gesc != nullptr ? _gesc->SpawnNode() : nullptr;
      _grid(x, y, NODE_INDEX) = node;
      if (node != nullptr) {
        node->SetPosition(GridToWorldPosition(x, y));
        if (Object() != nullptr) node->Object()->SetParent(Object(), true);
      }
      _inputGrid(x, y) = true;
    }
  }
}

// The data goes into a new object, so anyone still holding the previous game's shared pointer
// keeps its values. SetupTable must precede SpawnRows, which needs the fresh grid, and input opens
// only once the opening rows have been requested.
void Table::StartNewGame(const TableStartSettings& startData) {
  _endOfTurnQueued = false;
  _owedCoins = 0;
  auto data = std::make_shared<TableData>();
  data->mode = startData.startMode;
  data->averageNumber = startData.averageNumber;
  data->score = startData.startScore;
  data->canShowTodaysBestScore = true;
  data->seasonalEventId = startData.seasonalEventId;
  currentTableData = std::move(data);
  SetupTable();
  SpawnRows(OpeningRows(startData.difficulty));
  UpdateMaxActionCount.Invoke(maxActionsPerTurn);
  inputEnabled = true;
}

Vector2Int Table::WorldToGridPosition(Vec2 worldPosition) const {
  // At spacing 1.1, x = 1.1 gives 1 + 0.55 and so cell 1, which begins at x = 0.495. Floor matters
  // below zero: x = -0.7 gives about -0.09, which becomes -1 and is out of bounds, where a plain
  // cast would give cell 0.
  const float s = _nodeSpacing;
  // The added term is half the spacing in world units, not half a cell.
  return {static_cast<int>(std::floor(worldPosition.x / s + s * 0.5f)),
          static_cast<int>(std::floor(worldPosition.y / s + s * 0.5f))};
}

bool Table::IsInBounds(Vec2 targetPos) const {
  const Vector2Int cell = WorldToGridPosition(targetPos);
  return cell.x >= 0 && cell.x < Width && cell.y >= 0 && cell.y < Height;
}

// Clears a slot only if it holds this very element, so one fresh from a pool, whose old position
// may lie over another's cell, removes nothing.
void Table::TakeOutOfCell(GridElement* element) {
  const Vector2Int cell = WorldToGridPosition(element->Position());
  if (!_grid.Contains(cell.x, cell.y)) return;
  if (_grid(cell.x, cell.y, CHIP_INDEX) == element) {
    _grid(cell.x, cell.y, CHIP_INDEX) = nullptr;
  } else if (_grid(cell.x, cell.y, OVERLAP_INDEX) == element) {
    _grid(cell.x, cell.y, OVERLAP_INDEX) = nullptr;
  }
}

void Table::Place(GridElement* gridElement, Vector2Int targetIndex) {
  if (gridElement == nullptr) return;
  // Leaving the old cell first lets an element be put back on its own cell: the chip slot is then
  // empty and takes it again, rather than sending it to the overlap layer. The position must
  // change last, since this step reads it.
  TakeOutOfCell(gridElement);
  GridElement*& occupant = _grid(targetIndex.x, targetIndex.y, CHIP_INDEX);
  if (occupant == nullptr) {
    occupant = gridElement;
  } else {
    _grid(targetIndex.x, targetIndex.y, OVERLAP_INDEX) = gridElement;
  }
  gridElement->SetPosition(GridToWorldPosition(targetIndex));
}

void Table::RawCleanIndex(GridElement* element) {
  if (element == nullptr) return;
  const Vector2Int cell = WorldToGridPosition(element->Position());
  bool found = false;
  if (_grid.Contains(cell.x, cell.y)) {
    if (_grid(cell.x, cell.y, CHIP_INDEX) == element) {
      _grid(cell.x, cell.y, CHIP_INDEX) = nullptr;
      found = true;
    } else if (_grid(cell.x, cell.y, OVERLAP_INDEX) == element) {
      _grid(cell.x, cell.y, OVERLAP_INDEX) = nullptr;
      found = true;
    }
  }
  if (!found) {
    engine::Log::ErrorF("Position mistamch {0} : {1}", element->Name(), cell.ToString());
  }
  // Leaves the group even when the cell lookup failed, so a misplaced element doesn't stay linked.
  _gp->TryRemoveConnection(element);
}

void Table::RawDespawnElement(GridElement* element) {
  if (element == nullptr) return;
  if (_gesc != nullptr) {
    _gesc->ReturnToPool(*this, element);
  } else {
    engine::Log::Error("No grid element processor to take back " + element->Name());
  }
}

void Table::CleanDespawn(GridElement* element) {
  if (element == nullptr) return;
  // Has to come before the return to the pool, while the position still leads to the element's
  // cell.
  RawCleanIndex(element);
  element->SetActive(false);
  RawDespawnElement(element);
}

// Finds the element by cell, not by its position, so it also works on one that is drawn elsewhere.
// The overlap layer of the cell is left alone.
void Table::CleanDespawn(Vector2Int gridPos) {
  GridElement*& entry = _grid(gridPos.x, gridPos.y, CHIP_INDEX);
  if (entry == nullptr) return;
  // entry refers to the grid slot itself, so the pointer is copied before the slot is emptied.
  GridElement* element = entry;
  entry = nullptr;
  _gp->TryRemoveConnection(element);
  RawDespawnElement(element);
}

void Table::CreateDestroyParticle(GridElement* element) {
  if (element == nullptr || !destroyEffectTemplate) return;
  engine::SceneObject* effect = destroyEffectTemplate();
  if (effect == nullptr) return;
  effect->SetPosition(element->Position());
  effect->SetRotation(element->Rotation());
}

// ---------------------------------------------------------------------------------------------
// Lookups

void Table::ForEachGridElement(const std::function<void(GridElement*)>& Do) const {
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      // Each cell is read just before its call, so an element that Do moves to a later cell is
      // visited again.
      if (GridElement* e = _grid(x, y, CHIP_INDEX)) Do(e);
    }
  }
}

GridElement* Table::GetChipById(int id) const {
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      GridElement* e = _grid(x, y, CHIP_INDEX);
      if (e != nullptr && e->id == id) return e;
    }
  }
  return nullptr;
}

// Compares pointers only, so null returns the first empty cell. (0, 0) is also a real cell and
// doesn't by itself prove absence.
Vector2Int Table::GetGridIndex(const GridElement* gridElement) const {
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      if (_grid(x, y, CHIP_INDEX) == gridElement) return {x, y};
    }
  }
  return {0, 0};
}

// Only the row counts: a position left or right of the board still answers true if its row holds a
// chip.
bool Table::IsOverRowWithChip(Vec2 targetPos) const {
  const int row = WorldToGridPosition(targetPos).y;
  if (row < 0 || row >= _grid.Height()) return false;
  for (int x = 0; x < _grid.Width(); ++x) {
    if (_grid(x, row, CHIP_INDEX) != nullptr) return true;
  }
  return false;
}

void Table::MoveAllElementsTo(const std::string& layerName) {
  ForEachGridElement([&layerName](GridElement* e) { e->MoveToLayerRecursively(layerName); });
  // The links between chips go with them (raised over the aim's dim, the links stay in sight).
  for (const auto& group : _gp->groups) {
    for (const auto& connection : group->GetConnections()) {
      if (connection.connector != nullptr) connection.connector->SetLayerRecursively(layerName);
    }
  }
}

void Table::FocusOnIndex(const std::string& layerName, Vector2Int index) {
  if (!_grid.Contains(index.x, index.y)) return;
  if (GridElement* e = _grid(index.x, index.y, CHIP_INDEX)) e->MoveToLayerRecursively(layerName);
}

}  // namespace game
