#include "board/Table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "board/BoardMotion.h"
#include "board/Unique.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Current.h"
#include "platform/tween/TweenEngine.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

Table::Table() : _gp(std::make_unique<game::GroupManager>()) {}

Table::~Table() = default;

// ---------------------------------------------------------------------------------------------
// Lifecycle and storage

void Table::Init() {
  // The manager made with the board stays the same object, so subscriptions to it survive.
  _gp->groups.clear();
  _mergeParticlesPool = PoolOld<engine::SceneObject>(
      [this]() -> engine::SceneObject* {
        engine::SceneObject* effect = mergeEffectTemplate ? mergeEffectTemplate() : nullptr;
        if (effect != nullptr) effect->SetActive(false);
        return effect;
      },
      mergeEffectTemplate ? 20 : 0);
  if (highlightTemplate && _highlightInstance == nullptr) {
    _highlightInstance = highlightTemplate();
    if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  }
}

void Table::SetupTable() {
  // The immediate clear leaves the previous grid's nodes in place; they go back to the pool
  // here so each game reuses them instead of leaving 48 more behind.
  if (_gesc != nullptr) {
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

void Table::StartNewGame(const TableStartSettings& startData) {
  _endOfTurnQueued = false;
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
  const float s = _nodeSpacing;
  // The added term is half the spacing in world units, not half a cell.
  return {static_cast<int>(std::floor(worldPosition.x / s + s * 0.5f)),
          static_cast<int>(std::floor(worldPosition.y / s + s * 0.5f))};
}

bool Table::IsInBounds(Vec2 targetPos) const {
  const Vector2Int cell = WorldToGridPosition(targetPos);
  return cell.x >= 0 && cell.x < Width && cell.y >= 0 && cell.y < Height;
}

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
  RawCleanIndex(element);
  element->SetActive(false);
  RawDespawnElement(element);
}

void Table::CleanDespawn(Vector2Int gridPos) {
  GridElement*& entry = _grid(gridPos.x, gridPos.y, CHIP_INDEX);
  if (entry == nullptr) return;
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

Vector2Int Table::GetGridIndex(const GridElement* gridElement) const {
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      if (_grid(x, y, CHIP_INDEX) == gridElement) return {x, y};
    }
  }
  return {0, 0};
}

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
}

void Table::FocusOnIndex(const std::string& layerName, Vector2Int index) {
  if (!_grid.Contains(index.x, index.y)) return;
  if (GridElement* e = _grid(index.x, index.y, CHIP_INDEX)) e->MoveToLayerRecursively(layerName);
}

// ---------------------------------------------------------------------------------------------
// Selection and dragging

bool Table::TrySelect(GridElement* element) {
  if (element == nullptr) return false;
  if (!inputEnabled || !_selectedElements.empty() || _recursiveDropdownActive) return false;
  const Vector2Int cell = WorldToGridPosition(element->Position());
  if (!InputAllowedAt(cell.x, cell.y)) return false;

  ElementsGroup* group = nullptr;
  if (_gp->GridElementIsPartOfGroup(element, group)) {
    _selectedElements = group->GetElements();
  } else {
    _selectedElements.push_back(element);
  }

  if (_highlightInstance != nullptr) {
    _highlightInstance->SetActive(true);
    _highlightInstance->SetPosition(_selectedElements.front()->Position());
  }

  --currentActionsPerTurn;
  UpdateCurrentActionCount.Invoke(currentActionsPerTurn);
  GridElementSelect.Invoke(this, element);
  return true;
}

void Table::MoveSelected(Vec2 offset, Vec2 targetPosition) {
  const int startColumn =
      _selectedElements.empty() ? 0 : WorldToGridPosition(_selectedElements.front()->Position()).x;

  const Vec2 step = ClampSelectedElementsFromIntersection(offset, targetPosition);

  for (GridElement* e : _selectedElements) TakeOutOfCell(e);
  for (GridElement* e : _selectedElements) {
    Vec3 p = e->Position();
    e->SetPosition(Vec3(p.x + step.x, p.y + step.y, p.z));
  }

  bool enteredOverlap = false;
  for (GridElement* e : _selectedElements) {
    Vector2Int cell = WorldToGridPosition(e->Position());
    if (!_grid.Contains(cell.x, cell.y)) {
      // The clamp keeps selections on the board; should a step ever leave it, keep the element
      // in the nearest cell so that it is never lost from the grid.
      engine::Log::ErrorF("Selection left the board at {0}", cell.ToString());
      cell.x = std::clamp(cell.x, 0, Width - 1);
      cell.y = std::clamp(cell.y, 0, Height - 1);
    }
    GridElement*& occupant = _grid(cell.x, cell.y, CHIP_INDEX);
    if (occupant == nullptr || occupant == e) {
      occupant = e;
    } else {
      _grid(cell.x, cell.y, OVERLAP_INDEX) = e;
      enteredOverlap = true;
    }
  }
  if (enteredOverlap) DeselectCurrent();

  if (enableDropdownOnXOffset && !_selectedElements.empty()) {
    const int column = WorldToGridPosition(_selectedElements.front()->Position()).x;
    if (column != startColumn) {
      if (_recursiveDropdownActive) {
        _queueRecursiveDropdown = true;
      } else {
        DropdownAndMerge(MergeSource::Auto);
      }
    }
  }

  if (!_selectedElements.empty() && _highlightInstance != nullptr) {
    _highlightInstance->SetPosition(_selectedElements.front()->Position());
  }
}

namespace {

// Gives a when v < a, otherwise b when v > b, otherwise v (in this order, also when a > b).
float ClampOrdered(float v, float a, float b) {
  if (v < a) return a;
  if (v > b) return b;
  return v;
}

}  // namespace

Vec2 Table::ClampSelectedElementsFromIntersection(Vec2 rawOffset, Vec2 targetPosition) {
  rawOffset.x = ClampOrdered(rawOffset.x, -_extents.x, _extents.x);
  rawOffset.y = ClampOrdered(rawOffset.y, -_extents.y, _extents.y);

  const Vec2 moved = _previousTargetPosition - targetPosition;
  const bool tryJump = enableCornerSnap && (moved.x * moved.x + moved.y * moved.y) > 0.04f;

  GridElementOffsetData data(rawOffset, _selectedElements.size());
  const Vec2 offset = CalculateOffset(rawOffset, data);

  if (tryJump) {
    const Vec2 jump = CalculateMidpointJump(offset, data);
    _previousTargetPosition = targetPosition;
    const bool onBoard = std::all_of(_selectedElements.begin(), _selectedElements.end(), [&](GridElement* e) {
      return IsInBounds(e->Position().XY() + jump);
    });
    if (onBoard) return jump;
  }
  return offset;
}

Vec2 Table::CalculateOffset(Vec2 offset, GridElementOffsetData& data) {
  const Vec2 R = data.raw;
  const Vec2 e = _extents;
  const Vec2 h = _extents / 2.0f;
  float ox = offset.x;
  float oy = offset.y;
  Node* n = nullptr;

  for (std::size_t i = 0; i < _selectedElements.size(); ++i) {
    GridElement* element = _selectedElements[i];
    const Vec2 P = element->Position().XY();

    // A blocked left edge: stop the selection at the obstacle's right side.
    auto clampLeft = [&](Vec2 probe) {
      if (!IsInBounds(probe)) {
        ox = 0.0f;
        return false;
      }
      if (R.x < 0.0f && IsOverOccupiedNode(element, probe, n)) {
        const Vec3 np = n != nullptr ? n->Position() : GridToWorldPosition(WorldToGridPosition(probe));
        ox = ClampOrdered(ox, np.x + e.x - 0.98f * (P.x - h.x), 0.0f);
        ox = ClampOrdered(ox, R.x, 0.0f);
        return true;
      }
      return false;
    };
    auto clampRight = [&](Vec2 probe) {
      if (!IsInBounds(probe)) {
        ox = 0.0f;
        return false;
      }
      if (R.x > 0.0f && IsOverOccupiedNode(element, probe, n)) {
        const Vec3 np = n != nullptr ? n->Position() : GridToWorldPosition(WorldToGridPosition(probe));
        ox = ClampOrdered(ox, 0.0f, np.x - e.x - 1.02f * (P.x + h.x));
        ox = ClampOrdered(ox, 0.0f, R.x);
        return true;
      }
      return false;
    };
    auto clampUp = [&](Vec2 probe) {
      if (!IsInBounds(probe)) {
        oy = 0.0f;
        return false;
      }
      if (R.y > 0.0f && IsOverOccupiedNode(element, probe, n)) {
        const Vec3 np = n != nullptr ? n->Position() : GridToWorldPosition(WorldToGridPosition(probe));
        oy = ClampOrdered(oy, 0.0f, np.y - e.y - 1.02f * (P.y + h.y));
        oy = ClampOrdered(oy, 0.0f, R.y);
        return true;
      }
      return false;
    };
    auto clampDown = [&](Vec2 probe) {
      if (!IsInBounds(probe)) {
        oy = 0.0f;
        return false;
      }
      if (R.y < 0.0f && IsOverOccupiedNode(element, probe, n)) {
        const Vec3 np = n != nullptr ? n->Position() : GridToWorldPosition(WorldToGridPosition(probe));
        oy = ClampOrdered(oy, np.y + e.y - 0.98f * (P.y - h.y), 0.0f);
        oy = ClampOrdered(oy, R.y, 0.0f);
        return true;
      }
      return false;
    };

    if (clampLeft(Vec2(P.x + R.x - h.x, P.y + h.y))) data.topLeft[i].xOverlap = ox >= -0.001f;
    if (clampUp(Vec2(P.x - h.x, P.y + R.y + h.y))) data.topLeft[i].yOverlap = oy <= 0.001f;
    if (clampRight(Vec2(P.x + R.x + h.x, P.y + h.y))) data.topRight[i].xOverlap = ox <= 0.001f;
    if (clampUp(Vec2(P.x + h.x, P.y + R.y + h.y))) data.topRight[i].yOverlap = oy <= 0.001f;
    if (clampRight(Vec2(P.x + R.x + h.x, P.y - h.y))) data.bottomRight[i].xOverlap = ox <= 0.001f;
    if (clampDown(Vec2(P.x + h.x, P.y + R.y - h.y))) data.bottomRight[i].yOverlap = oy >= -0.001f;
    if (clampLeft(Vec2(P.x + R.x - h.x, P.y - h.y))) data.bottomLeft[i].xOverlap = ox >= -0.001f;
    if (clampDown(Vec2(P.x - h.x, P.y + R.y - h.y))) data.bottomLeft[i].yOverlap = oy >= -0.001f;
  }
  return {ox, oy};
}

namespace {

// Snapping towards corner A of a leading edge: no entry has A and B both blocked, and some entry
// has B blocked with A free.
bool CanSnapTowards(const std::vector<Table::CornerOverlap>& a, bool Table::CornerOverlap::*flagA,
                    const std::vector<Table::CornerOverlap>& b, bool Table::CornerOverlap::*flagB) {
  bool some = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool blockedA = a[i].*flagA;
    const bool blockedB = b[i].*flagB;
    if (blockedA && blockedB) return false;
    if (blockedB && !blockedA) some = true;
  }
  return some;
}

}  // namespace

using CO = Table::CornerOverlap;

bool Table::GridElementOffsetData::CanSnapRightUp() const {
  return CanSnapTowards(topRight, &CO::xOverlap, bottomRight, &CO::xOverlap);
}
bool Table::GridElementOffsetData::CanSnapRightDown() const {
  return CanSnapTowards(bottomRight, &CO::xOverlap, topRight, &CO::xOverlap);
}
bool Table::GridElementOffsetData::CanSnapLeftUp() const {
  return CanSnapTowards(topLeft, &CO::xOverlap, bottomLeft, &CO::xOverlap);
}
bool Table::GridElementOffsetData::CanSnapLeftDown() const {
  return CanSnapTowards(bottomLeft, &CO::xOverlap, topLeft, &CO::xOverlap);
}
bool Table::GridElementOffsetData::CanSnapUpLeft() const {
  return CanSnapTowards(topLeft, &CO::yOverlap, topRight, &CO::yOverlap);
}
bool Table::GridElementOffsetData::CanSnapUpRight() const {
  return CanSnapTowards(topRight, &CO::yOverlap, topLeft, &CO::yOverlap);
}
bool Table::GridElementOffsetData::CanSnapDownLeft() const {
  return CanSnapTowards(bottomLeft, &CO::yOverlap, bottomRight, &CO::yOverlap);
}
bool Table::GridElementOffsetData::CanSnapDownRight() const {
  return CanSnapTowards(bottomRight, &CO::yOverlap, bottomLeft, &CO::yOverlap);
}

Vec2 Table::CalculateMidpointJump(Vec2 offset, const GridElementOffsetData& data) {
  const Vec2 R = data.raw;
  if (R.x > 0 && R.y > 0 && data.CanSnapRightUp()) return ConvertDragToJumpForce(offset, {0.5f, 0.5f});
  if (R.x > 0 && R.y < 0 && data.CanSnapRightDown()) return ConvertDragToJumpForce(offset, {0.5f, -0.5f});
  if (R.x < 0 && R.y > 0 && data.CanSnapLeftUp()) return ConvertDragToJumpForce(offset, {-0.5f, 0.5f});
  if (R.x < 0 && R.y < 0 && data.CanSnapLeftDown()) return ConvertDragToJumpForce(offset, {-0.5f, -0.5f});
  if (R.x < 0 && R.y < 0 && data.CanSnapDownLeft()) return ConvertDragToJumpForce(offset, {-0.5f, -0.5f});
  if (R.x > 0 && R.y < 0 && data.CanSnapDownRight()) return ConvertDragToJumpForce(offset, {0.5f, -0.5f});
  if (R.x < 0 && R.y > 0 && data.CanSnapUpLeft()) return ConvertDragToJumpForce(offset, {-0.5f, 0.5f});
  if (R.x > 0 && R.y > 0 && data.CanSnapUpRight()) return ConvertDragToJumpForce(offset, {0.5f, 0.5f});
  return offset;
}

Vec2 Table::ConvertDragToJumpForce(Vec2 offset, Vec2 jump) {
  for (GridElement* e : _selectedElements) {
    const Vec2 target = e->Position().XY() + jump;
    Node* node = nullptr;
    if (!IsInBounds(target) || IsOverOccupiedNode(e, target, node)) return offset;
  }
  return jump;
}

bool Table::DeselectCurrent() {
  if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  for (GridElement* e : _selectedElements) SnapChipToGrid(e);
  _selectedElements.clear();

  if (_recursiveDropdownActive) {
    // The running settling makes one more pass and picks up whatever this pass leaves.
    _queueRecursiveDropdown = true;
    MergeOverlapsOnTable(MergeSource::Manual, [this](OverlapsMergeDataResult& result) {
      ProcessOverlapMerges(0, std::make_shared<OverlapsMergeDataResult>(std::move(result)), nullptr);
    });
  } else {
    MergeOverlapsOnTable(MergeSource::Manual, [this](OverlapsMergeDataResult& result) {
      auto shared = std::make_shared<OverlapsMergeDataResult>(std::move(result));
      ProcessOverlapMerges(0, shared, [this, shared] { ProcessRecursiveConditions(DropdownData(), *shared); });
    });
  }
  return true;
}

void Table::SnapChipToGrid(GridElement* target) {
  if (target == nullptr) return;
  target->SetPosition(GridToWorldPosition(WorldToGridPosition(target->Position())));
  if (!_selectedElements.empty()) {
    ElementsGroup* group = nullptr;
    if (_gp->GridElementIsPartOfGroup(_selectedElements.front(), group)) group->RecalculateConnectorPosition();
  }
}

bool Table::CanMerge(const GridElement* source, const GridElement* destination) const {
  if (source == nullptr || destination == nullptr) return false;
  if (source->IsChip() && destination->IsChip()) {
    if (source->AsChip()->number == destination->AsChip()->number) return true;
    return mergeNumbersUnconditional;
  }
  if (source->IsStar() && destination->IsStar()) return true;
  if (source->IsUnique() && destination->IsUnique()) {
    if (source->IsInfinity() && destination->IsInfinity()) return true;
    return Unique::CanMatch(nullptr, nullptr);
  }
  return false;
}

bool Table::IsOverOccupiedNode(const GridElement* source, Vec2 targetPos, Node*& overlapedNode) const {
  const Vector2Int cell = WorldToGridPosition(targetPos);
  overlapedNode = static_cast<Node*>(_grid(cell.x, cell.y, NODE_INDEX));
  const GridElement* occupant = _grid(cell.x, cell.y, CHIP_INDEX);
  if (occupant == nullptr || occupant == source) return false;
  if (std::find(_selectedElements.begin(), _selectedElements.end(), occupant) != _selectedElements.end()) return false;
  if (CanMerge(source, occupant)) return false;
  return true;
}

void Table::LimitInput(int tX, int tY) {
  _inputGrid.Fill(false);
  if (_inputGrid.Contains(tX, tY)) _inputGrid(tX, tY) = true;
}

void Table::UnlimitInput() { _inputGrid.Fill(true); }

void Table::RemoveFromSelection(GridElement* element) { std::erase(_selectedElements, element); }

// ---------------------------------------------------------------------------------------------
// Merges and settling

void Table::MergeOverlapsOnTable(MergeSource mergeSource,
                                 const std::function<void(OverlapsMergeDataResult&)>& OnMergeComplete) {
  OverlapsMergeDataResult result;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      GridElement* overlap = _grid(x, y, OVERLAP_INDEX);
      if (overlap == nullptr) continue;
      GridElement* base = _grid(x, y, CHIP_INDEX);
      if (base != nullptr) {
        MergeElements(mergeSource, base, overlap, result);
      } else {
        _grid(x, y, CHIP_INDEX) = overlap;
        _grid(x, y, OVERLAP_INDEX) = nullptr;
      }
    }
  }
  if (OnMergeComplete) OnMergeComplete(result);
}

void Table::MergeElements(MergeSource mergeSource, GridElement* baseElement, GridElement* overlapElement,
                          OverlapsMergeDataResult& passMergeData) {
  if (_gesc != nullptr) {
    try {
      _gesc->MergeElements(*this, baseElement, overlapElement, passMergeData, mergeSource);
    } catch (const std::exception& error) {
      // A merge that fails ends there; the board stays whole: the arrival leaves the overlap
      // layer and goes back to its pool, and the settling goes on.
      engine::Log::Error(std::string("The merge failed: ") + error.what());
      for (int x = 0; x < _grid.Width(); ++x) {
        for (int y = 0; y < _grid.Height(); ++y) {
          if (_grid(x, y, OVERLAP_INDEX) != overlapElement) continue;
          _grid(x, y, OVERLAP_INDEX) = nullptr;
          _gp->TryRemoveConnection(overlapElement);
          RawDespawnElement(overlapElement);
        }
      }
      return;
    }
  } else {
    engine::Log::Error("No grid element processor to merge " + overlapElement->Name());
  }
  ShowMergeEffect(baseElement);
  OnMergeOccurence();
}

void Table::ShowMergeEffect(GridElement* at) {
  if (!mergeEffectTemplate) return;
  engine::SceneObject* effect = _mergeParticlesPool.Fetch();
  if (effect == nullptr) return;
  effect->SetActive(true);
  effect->SetPosition(at->Position());
  effect->SetRotation(at->Rotation());
  motion::After(
      3.0f,
      [this, effect] {
        effect->SetActive(false);
        _mergeParticlesPool.Push(effect);
      },
      this);
}

void Table::ProcessOverlapMerges(std::size_t index, std::shared_ptr<OverlapsMergeDataResult> mergeData,
                                 std::function<void()> OnComplete) {
  // Entries whose origin holds nothing, or that nobody takes over, are passed by, so that the
  // settling always comes to its end.
  while (index < mergeData->numberMerges.size()) {
    const Vector2Int origin = mergeData->numberMerges[index].origin;
    GridElement* chip = _grid.Contains(origin.x, origin.y) ? _grid(origin.x, origin.y, CHIP_INDEX) : nullptr;
    if (chip != nullptr && InterventOverlapMerge.HasSubscribers()) {
      auto released = std::make_shared<bool>(false);
      std::function<void()> OnRelease = [this, index, mergeData, OnComplete, released] {
        if (*released) {
          engine::Log::Warning("A merge hand-over was released twice");
          return;
        }
        *released = true;
        ProcessOverlapMerges(index + 1, mergeData, OnComplete);
      };
      InterventOverlapMerge.Invoke(this, chip, OnRelease);
      return;
    }
    ++index;
  }
  if (OnComplete) OnComplete();
}

void Table::DropdownAndMerge(MergeSource mergeSource) {
  if (_playStopped) return;
  engine::Log::Info("DropdownAndMerge");
  _recursiveDropdownActive = true;
  if (_gesc == nullptr) {
    engine::Log::Error("No grid element processor to settle the board");
    _recursiveDropdownActive = false;
    return;
  }
  auto data = std::make_shared<DropdownData>(_gesc->CollectDropdownData(*this));
  AnimateDropdowns(*data, [this, data, mergeSource] {
    MergeOverlapsOnTable(mergeSource, [this, data](OverlapsMergeDataResult& result) {
      auto shared = std::make_shared<OverlapsMergeDataResult>(std::move(result));
      ProcessOverlapMerges(0, shared, [this, data, shared] { ProcessRecursiveConditions(*data, *shared); });
    });
  });
}

void Table::LateUpdate(float /*dt*/) { _gp->RecalculatePositions(); }

void Table::OnDestroy() {
  // Pending waits of this board must never call back into a board that is gone.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    tweens->Kill(this);
    tweens->Kill(&_settleSteps);
  }
}

void Table::StopPlay() {
  _playStopped = true;
  inputEnabled = false;
  _recursiveDropdownActive = false;
  _queueRecursiveDropdown = false;
  _endOfTurnQueued = false;
  isDirty = false;
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(&_settleSteps);
  for (GridElement* element : _selectedElements) element->Release();
  _selectedElements.clear();
  if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      if (GridElement* overlap = _grid(x, y, OVERLAP_INDEX)) {
        _grid(x, y, OVERLAP_INDEX) = nullptr;
        _gp->TryRemoveConnection(overlap);
        if (overlap->Object() != nullptr) engine::KillTweens(overlap->Object());
        RawDespawnElement(overlap);
      }
      GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr || element->Object() == nullptr) continue;
      // A fall or a push cut short would leave the element between cells (and a pooled element
      // would go on moving in its next game).
      engine::KillTweens(element->Object());
      element->SetPosition(GridToWorldPosition(x, y));
      element->Object()->SetLocalScale(Vec3(1.0f, 1.0f, 1.0f));
    }
  }
}

void Table::PlayJelly(GridElement* element) { motion::PlayFallSquash(element->Object()); }

void Table::AnimateDropdowns(const DropdownData& dropdownData, std::function<void()> OnComplete) {
  const auto& entries = dropdownData.entries;
  if (_playJellyAnimation) {
    for (int x = 0; x < entries.Width(); ++x) {
      for (int y = 0; y < entries.Height(); ++y) {
        const auto& entry = entries(x, y);
        if (entry && entry->distance > 0 && _grid(x, y, CHIP_INDEX) != nullptr) PlayJelly(_grid(x, y, CHIP_INDEX));
      }
    }
  }

  for (int x = 0; x < entries.Width() && x < Width; ++x) {
    for (int y = 0; y < entries.Height() && y < Height; ++y) {
      const auto& entry = entries(x, y);
      if (!entry || entry->distance <= 0) continue;
      const int d = entry->distance;
      const int t = y - d;
      GridElement* element = _grid(x, y, CHIP_INDEX);
      if (element == nullptr) continue;
      if (t < 0) {
        engine::Log::ErrorF("Fall below the board from {0} by {1}", Vector2Int(x, y).ToString(), d);
        continue;
      }
      if (_grid(x, t, CHIP_INDEX) == nullptr) {
        _grid(x, t, CHIP_INDEX) = element;
      } else if (_grid(x, t, OVERLAP_INDEX) == nullptr) {
        _grid(x, t, OVERLAP_INDEX) = element;
      } else {
        engine::Log::ErrorF("Fall target {0} is taken twice", Vector2Int(x, t).ToString());
        continue;
      }
      _grid(x, y, CHIP_INDEX) = nullptr;
      motion::MoveYBy(element->Object(), -_nodeSpacing * static_cast<float>(d), DROPDOWN_TIME);
    }
  }

  if (dropdownData.hasFallingGE) {
    motion::After(0.3f, std::move(OnComplete), &_settleSteps);
  } else if (OnComplete) {
    OnComplete();
  }
}

void Table::ProcessRecursiveConditions(const DropdownData& /*dropdownData*/, const OverlapsMergeDataResult& mergeData) {
  const DropdownData fresh = _gesc != nullptr ? _gesc->CollectDropdownData(*this) : DropdownData();
  if (mergeData.numberMerges.empty() && !fresh.hasFallingGE) {
    if (!_queueRecursiveDropdown) {
      _recursiveDropdownActive = false;
      TryUpdateState();
      RecursiveCheckFinish.Invoke(this);
      isDirty = false;
      return;
    }
    _queueRecursiveDropdown = false;
  }
  isDirty = true;
  DropdownAndMerge(MergeSource::Auto);
}

void Table::QueueEndOfTurn(bool value) {
  if (_playStopped) return;
  _endOfTurnQueued = value;
  TryUpdateState();
}

void Table::TryUpdateState() {
  if (_playStopped) return;
  if (!inputEnabled || !_selectedElements.empty() || _recursiveDropdownActive) return;
  if (!_endOfTurnQueued && NumberPairsExists()) return;

  inputEnabled = false;
  if (CanSpawnRows(1)) {
    RowsSpawnStart.Invoke(this);
    motion::After(
        0.2f,
        [this] {
          SpawnRows(1);
          motion::After(
              0.4f,
              [this] {
                currentActionsPerTurn = maxActionsPerTurn;
                UpdateCurrentActionCount.Invoke(currentActionsPerTurn);
                _endOfTurnQueued = false;
                inputEnabled = true;
                RowSpawnFinish.Invoke(this);
                DropdownAndMerge(MergeSource::Auto);
              },
              &_settleSteps);
        },
        &_settleSteps);
  } else {
    GameOverConditionMet.Invoke(this);
  }
}

bool Table::NumberPairsExists() const {
  // Numbers 0 to 100 are counted on the stack; a game whose goal lies above 100 gets a table
  // as large as its highest number.
  std::array<unsigned char, 101> small{};
  std::vector<unsigned char> large;
  for (int x = 0; x < _grid.Width(); ++x) {
    for (int y = 0; y < _grid.Height(); ++y) {
      const GridElement* e = _grid(x, y, CHIP_INDEX);
      if (e == nullptr || !e->IsChip()) continue;
      const int number = e->AsChip()->number;
      if (number < 0) continue;
      unsigned char* counter = nullptr;
      if (number <= 100) {
        counter = &small[static_cast<std::size_t>(number)];
      } else {
        if (large.size() <= static_cast<std::size_t>(number - 101)) large.resize(static_cast<std::size_t>(number - 100), 0);
        counter = &large[static_cast<std::size_t>(number - 101)];
      }
      if (++*counter >= 2) return true;
    }
  }
  return false;
}

void Table::GrabCoinAtPosition(Vec3 pos, int coins) { CoinGrabbed.Invoke(this, pos, coins); }

// ---------------------------------------------------------------------------------------------
// Rows

bool Table::CanSpawnRows(int rowsNumber) const {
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
      motion::MoveYBy(element->Object(), _nodeSpacing * static_cast<float>(rowsToSpawn), 0.32f);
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
      element->PlaySpawnAnimation(SPAWN_TIME, static_cast<float>(y) * 0.4f / static_cast<float>(Height));
    }
  }

  const int maxGroups = MaxGroupsCount ? MaxGroupsCount() : 0;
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
