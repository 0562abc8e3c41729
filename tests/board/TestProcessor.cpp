/*
 * Supplies the board with elements and applies falls and merges to them by simple, repeatable
 * rules. An element comes from the pool of its kind through Fetch and goes back through
 * ReturnToPool, and the two lists of each pool let a test check that none is lost or held twice.
 * CollectDropdownData tells the table how far elements fall. Once one shares a cell with another,
 * MergeElements applies the pair to the base element, recycles the overlapping one, updates the
 * table's data and raises the table's events.
 */
#include "TestProcessor.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/scene/Collider2D.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"

namespace game::testing {

TestProcessor::TestProcessor(engine::Scene& scene, Table& table) : _scene(scene), _table(table) {}

// The element that was returned first is reused first, and create runs only when none is
// available. The scale is reset because a recycled element may keep one from an animation. The
// cast holds only as long as each pool keeps a single kind.
template <typename T>
T* TestProcessor::Fetch(Pool& pool, const std::function<T*()>& create) {
  GridElement* e = nullptr;
  if (!pool.available.empty()) {
    e = pool.available.front();
    pool.available.erase(pool.available.begin());
  } else {
    e = create();
  }
  pool.fetched.push_back(e);
  e->SetLocalScale(engine::Vec3(1.0f, 1.0f, 1.0f));
  e->SetActive(true);
  return static_cast<T*>(e);
}

GridElement* TestProcessor::CreatePlain(GridElement* element, const char* /*name*/) {
  element->Init(&_table);
  element->SetActive(false);
  return element;
}

Chip* TestProcessor::CreateChip() {
  engine::SceneObject* obj = _scene.CreateObject("Chip");
  auto* body = obj->AddComponent<engine::SpriteRenderer>();
  body->SetShape(engine::SpriteShape::RoundedRect);
  body->SetSorting("Default", 3);
  obj->AddComponent<engine::BoxCollider2D>(engine::Vec2(1.0f, 1.0f));
  engine::SceneObject* labelObj = _scene.CreateObject("label", obj);
  auto* label = labelObj->AddComponent<engine::TextLabel>();
  auto* chip = obj->AddComponent<Chip>();
  chip->spriteRenderer = body;
  chip->label = label;
  chip->Init(&_table);
  obj->SetActive(false);
  return chip;
}

Node* TestProcessor::SpawnNode() {
  return Fetch<Node>(_nodes, [this] {
    engine::SceneObject* obj = _scene.CreateObject("Node");
    obj->AddComponent<engine::SpriteRenderer>()->SetSorting("Default", 0);
    return static_cast<Node*>(CreatePlain(obj->AddComponent<Node>(), "Node"));
  });
}

// Takes the current id without raising the counter; SpawnRows raises it once per cell beforehand.
// Chips spawned directly, one after the other, therefore share an id.
Chip* TestProcessor::SpawnNumber(int number) {
  Chip* chip = Fetch<Chip>(_chips, [this] { return CreateChip(); });
  chip->id = Table::GRID_ELEMENT_ID_COUNTER;
  chip->AssignNumber(number);
  chip->MoveToLayerRecursively("Default");
  return chip;
}

Star* TestProcessor::SpawnStar() {
  Star* star = Fetch<Star>(_stars, [this] {
    engine::SceneObject* obj = _scene.CreateObject("Star");
    obj->AddComponent<engine::SpriteRenderer>()->SetSorting("Default", 3);
    obj->AddComponent<engine::BoxCollider2D>(engine::Vec2(1.0f, 1.0f));
    return static_cast<Star*>(CreatePlain(obj->AddComponent<Star>(), "Star"));
  });
  star->id = Table::GRID_ELEMENT_ID_COUNTER;
  return star;
}

Infinity* TestProcessor::SpawnInfinityBlock() {
  Infinity* block = Fetch<Infinity>(_infinities, [this] {
    engine::SceneObject* obj = _scene.CreateObject("Infinity");
    obj->AddComponent<engine::SpriteRenderer>()->SetSorting("Default", 3);
    obj->AddComponent<engine::BoxCollider2D>(engine::Vec2(1.0f, 1.0f));
    return static_cast<Infinity*>(CreatePlain(obj->AddComponent<Infinity>(), "Infinity"));
  });
  // Raises the counter itself, as SpawnRows makes no such blocks.
  block->id = ++Table::GRID_ELEMENT_ID_COUNTER;
  block->timesMerged = 0;
  return block;
}

Array2D<GridElement*> TestProcessor::SpawnRows(Table& source, int rowsToSpawn) {
  Array2D<GridElement*> rows(source.Width, rowsToSpawn, nullptr);
  // The highest row is filled first, so a script lists the rows from top to bottom. Without a
  // script each row starts two numbers further on: 1, 2, 3, 4, 5, 1 gets 3, 4, 5, 1, 2, 3 below
  // it, so vertical neighbours differ.
  for (int y = rowsToSpawn - 1; y >= 0; --y) {
    for (int x = 0; x < source.Width; ++x) {
      // Counts cells, not elements: a cell left empty uses up an id too.
      ++Table::GRID_ELEMENT_ID_COUNTER;
      int n;
      if (!rowScript.empty()) {
        n = rowScript.front();
        rowScript.pop_front();
      } else {
        n = 1 + (x + 2 * _cycle) % 5;
      }
      if (n == 0) continue;
      rows(x, y) = n < 0 ? static_cast<GridElement*>(SpawnStar()) : SpawnNumber(n);
    }
    ++_cycle;
    ++rowsSpawned;
  }
  return rows;
}

// A loose chip or star falls by the gap below it plus the fall of its support, or plus one if the
// support rests and is an equal chip or another star. A 5 in row 3 above a resting 5 in row 0 has
// a gap of 2 and falls 3, into the same cell. Selected elements are skipped but still hold up what
// lies on them.
DropdownData TestProcessor::CollectDropdownData(Table& source) {
  DropdownData data(source.Width, source.Height);
  const auto& grid = source.Grid();
  const auto& selected = source.SelectedElements();

  // Empty cells under (x, y) and the support below them, if any.
  auto walk = [&](int x, int y, int& k) -> int {
    k = 0;
    int r = y - 1;
    while (r >= 0 && grid(x, r, Table::CHIP_INDEX) == nullptr) {
      ++k;
      --r;
    }
    return r;
  };
  auto fallsInto = [&](const GridElement* e, const GridElement* support) {
    if (e->IsChip() && support->IsChip()) {
      return e->AsChip()->number == support->AsChip()->number && e->AsChip()->number < MaxChipNumber;
    }
    return e->IsStar() && support->IsStar();
  };

  for (int x = 0; x < source.Width; ++x) {
    // From the bottom up, because an element needs the finished entry of its support.
    for (int y = 0; y < source.Height; ++y) {
      GridElement* e = grid(x, y, Table::CHIP_INDEX);
      if (e == nullptr || data.entries(x, y)) continue;
      if (std::find(selected.begin(), selected.end(), e) != selected.end()) continue;

      ElementsGroup* group = nullptr;
      if (source.GroupManager().GridElementIsPartOfGroup(e, group)) {
        const std::vector<GridElement*> members = group->GetElements();
        // A group falls as one body, so the smallest fall among its members counts for all of
        // them; 999 only has to be larger than a real fall. A member resting on another member
        // sets no limit.
        int D = 999;
        for (GridElement* m : members) {
          const Vector2Int c = source.WorldToGridPosition(m->Position());
          int k = 0;
          const int r = walk(c.x, c.y, k);
          int fall = k;
          if (r >= 0) {
            GridElement* support = grid(c.x, r, Table::CHIP_INDEX);
            const auto& supportEntry = data.entries(c.x, r);
            if (std::find(members.begin(), members.end(), support) != members.end()) continue;
            if (supportEntry && supportEntry->distance > 0) {
              fall = k + supportEntry->distance;
            } else if (m->IsChip() && fallsInto(m, support)) {
              fall = k + 1;
            }
          }
          D = std::min(D, fall);
        }
        if (D == 999) D = 0;
        for (GridElement* m : members) {
          const Vector2Int c = source.WorldToGridPosition(m->Position());
          data.entries(c.x, c.y) = DropdownData::Entry(c, D);
        }
        if (D > 0) data.hasFallingGE = true;
        continue;
      }

      if (!e->IsChip() && !e->IsStar()) {
        data.entries(x, y) = DropdownData::Entry({x, y}, 0);
        continue;
      }
      int k = 0;
      const int r = walk(x, y, k);
      int d = k;
      if (r >= 0) {
        const auto& supportEntry = data.entries(x, r);
        // A falling support is checked first: the two move together and keep touching, so an equal
        // pair merges only in a later pass.
        if (supportEntry && supportEntry->distance > 0) {
          d = k + supportEntry->distance;
        } else if (fallsInto(e, grid(x, r, Table::CHIP_INDEX))) {
          d = k + 1;
        }
      }
      data.entries(x, y) = DropdownData::Entry({x, y}, d);
      if (d > 0) data.hasFallingGE = true;
    }
  }
  return data;
}

void TestProcessor::ReturnToPool(Table& /*source*/, GridElement* target) {
  target->Release();
  Pool* pool = nullptr;
  switch (target->Kind()) {
    case GridElementKind::Chip: pool = &_chips; break;
    case GridElementKind::Node: pool = &_nodes; break;
    case GridElementKind::Star: pool = &_stars; break;
    case GridElementKind::Infinity: pool = &_infinities; break;
    default: throw std::logic_error("test processor cannot pool this element");
  }
  if (target->IsChip()) target->SetSortingOrder("Default", 3);
  target->MoveToLayerRecursively("Default");
  target->SetActive(false);
  auto it = std::find(pool->fetched.begin(), pool->fetched.end(), target);
  // An element that isn't listed as fetched ends here, so returning it twice adds no duplicate to
  // the available list.
  if (it == pool->fetched.end()) return;
  pool->fetched.erase(it);
  pool->available.push_back(target);
}

void TestProcessor::MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                                  OverlapsMergeDataResult& mergeData, MergeSource /*mergeSource*/) {
  ++mergeCalls;
  source.GroupManager().TryRemoveConnection(overlapElement);
  source.GroupManager().TryRemoveConnection(baseElement);
  source.RemoveFromSelection(baseElement);
  // Read while the base still stands in the grid; the star branch removes it further down.
  const Vector2Int cell = source.GetGridIndex(baseElement);
  ReturnToPool(source, overlapElement);
  // ReturnToPool doesn't touch the grid, so without this the slot would keep pointing to a
  // recycled element.
  source.Grid()(cell.x, cell.y, Table::OVERLAP_INDEX) = nullptr;
  GridElementMergeData record(cell);
  TableData& data = *source.currentTableData;

  if (Chip* chip = baseElement->AsChip()) {
    const int p = chip->number;
    const int n = p + 1;
    chip->AssignNumber(n);
    if (n <= 16 && data.averageNumber < n) data.averageNumber = n;
    mergeData.numberMerges.push_back(record);
    int points = p;
    // Reaching the maximum raises neither of the two chip events and scores p, so 19 and 19 give
    // 19 points. fallsInto never drops one 20 into another, but placing one onto the other leads
    // to the exception.
    if (n == MaxChipNumber) {
      ++data.times20reached;
    } else if (n > MaxChipNumber) {
      throw std::runtime_error(fmt::format("Invalid increment result: {0}", n));
    } else {
      source.OnChipNumberCombined(chip, p);
      if (auto score = source.OnChipNumberMerge(chip, p, n)) points = score->Score();
    }
    const int old = data.score;
    data.score += points;
    source.OnScoreUpdate(TableScoreUpdateData(old, data.score));
    source.SnapChipToGrid(chip);
  } else if (baseElement->IsStar()) {
    mergeData.starMerges.push_back(record);
    data.starCompleteValue += 0.25f;
    // Raised before the reset below, so a listener sees the full value of 1.0.
    source.OnStarFill(baseElement->Position(), data.starCompleteValue);
    if (data.starCompleteValue >= 1.0f) {
      data.starCompleteValue = 0.0f;
      ++data.availableStars;
    }
    source.CleanDespawn(baseElement);
  } else if (Infinity* block = baseElement->AsInfinity()) {
    ++block->timesMerged;
  } else {
    throw std::runtime_error(fmt::format("Unknown grid element type '{0}'", baseElement->Name()));
  }
  source.OnMergeOccurence();
}

// The lists are walked directly, so visit must not spawn or return elements.
void TestProcessor::ForEachFetched(const std::function<void(GridElement*)>& visit) const {
  for (const Pool* pool : {&_nodes, &_chips, &_stars, &_infinities}) {
    for (GridElement* e : pool->fetched) visit(e);
  }
}

void TestProcessor::ForEachAvailable(const std::function<void(GridElement*)>& visit) const {
  for (const Pool* pool : {&_nodes, &_chips, &_stars, &_infinities}) {
    for (GridElement* e : pool->available) visit(e);
  }
}

}  // namespace game::testing
