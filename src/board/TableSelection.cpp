/*
 * Turns a drag into moves on the grid. A pick-up takes one element or its whole group, each drag
 * step is shortened so that no held element enters a cell it cannot merge into, and the cells are
 * then rewritten to match the new positions. A step caught on one corner of an obstacle can be
 * replaced by a diagonal jump past it. Arriving on a chip that can be merged ends the drag and
 * starts the merging. The selection list and the list of scales from before the lift run in
 * parallel, so a lift must be undone before the selection is cleared.
 */
#include "board/Table.h"

#include <algorithm>

#include "board/MergeRule.h"
#include "board/Unique.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// ---------------------------------------------------------------------------------------------
// Selection and dragging

bool Table::TrySelect(GridElement* element) {
  if (element == nullptr) return false;
  // Nothing can be picked up while another selection is held or while the board is settling, since
  // both rewrite the same cells.
  if (!inputEnabled || !_selectedElements.empty() || _recursiveDropdownActive) return false;
  const Vector2Int cell = WorldToGridPosition(element->Position());
  if (!InputAllowedAt(cell.x, cell.y)) return false;

  ElementsGroup* group = nullptr;
  // A grouped element brings its whole group along, and the front of that list then stands for the
  // selection in the highlight and the column checks.
  if (_gp->GridElementIsPartOfGroup(element, group)) {
    _selectedElements = group->GetElements();
  } else {
    _selectedElements.push_back(element);
  }

  if (_highlightInstance != nullptr) {
    _highlightInstance->SetActive(true);
    _highlightInstance->SetPosition(_selectedElements.front()->Position());
  }
  LiftSelection(true);

  // The action is charged on picking up, so an element put back where it was still costs one.
  --currentActionsPerTurn;
  UpdateCurrentActionCount.Invoke(currentActionsPerTurn);
  GridElementSelect.Invoke(this, element);
  return true;
}

// Moves the selection by one clamped step and books every element into the cell it is now over.
// The starting column is read first, because the positions change below.
void Table::MoveSelected(Vec2 offset, Vec2 targetPosition) {
  const int startColumn = _selectedElements.empty() ? 0 : WorldToGridPosition(_selectedElements.front()->Position()).x;

  const Vec2 step = ClampSelectedElementsFromIntersection(offset, targetPosition);

  // All held elements leave their cells before any is booked in again. With a pair in columns 2
  // and 3 moving right, the first would otherwise find its partner still in column 3 and be put in
  // the overlap layer.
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
      // The clamp does not stop a held element at a chip it can merge with, so it arrives here and
      // waits in the overlap layer for the merge.
      _grid(cell.x, cell.y, OVERLAP_INDEX) = e;
      enteredOverlap = true;
    }
  }
  // Done after the loop because it clears the list the loop walks, and because every element needs
  // its cell before the merging starts. The selection is then empty, so the steps below are passed
  // by.
  if (enteredOverlap) DeselectCurrent();

  if (enableDropdownOnXOffset && !_selectedElements.empty()) {
    const int column = WorldToGridPosition(_selectedElements.front()->Position()).x;
    // Crossing into another column can leave gaps behind, so the board settles while the element
    // is still held. A settling already under way is asked for one more pass instead of being
    // started twice.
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
  // The bounds worked out from obstacles can be the wrong way round, which std::clamp does not
  // allow. With v = -0.2, a = 0.1 and b = 0 this gives 0.1, and the callers' second clamp brings
  // that back to 0.
  if (v < a) return a;
  if (v > b) return b;
  return v;
}

}  // namespace

// Gives the step the selection may really take: the drag cut short at obstacles, or a diagonal
// jump when the pointer has gone far enough and a corner is in the way.
Vec2 Table::ClampSelectedElementsFromIntersection(Vec2 rawOffset, Vec2 targetPosition) {
  rawOffset.x = ClampOrdered(rawOffset.x, -_extents.x, _extents.x);
  rawOffset.y = ClampOrdered(rawOffset.y, -_extents.y, _extents.y);

  const Vec2 moved = _previousTargetPosition - targetPosition;
  // 0.04 is a distance of 0.2 squared. The previous target moves on below only when a jump is
  // tried, so a slow drag adds up over several calls: a total of (0.15, 0.15) gives 0.045 and
  // passes.
  const bool tryJump = enableCornerSnap && (moved.x * moved.x + moved.y * moved.y) > 0.04f;

  GridElementOffsetData data(rawOffset, _selectedElements.size());
  // This call also fills the corner flags in data, which the jump below reads, so the two cannot
  // change places.
  const Vec2 offset = CalculateOffset(rawOffset, data);

  if (tryJump) {
    const Vec2 jump = CalculateMidpointJump(offset, data);
    _previousTargetPosition = targetPosition;
    // A single element that would leave the board rejects the jump for the whole selection.
    const bool onBoard = std::all_of(_selectedElements.begin(), _selectedElements.end(),
                                     [&](GridElement* e) { return IsInBounds(e->Position().XY() + jump); });
    if (onBoard) return jump;
  }
  return offset;
}

// Narrows one shared step over all held elements, so a group moves as one piece by the shortest
// distance any member allows. The corners found blocked are noted in data.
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
      // The board's edge stops the axis but reports no overlap, so an edge does not set off a
      // corner snap.
      if (!IsInBounds(probe)) {
        ox = 0.0f;
        return false;
      }
      if (R.x < 0.0f && IsOverOccupiedNode(element, probe, n)) {
        // IsOverOccupiedNode has just set n for the probed cell; a cell without a node falls back
        // to its computed centre.
        const Vec3 np = n != nullptr ? n->Position() : GridToWorldPosition(WorldToGridPosition(probe));
        ox = ClampOrdered(ox, np.x + e.x - 0.98f * (P.x - h.x), 0.0f);
        // Keeps the result between the raw step and zero, so an obstacle can shorten a move but
        // not turn it round or lengthen it.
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

    // Sideways probes are shifted by the raw x alone and vertical ones by the raw y alone, so a
    // selection blocked on one axis can still slide along the other. A corner is flagged only when
    // it is blocked and hardly any step is left: a step cut to -0.1 is not flagged, one cut to 0
    // is.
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
    // One element blocked at both corners faces a full obstacle, and that rules out the snap for
    // the whole selection. An empty selection cannot snap either.
    if (blockedA && blockedB) return false;
    if (blockedB && !blockedA) some = true;
  }
  return some;
}

}  // namespace

using CO = Table::CornerOverlap;

// Moving right with the lower corner caught and the upper one free means that a shift up clears
// the obstacle. The other horizontal checks are mirror images of this one.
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
// The vertical checks compare the left and right corners of the leading edge by their y flags:
// caught at the top right and free at the top left, the way past is to the left.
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

// The direction comes from the raw drag, because the clamped offset may already be zero on the
// blocked axis. Each diagonal is tried for a caught side edge and for a caught top or bottom edge,
// and both lead to the same jump. A straight drag, with either part zero, keeps its offset.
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

// The jump is all or nothing: every held element must land on the board in a cell that is free or
// can be merged into, otherwise the plain offset is kept. This holds a group in shape.
Vec2 Table::ConvertDragToJumpForce(Vec2 offset, Vec2 jump) {
  for (GridElement* e : _selectedElements) {
    const Vec2 target = e->Position().XY() + jump;
    Node* node = nullptr;
    if (!IsInBounds(target) || IsOverOccupiedNode(e, target, node)) return offset;
  }
  return jump;
}

namespace {

// Moves every sprite and text of an element (its rim, body, number, badge) up or down in the
// board's drawing order, so a held chip is drawn over its neighbours.
void ShiftDrawingOrder(engine::SceneObject* object, int delta) {
  if (object == nullptr) return;
  if (auto* sprite = object->GetComponent<engine::SpriteRenderer>())
    sprite->SetSortingOrder(sprite->SortingOrder() + delta);
  if (auto* text = object->GetComponent<engine::TextLabel>()) text->SetSortingOrder(text->SortingOrder() + delta);
  // Children get the same relative shift, so the parts keep their order among themselves and the
  // opposite delta undoes it exactly.
  for (engine::SceneObject* child : object->Children()) ShiftDrawingOrder(child, delta);
}

}  // namespace

// Lifting records each element's scale at the same index as in the selection, and lowering reads
// it back. Lifting twice in a row would record the enlarged scale as the normal one.
void Table::LiftSelection(bool lifted) {
  if (lifted) {
    _liftedFromScale.clear();
    for (GridElement* e : _selectedElements) {
      const float scale = e->LocalScale().x;
      _liftedFromScale.push_back(scale);
      e->SetLocalScale(Vec3(scale, scale, scale) * LIFT_SCALE);
      ShiftDrawingOrder(e->Object(), LIFT_ORDER);
    }
    return;
  }
  // The recorded scales are used up by the first lowering, so a second one, or one with nothing
  // held, changes nothing.
  for (std::size_t i = 0; i < _selectedElements.size() && i < _liftedFromScale.size(); ++i) {
    const float scale = _liftedFromScale[i];
    _selectedElements[i]->SetLocalScale(Vec3(scale, scale, scale));
    ShiftDrawingOrder(_selectedElements[i]->Object(), -LIFT_ORDER);
  }
  _liftedFromScale.clear();
}

// Puts the selection down: lowered, centred in its cells, released, and then merged with whatever
// it landed on.
bool Table::DeselectCurrent() {
  if (_highlightInstance != nullptr) _highlightInstance->SetActive(false);
  LiftSelection(false);
  // Snapping looks up the selection's group to place its connectors, so the list is cleared only
  // afterwards.
  for (GridElement* e : _selectedElements) SnapChipToGrid(e);
  _selectedElements.clear();

  if (_recursiveDropdownActive) {
    // The running settling makes one more pass and picks up whatever this pass leaves.
    _queueRecursiveDropdown = true;
    // No completion is passed here, because the running settling goes on by itself; a second chain
    // would start a settling next to it.
    MergeOverlapsOnTable(MergeSource::Manual, [this](OverlapsMergeDataResult& result) {
      ProcessOverlapMerges(0, std::make_shared<OverlapsMergeDataResult>(std::move(result)), nullptr);
    });
  } else {
    MergeOverlapsOnTable(MergeSource::Manual, [this](OverlapsMergeDataResult& result) {
      auto shared = std::make_shared<OverlapsMergeDataResult>(std::move(result));
      // The shared result outlives this call, as a hand-over may be released much later. The empty
      // dropdown data does no harm, since the falls are collected afresh there.
      ProcessOverlapMerges(0, shared, [this, shared] { ProcessRecursiveConditions(DropdownData(), *shared); });
    });
  }
  return true;
}

void Table::SnapChipToGrid(GridElement* target) {
  if (target == nullptr) return;
  // Going to the cell and back gives the cell's centre, whatever the position within the cell was.
  target->SetPosition(GridToWorldPosition(WorldToGridPosition(target->Position())));
  if (!_selectedElements.empty()) {
    ElementsGroup* group = nullptr;
    if (_gp->GridElementIsPartOfGroup(_selectedElements.front(), group)) group->RecalculateConnectorPosition();
  }
}

// Chips follow the merge rule unless the unconditional switch is on, and stars merge with stars. A
// mixed pair, such as a star and a chip, does not merge.
bool Table::CanMerge(const GridElement* source, const GridElement* destination) const {
  if (source == nullptr || destination == nullptr) return false;
  if (source->IsChip() && destination->IsChip()) {
    if (merge_rule::NumbersMerge(source->AsChip()->number, destination->AsChip()->number)) return true;
    return mergeNumbersUnconditional;
  }
  if (source->IsStar() && destination->IsStar()) return true;
  if (source->IsUnique() && destination->IsUnique()) {
    if (source->IsInfinity() && destination->IsInfinity()) return true;
    return Unique::CanMatch(nullptr, nullptr);
  }
  return false;
}

// The target must lie on the board, as the grid is read without a check here; callers test
// IsInBounds first. The node is handed out even when the answer is false.
bool Table::IsOverOccupiedNode(const GridElement* source, Vec2 targetPos, Node*& overlapedNode) const {
  const Vector2Int cell = WorldToGridPosition(targetPos);
  overlapedNode = static_cast<Node*>(_grid(cell.x, cell.y, NODE_INDEX));
  const GridElement* occupant = _grid(cell.x, cell.y, CHIP_INDEX);
  if (occupant == nullptr || occupant == source) return false;
  // Members of the held selection do not block one another, since they all move by the same step.
  if (std::find(_selectedElements.begin(), _selectedElements.end(), occupant) != _selectedElements.end()) return false;
  if (CanMerge(source, occupant)) return false;
  return true;
}

// Opens a single cell for input. A target off the board leaves all cells closed until
// UnlimitInput.
void Table::LimitInput(int tX, int tY) {
  _inputGrid.Fill(false);
  if (_inputGrid.Contains(tX, tY)) _inputGrid(tX, tY) = true;
}

void Table::UnlimitInput() { _inputGrid.Fill(true); }

void Table::RemoveFromSelection(GridElement* element) { std::erase(_selectedElements, element); }

}  // namespace game
