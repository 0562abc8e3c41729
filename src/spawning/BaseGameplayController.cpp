/*
 * Supplies the board with its elements and works out what happens when they fall and merge. Chips,
 * nodes, stars and infinity blocks are fetched from one pool per kind and handed back through
 * ReturnToPool, so objects are reused and their old state has to be cleared on the way. SpawnRows
 * fills new rows from random draws and from the average number in the table's data,
 * CollectDropdownData measures how far each element may fall, and MergeElements joins two elements
 * that met in a cell. A merge raises that average, score and star fill in the same table data, so
 * merges steer the numbers of later rows.
 */
#include "spawning/BaseGameplayController.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "board/ChipAttachment.h"
#include "board/GroupManager.h"
#include "board/MergeRule.h"
#include "board/Table.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/ElementTemplates.h"
#include "spawning/GameplayServices.h"
#include "spawning/SpawnTuning.h"

namespace game {

namespace {

constexpr const char* DEFAULT_LAYER = "Default";
// Numbers of new rows follow the player's progress up to here and no further.
constexpr int AVERAGE_NUMBER_LIMIT = 16;
// A quarter has an exact float value, so four star merges from 0 add up to exactly 1.0 and the
// comparison with 1.0 in MergeElements holds on the fourth.
constexpr float STAR_FILL_STEP = 0.25f;
constexpr int WHEEL_SPIN_CHANCE = 4;  // the second badge draw: 0..4 of 0..99

// Totals of a game (score, counts) stop at the integer limit rather than wrap around.
int AddCapped(int value, int amount) {
  // The sum is made in 64 bits because an int addition could overflow before it is clamped:
  // 2147483647 + 1 becomes 2147483648 here and is then held at 2147483647.
  const long long sum = static_cast<long long>(value) + amount;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A registered factory decides how generators are made; without one a temporary default factory
// serves, so a controller can be built before or without any registration.
engine::Random MakeRandom() {
  if (auto* factory = engine::Current<engine::RandomFactory>::TryGet()) return factory->Create();
  return engine::RandomFactory().Create();
}

// The bank's template, or the built-in shape when the bank has none (a theme that failed to load
// must not leave the board without elements).
template <typename T>
ElementTemplate<T> OrBuiltIn(const ElementTemplate<T>& fromBank, ElementTemplate<T> (*make)(const BankStyle&),
                             const char* kind) {
  // The constructor calls this once per kind, so a missing template is logged there and not again
  // for each element the pools make from the fallback.
  if (fromBank) return fromBank;
  engine::Log::ErrorF("The chip bank has no {0} template; using the built-in one", kind);
  return make(BankStyle{});
}

bool IsSelected(const Table& table, const GridElement* element) {
  const auto& selected = table.SelectedElements();
  return !selected.empty() && std::find(selected.begin(), selected.end(), element) != selected.end();
}

// Steps to a neighbouring number that differs from the match: a drawn 5 under a 5 becomes 4, and a
// drawn 1 becomes 2 because there is nothing below 1. The result can therefore lie one under the
// minimum the draw was given.
int NextOnAdjacentMatch(int n) { return n == 1 ? 2 : n - 1; }

}  // namespace

BaseGameplayController::BaseGameplayController(ChipsBank* chipsBank, Table* table_, ITimeProvider* gameTimeProvider_,
                                               std::function<int(int)> calculateMinNumber)
    : table(table_),
      gameTimeProvider(gameTimeProvider_),
      CalculateMinNumber(std::move(calculateMinNumber)),
      _rnd(MakeRandom()),
      _chipsBank(chipsBank) {
  // Only the bank and the table are required. A null time provider is allowed, since MergeElements
  // then reports minute 0, and so is an empty CalculateMinNumber, for which SpawnRows takes 1.
  if (chipsBank == nullptr) throw engine::ArgumentNullError("chipsBank");
  if (table_ == nullptr) throw engine::ArgumentNullError("table");
  // "Default" is render layer group 0 of the engine.
  _defaultLayerMask = 0;
  _connectionTemplate = chipsBank->ConnectionTemplate();
  if (!_connectionTemplate) _connectionTemplate = MakeConnectorTemplate(BankStyle{});

  auto nodeTemplate = OrBuiltIn(chipsBank->NodeTemplate(), &MakeNodeTemplate, "node");
  auto chipTemplate = OrBuiltIn(chipsBank->ChipTemplate(), &MakeChipTemplate, "chip");
  auto starTemplate = OrBuiltIn(chipsBank->StarTemplate(), &MakeStarTemplate, "star");
  auto infinityTemplate = OrBuiltIn(chipsBank->InfinityTemplate(), &MakeInfinityTemplate, "infinity block");
  // Every pooled element is bound to the table and inactive until FetchElement activates it. The
  // pool factories hold a copy of this lambda, and with it the controller's address, so the
  // controller must stay where it is while its pools can still grow.
  auto prepare = [this](GridElement* element) {
    element->Init(table);
    element->SetActive(false);
  };
  // An element made after a theme switch (a pool growing) takes the bank's current look.
  auto make = [](const auto& current, const auto& fallback) { return current ? current() : fallback(); };
  // The factory copies the bank pointer and the fallback template, so it can run long after the
  // constructor has returned. The bank must outlive the pools because it is asked again for each
  // new element.
  _nodesPool = PoolOld<Node>(
      [=] {
        Node* n = make(chipsBank->NodeTemplate(), nodeTemplate);
        prepare(n);
        return n;
      },
      NODES_POOL_SIZE);
  _numbersPool = PoolOld<Chip>(
      [=] {
        Chip* c = make(chipsBank->ChipTemplate(), chipTemplate);
        prepare(c);
        return c;
      },
      NUMBERS_POOL_SIZE);
  _starsPool = PoolOld<Star>(
      [=] {
        Star* s = make(chipsBank->StarTemplate(), starTemplate);
        prepare(s);
        return s;
      },
      STARS_POOL_SIZE);
  _infinityPool = PoolOld<Infinity>(
      [=] {
        Infinity* i = make(chipsBank->InfinityTemplate(), infinityTemplate);
        prepare(i);
        return i;
      },
      INFINITY_POOL_SIZE);

  // The event is shared by all grid elements and outlives this controller, while the handler holds
  // its address. The destructor must remove the subscription, or a later right click would call
  // into a dead object.
  _rightClickSubscription =
      GridElement::RightClickDown.Add([this](GridElement* element) { OnGridElementRightClick(element); }, this);
}

BaseGameplayController::~BaseGameplayController() { GridElement::RightClickDown.Remove(_rightClickSubscription); }

// The upper bound is excluded. Rows and the squash choice in PlayMergeSquash take their values
// from the same sequence, so adding, dropping or reordering a call changes all later results for a
// given seed.
int BaseGameplayController::Draw(int minInclusive, int maxExclusive) { return _rnd.Next(minInclusive, maxExclusive); }

// The generator is made on first use. SpawnRows resets it before each badge, so both draws for one
// badge share a generator and the main sequence is not advanced by them.
int BaseGameplayController::DrawBadge(int minInclusive, int maxExclusive) {
  if (!_badgeRandom) _badgeRandom.emplace(MakeRandom());
  return _badgeRandom->Next(minInclusive, maxExclusive);
}

template <typename T>
T* BaseGameplayController::FetchElement(PoolOld<T>& pool) {
  T* element = pool.Fetch();
  // A badge belongs to one stay on the board: a chip that left it unmerged (a cleared board, a
  // bomb, the scissors) comes out of the pool again without its old badge.
  if (auto* linker = element->Object()->template GetComponent<ChipAttachmentLinker>()) linker->Remove();
  // PlayMergeSquash and other effects change the scale of an element on the board, so a reused one
  // must not bring its last scale along.
  element->SetLocalScale({1.0f, 1.0f, 1.0f});
  element->SetActive(true);
  return element;
}

Node* BaseGameplayController::SpawnNode() { return FetchElement(_nodesPool); }

Chip* BaseGameplayController::SpawnNumber(int number) {
  Chip* chip = FetchElement(_numbersPool);
  // The counter is read but not raised here. SpawnRows raises it once per cell beforehand; another
  // caller has to do the same, or two elements get the same id. SpawnInfinityBlock raises it
  // itself.
  chip->SetId(Table::GRID_ELEMENT_ID_COUNTER);
  chip->AssignNumber(number);
  chip->MoveToLayerRecursively(DEFAULT_LAYER);
  return chip;
}

Star* BaseGameplayController::SpawnStar() {
  Star* star = FetchElement(_starsPool);
  star->SetId(Table::GRID_ELEMENT_ID_COUNTER);
  star->SetSprite("star_1");
  star->MoveToLayerRecursively(DEFAULT_LAYER);
  return star;
}

Infinity* BaseGameplayController::SpawnInfinityBlock() {
  Infinity* block = FetchElement(_infinityPool);
  ++Table::GRID_ELEMENT_ID_COUNTER;
  block->SetId(Table::GRID_ELEMENT_ID_COUNTER);
  block->MoveToLayerRecursively(DEFAULT_LAYER);
  return block;
}

// The maximum is excluded: with a minimum of 3 and a maximum of 7 the result is 3 to 6. The range
// must not be empty, which SpawnRows ensures by passing at least minimum + 1.
int BaseGameplayController::CalculateNumberToSpawn(int maxNumber, int minNumber) { return Draw(minNumber, maxNumber); }

void BaseGameplayController::Destroy() {
  _nodesPool.Destroy();
  _numbersPool.Destroy();
  _starsPool.Destroy();
}

void BaseGameplayController::Tick(float /*deltaTime*/) {}

// ---------------------------------------------------------------------------------------------
// New rows

namespace {
// The star and badge chances are percentages: a draw from 0..99 below (star) or at most (badge)
// the chance wins, so 100 is "every row" and 0 "never". Held there, a remote increase of any
// size, or many rows in a row, cannot make them wrap round.
int AddChance(int chance, int increase) { return std::clamp(engine::SaturatingAdd(chance, increase), 0, 100); }
}  // namespace

Array2D<GridElement*> BaseGameplayController::SpawnRows(Table& source, int rowsToSpawn) {
  const int width = source.Width;
  // A count of zero or less gives an array without rows, and the loop below does not run, so no
  // chance is changed and nothing is drawn.
  Array2D<GridElement*> result(width, std::max(rowsToSpawn, 0), nullptr);
  const auto& grid = source.Grid();

  // Rows are made from the top down because each chip is compared with the one above it, which
  // must already be in the result.
  for (int y = rowsToSpawn - 1; y >= 0; --y) {
    // 1. A star or a badge for this row. A star needs r < chance, a badge r <= chance.
    bool hasStar = false;
    bool hasBadge = false;
    if (_enableStars) {
      const int r = Draw(0, 100);
      // With a chance of 10 the draws 0 to 9 win, ten in a hundred. A win puts the chance back to
      // 10 and raises the badge chance instead, as a row carries a star or a badge but not both.
      if (r < _chanceOfStar) {
        hasStar = true;
        _chanceOfStar = 10;
        _chanceOfAttachment = AddChance(_chanceOfAttachment, spawn_tuning::ChanceOfCoinIncrease());
      }
    }
    if (!hasStar) {
      // Reached with stars switched off too, so a positive increase keeps building up and raises
      // the odds for the first rows after they are switched on. The badge chance below behaves the
      // same way.
      _chanceOfStar = AddChance(_chanceOfStar, spawn_tuning::ChanceOfStarIncrease());
      if (_enableAttachments) {
        const int r2 = Draw(0, 100);
        // Because the comparison includes equality, a chance of 0 still wins on a draw of 0, and a
        // chance of 20 wins on 21 of the 100 values.
        if (r2 <= _chanceOfAttachment) {
          hasBadge = true;
          _chanceOfAttachment = 0;
        } else {
          _chanceOfAttachment = AddChance(_chanceOfAttachment, spawn_tuning::ChanceOfCoinIncrease());
        }
      } else {
        _chanceOfAttachment = AddChance(_chanceOfAttachment, spawn_tuning::ChanceOfCoinIncrease());
      }
    }

    // 2. The column that gets it.
    const int targetColumn = (hasStar || hasBadge) ? Draw(0, width) : -1;

    // 3. The cells.
    for (int x = 0; x < width; ++x) {
      // Raised before the element is made, since SpawnStar and SpawnNumber take the counter's
      // current value as their id.
      ++Table::GRID_ELEMENT_ID_COUNTER;
      GridElement* element = nullptr;
      if (hasStar && x == targetColumn) {
        element = SpawnStar();
      } else if (_enableNumbers) {
        const int average = source.currentTableData->averageNumber;
        const int minimum = CalculateMinNumber ? CalculateMinNumber(average) : 1;
        // The draw needs room above the minimum; a board whose average fell below it still
        // gets rows (of the minimum).
        int n = CalculateNumberToSpawn(std::max(average, minimum + 1), minimum);
        // Never equal to the chip right above at the moment it is made: first the old bottom
        // row (already pushed up), then the new row above.
        if (y + 1 < source.Height && grid.Contains(x, y + 1)) {
          const GridElement* above = grid(x, y + 1, Table::CHIP_INDEX);
          if (above != nullptr && above->IsChip() && merge_rule::NumbersMerge(above->AsChip()->number, n))
            n = NextOnAdjacentMatch(n);
        }
        // With two new rows, y = 1 is compared with grid row 2, the old bottom row, and has no new
        // row above it; y = 0 is compared with the new row 1 as well. This check uses n as the
        // first one left it.
        if (y + 1 < rowsToSpawn) {
          const GridElement* above = result(x, y + 1);
          if (above != nullptr && above->IsChip() && merge_rule::NumbersMerge(above->AsChip()->number, n)) {
            engine::Log::Info("ABOVE MATCH");
            n = NextOnAdjacentMatch(n);
          }
        }
        Chip* chip = SpawnNumber(n);
        element = chip;
        if (hasBadge && x == targetColumn) {
          // The badge draws from a generator of its own, made for this badge.
          _badgeRandom.reset();
          // The coin is tried first and the wheel spin only if it fails. With a coin chance of 80,
          // a wheel spin comes up for 5 in 100 of the remaining 20, about one badge in a hundred.
          // If both fail the chip stays plain, although the row's badge chance has already gone
          // back to 0.
          if (DrawBadge(0, 100) < spawn_tuning::ChanceOfCoin()) {
            _chipsBank->LinkCoin(chip, ChipAttachmentType::Coin);
          } else if (DrawBadge(0, 100) <= WHEEL_SPIN_CHANCE) {
            _chipsBank->LinkCoin(chip, ChipAttachmentType::WheelSpin);
          }
        }
      } else {
        // The cell stays null in the result, so whoever places the rows has to accept empty cells
        // when numbers are disabled.
        engine::Log::Error("Nothing to spawn. Check settings.");
      }
      result(x, y) = element;
    }
  }
  return result;
}

// SpawnSavedChips and SpawnSavedConnections: SavedGameSpawning.cpp. TrySpawnConnections, its
// candidate searches and the desktop linking tool: ConnectionSpawning.cpp.

// ---------------------------------------------------------------------------------------------
// Falls

DropdownData BaseGameplayController::CollectDropdownData(Table& source) {
  // Only distances are worked out here; nothing moves. Each column is scanned from the bottom up,
  // so a single element finds the distance of the one beneath it already entered and can add it to
  // its own gap.
  const int width = source.Width;
  const int height = source.Height;
  DropdownData data(width, height);
  const auto& grid = source.Grid();
  // A grid smaller than the table's stated size would be read out of bounds below, so the result
  // is returned with no entries and nothing falls.
  if (grid.Width() < width || grid.Height() < height) return data;
  auto& entries = data.entries;
  GroupManager& groups = source.GroupManager();
  const bool anyGroups = !groups.groups.empty();

  // Empty cells under (x, y) down to the support; supportY is -1 when the walk passes row 0.
  auto walkDown = [&grid](int x, int y, int& supportY) {
    // For an element at y = 5 with rows 4 and 3 empty and something in row 2, this returns 2 and
    // sets supportY to 2. In an empty column it returns y, which brings the element to row 0.
    int k = 0;
    int yy = y - 1;
    while (yy >= 0 && grid(x, yy, Table::CHIP_INDEX) == nullptr) {
      ++k;
      --yy;
    }
    supportY = yy;
    return k;
  };
  auto fallingDistanceOf = [&entries](int x, int y) {
    const auto& entry = entries(x, y);
    return entry && entry->distance > 0 ? entry->distance : 0;
  };

  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      GridElement* element = grid(x, y, Table::CHIP_INDEX);
      // An entry may already exist because a group fills the cells of all its members at once.
      // Selected elements get no entry, so they do not fall, and whatever lies above treats them
      // as a support that stays put.
      if (element == nullptr || entries(x, y) || IsSelected(source, element)) continue;

      ElementsGroup* group = nullptr;
      if (anyGroups && groups.GridElementIsPartOfGroup(element, group)) {
        const std::vector<GridElement*> members = group->GetElements();
        std::vector<Vector2Int> cells;
        cells.reserve(members.size());
        // 999 means that no member has set a limit yet. A group falls as one piece, so the
        // smallest distance of its members counts: members free to fall 3 and 1 both fall 1.
        int groupDistance = 999;
        for (GridElement* member : members) {
          const Vector2Int cell = source.WorldToGridPosition(member->Position());
          cells.push_back(cell);
          if (!grid.Contains(cell.x, cell.y)) continue;
          int supportY = -1;
          const int k = walkDown(cell.x, cell.y, supportY);
          int c = k;
          if (supportY >= 0) {
            GridElement* support = grid(cell.x, supportY, Table::CHIP_INDEX);
            if (group->Contains(support)) continue;  // rests on its own group: no limit
            if (const int falls = fallingDistanceOf(cell.x, supportY); falls > 0) {
              c = k + falls;
            } else if (member->IsChip() && member->AsChip()->number < MaxChipNumber &&
                       merge_rule::ChipsMerge(member, support)) {
              // One more cell than the gap takes the member into the support's own cell, where the
              // two can merge. This is considered only for a support that stays put; above a
              // falling one the member just follows it down.
              c = k + 1;
            }
          }
          groupDistance = std::min(groupDistance, c);
        }
        // No member gave a limit, so the group stays where it is rather than falling 999 cells.
        if (groupDistance == 999) groupDistance = 0;
        for (const Vector2Int& cell : cells) {
          if (!grid.Contains(cell.x, cell.y)) continue;
          entries(cell.x, cell.y) = DropdownData::Entry(cell, groupDistance);
        }
        if (groupDistance > 0) data.hasFallingGE = true;
        continue;
      }

      // Elements other than chips and stars keep distance 0 outside a group: they get an entry but
      // hang in place, and still serve as support for what is above.
      int distance = 0;
      if (element->IsChip() || element->IsStar()) {
        int supportY = -1;
        const int k = walkDown(x, y, supportY);
        distance = k;
        if (supportY >= 0) {
          const GridElement* support = grid(x, supportY, Table::CHIP_INDEX);
          if (const int falls = fallingDistanceOf(x, supportY); falls > 0) {
            // An element at y = 5 over a support in row 2 that falls 1 gets 2 + 1 = 3 and lands in
            // row 2, directly above the support's new place in row 1.
            distance = k + falls;
          } else if (element->IsChip()) {
            if (merge_rule::ChipsMerge(element, support) && element->AsChip()->number < MaxChipNumber) {
              distance = k + 1;
            }
          } else if (support->IsStar()) {
            // Stars carry no number to compare, so a star always drops into the cell of a resting
            // star below it.
            distance = k + 1;
          }
        }
      }
      entries(x, y) = DropdownData::Entry(Vector2Int(x, y), distance);
      if (distance > 0) data.hasFallingGE = true;
    }
  }
  return data;
}

// ---------------------------------------------------------------------------------------------
// Returning elements

void BaseGameplayController::ReturnToPool(Table& /*source*/, GridElement* element) {
  if (element == nullptr) return;
  // A badge is not dealt with here. ConsumeBadges may still read it from an element that has just
  // been returned, and FetchElement removes what is left when the element is used again.
  element->Release();
  switch (element->Kind()) {
    case GridElementKind::Chip:
      if (engine::SpriteRenderer* renderer = element->GetSpriteRenderer()) renderer->SetSorting(DEFAULT_LAYER, 3);
      element->Object()->SetLayer(DEFAULT_LAYER);
      element->SetActive(false);
      _numbersPool.Push(element->AsChip());
      return;
    case GridElementKind::Node:
      element->SetActive(false);
      _nodesPool.Push(static_cast<Node*>(element));
      return;
    case GridElementKind::Star:
      element->SetActive(false);
      _starsPool.Push(static_cast<Star*>(element));
      return;
    case GridElementKind::Infinity:
      element->SetActive(false);
      _infinityPool.Push(element->AsInfinity());
      return;
    default:
      engine::Log::Error("Unable to return grid element " + element->Name() + " to pool. Destroying just in case");
      // There is no pool for this kind, so the element is given up for good, and the caller must
      // not use its pointer after the call.
      if (engine::Scene* scene = element->GetScene()) scene->Destroy(element->Object());
      return;
  }
}

// The flag passed to the visitor is false for an element resting in its pool and true for one that
// is fetched. The lists are walked directly, so the visitor must not spawn or return elements.
void BaseGameplayController::ForEachPooledElement(const std::function<void(GridElement*, bool)>& visit) const {
  auto each = [&visit](const auto& pool) {
    for (const auto& entry : pool.availableObjects) visit(entry.target, false);
    for (const auto& entry : pool.fetchedObjects) visit(entry.target, true);
  };
  each(_nodesPool);
  each(_numbersPool);
  each(_starsPool);
  each(_infinityPool);
}

// The kind picks the pool and makes the cast valid. The element must not be null; a kind without a
// pool counts as not fetched.
bool BaseGameplayController::IsFetched(const GridElement* element) const {
  switch (element->Kind()) {
    case GridElementKind::Node:
      return _nodesPool.IsFetched(static_cast<const Node*>(element));
    case GridElementKind::Chip:
      return _numbersPool.IsFetched(static_cast<const Chip*>(element));
    case GridElementKind::Star:
      return _starsPool.IsFetched(static_cast<const Star*>(element));
    case GridElementKind::Infinity:
      return _infinityPool.IsFetched(static_cast<const Infinity*>(element));
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Merges

int BaseGameplayController::CalculateNextNumberOnMerge(const Chip* baseChip, const Chip* /*overlapChip*/,
                                                       MergeSource /*source*/) {
  // Only the base chip's number matters; the arriving chip is expected to have been matched
  // already.
  return merge_rule::MergedNumber(baseChip->number);
}

// Coins are credited one at a time but announced together: two chips with a coin each raise
// earnedCoins by 2 and cause one OnCoinGrabbed with 2. A wheel spin is announced for each badge.
// Both elements must be non-null, which MergeElements checks.
void BaseGameplayController::ConsumeBadges(Table& source, GridElement* baseElement, GridElement* overlapElement) {
  int coins = 0;
  for (GridElement* element : {baseElement, overlapElement}) {
    auto* linker = element->Object()->GetComponent<ChipAttachmentLinker>();
    if (linker == nullptr) continue;
    if (ChipAttachment* badge = linker->LinkedAttachment()) {
      switch (badge->AttachmentType()) {
        case ChipAttachmentType::WheelSpin:
          source.OnWheelSpinGrabbed(baseElement);
          break;
        case ChipAttachmentType::Coin:
          source.currentTableData->earnedCoins = AddCapped(source.currentTableData->earnedCoins, 1);
          // During a carry the board is not saved: the coin waits for the save (Table::OweCoins).
          if (source.SelectedElements().empty()) {
            gameplay_services::AddCoins(1);
          } else {
            source.OweCoins(1);
          }
          ++coins;
          break;
        case ChipAttachmentType::Bell:
          break;
      }
    }
    // The base chip stays on the board, so its badge has to go now or its next merge would pay out
    // again. A Bell gives nothing but is removed as well.
    linker->Remove();
  }
  if (coins > 0) source.OnCoinGrabbed(baseElement->Position(), coins);
}

void BaseGameplayController::MergeElements(Table& source, GridElement* baseElement, GridElement* overlapElement,
                                           OverlapsMergeDataResult& passMergeData, MergeSource mergeSource) {
  if (baseElement == nullptr || overlapElement == nullptr) return;
  GroupManager& groups = source.GroupManager();
  // Both elements leave their connections first; otherwise a group could keep pointing to an
  // element that is about to go back to its pool.
  groups.TryRemoveConnection(overlapElement);
  groups.TryRemoveConnection(baseElement);
  // This has to come before ConsumeBadges, which asks whether the selection is empty: if the base
  // was the last selected element, its coin is paid at once instead of being owed.
  if (IsSelected(source, baseElement)) source.RemoveFromSelection(baseElement);

  // The base element sits in the chip layer of its cell; the arrival waits in the overlap layer.
  Vector2Int cell = source.WorldToGridPosition(baseElement->Position());
  auto& grid = source.Grid();
  // An element between cells can have a position that maps to the wrong cell or outside the grid.
  // The position is accepted only if the grid holds the base element there; otherwise the grid's
  // own index decides.
  if (!grid.Contains(cell.x, cell.y) || grid(cell.x, cell.y, Table::CHIP_INDEX) != baseElement) {
    cell = source.GetGridIndex(baseElement);
  }
  // The arrival is pooled before its badge is read in ConsumeBadges. Nothing may be fetched in
  // between, since FetchElement could hand out the same element and strip the badge.
  ReturnToPool(source, overlapElement);
  if (grid.Contains(cell.x, cell.y)) grid(cell.x, cell.y, Table::OVERLAP_INDEX) = nullptr;
  const GridElementMergeData mergeData(cell);

  ConsumeBadges(source, baseElement, overlapElement);

  TableData& data = *source.currentTableData;
  const int minute = gameTimeProvider != nullptr ? gameTimeProvider->GetMinutes() : 0;
  switch (baseElement->Kind()) {
    case GridElementKind::Chip: {
      Chip* chip = baseElement->AsChip();
      const int previous = chip->number;
      const int next = CalculateNextNumberOnMerge(chip, overlapElement->AsChip(), mergeSource);
      if (next > MaxChipNumber) {
        // Only chips loaded from a damaged save can get here (goal chips never fall into each
        // other and leave the board when made). The merge ends: the arrival is gone, the chip on
        // the board keeps its number, nothing is scored.
        engine::Log::ErrorF("Invalid increment result: {0}", next);
        source.SnapChipToGrid(chip);
        // Leaves without a merge entry, points or OnMergeOccurence. The badges have been consumed
        // by this point.
        return;
      }
      // The list remembers the results already reached in this table's data, so each number is
      // logged only the first time a merge makes it.
      if (std::find(data.uniqueNumberMerged.begin(), data.uniqueNumberMerged.end(), next) ==
          data.uniqueNumberMerged.end()) {
        data.uniqueNumberMerged.push_back(next);
        gameplay_services::LogNumberReach(next, minute);
      }
      chip->AssignNumber(next);
      // The average follows the highest merged number and never drops here. From 15, making a 16
      // raises it to 16, while making a 17 leaves it as it was. SpawnRows uses it as the excluded
      // upper end of its draw.
      if (next <= AVERAGE_NUMBER_LIMIT && data.averageNumber < next) data.averageNumber = next;
      passMergeData.numberMerges.push_back(mergeData);

      int points = 0;
      // Reaching the top number is worth the previous number and bypasses the scorer, so no
      // multiplier applies and neither chip callback is made.
      if (next == MaxChipNumber) {
        data.times20reached = AddCapped(data.times20reached, 1);
        points = previous;
      } else {
        // OnChipNumberCombined is called before the scorer, so whatever it changes is in place
        // when the score is asked for. If no score comes back, a merge of two 5s gives 5 points.
        source.OnChipNumberCombined(chip, previous);
        // Without a scorer a merge counts once, unmultiplied.
        const std::optional<MergeScoreData> score = source.OnChipNumberMerge(chip, previous, next);
        points = score ? score->Score() : previous;
      }
      const int oldScore = data.score;
      data.score = AddCapped(data.score, points);
      source.OnScoreUpdate(TableScoreUpdateData(oldScore, data.score));
      source.SnapChipToGrid(chip);
      PlayMergeSquash(chip);
      gameplay_services::PlayMergeSFX();
      break;
    }
    case GridElementKind::Star: {
      passMergeData.starMerges.push_back(mergeData);
      data.starCompleteValue += STAR_FILL_STEP;
      // Reported before the reset below, so listeners see the full value of 1.0 on the fourth
      // merge and not 0.
      source.OnStarFill(baseElement->Position(), data.starCompleteValue);
      if (data.starCompleteValue >= 1.0f) {
        data.starCompleteValue = 0.0f;
        data.availableStars = AddCapped(data.availableStars, 1);
      }
      // Unlike a merged chip, the base star does not stay on the board. Its position is needed by
      // OnStarFill, so it is despawned only afterwards.
      source.CleanDespawn(baseElement);
      gameplay_services::PlaySFX("merge_stars");
      break;
    }
    case GridElementKind::Infinity: {
      // The block stays in its cell and only counts the merge. It gives no score and adds no entry
      // to passMergeData.
      Infinity* block = baseElement->AsInfinity();
      block->timesMerged = AddCapped(block->timesMerged, 1);
      gameplay_services::LogInfinityReach(block->timesMerged, minute);
      gameplay_services::PlaySFX("merge_stars");
      break;
    }
    default:
      throw std::logic_error(fmt::format("Unknown grid element type '{0}'", baseElement->Name()));
  }
  source.OnMergeOccurence();
}

void BaseGameplayController::PlayMergeSquash(Chip* chip) {
  // Four squashes of 0.1 s each and a 0.05 s settle back to one, all linear. One tween drives
  // the whole chain (a merge pass is on the hot path of every move).
  struct Key {
    engine::Vec3 scale;
    float at;  // seconds from the start
  };
  // Both key tables are static because the tween keeps a pointer to one of them and goes on
  // reading it after this method has returned.
  static constexpr Key wide[] = {{{1.3f, 0.7f, 1.0f}, 0.1f},
                                 {{0.7f, 1.3f, 1.0f}, 0.2f},
                                 {{1.1f, 0.9f, 1.0f}, 0.3f},
                                 {{0.9f, 1.1f, 1.0f}, 0.4f},
                                 {{1.0f, 1.0f, 1.0f}, 0.45f}};
  static constexpr Key tall[] = {{{0.7f, 1.3f, 1.0f}, 0.1f},
                                 {{1.3f, 0.7f, 1.0f}, 0.2f},
                                 {{0.9f, 1.1f, 1.0f}, 0.3f},
                                 {{1.1f, 0.9f, 1.0f}, 0.4f},
                                 {{1.0f, 1.0f, 1.0f}, 0.45f}};
  const Key* keys = Draw(0, 2) == 1 ? wide : tall;
  engine::SceneObject* object = chip->Object();
  // The starting scale is read at the tween's first step, not here, and is held through a shared
  // pointer so that copies of the callback all see the same value.
  auto start = std::make_shared<std::optional<engine::Vec3>>();
  // The value runs linearly from 0 to 0.45 in 0.45 seconds, so t is the elapsed time in seconds
  // and can be compared with the keys directly. Another ease would distort the timing.
  engine::TweenTo<float>(
      nullptr, [] { return 0.0f; },
      [object, keys, start](float t) {
        if (!*start) *start = object->LocalScale();
        engine::Vec3 from = **start;
        float fromAt = 0.0f;
        // Finds the first key not yet passed and blends from the one before it. In the wide table
        // t = 0.125 lies a quarter of the way from the first key to the second, which gives a
        // width of 1.15 and a height of 0.85.
        for (int i = 0; i < 5; ++i) {
          // The last key also takes any t beyond its time; the clamp then holds the blend at 1, so
          // the chip ends at exactly its normal scale.
          if (t <= keys[i].at || i == 4) {
            const float span = keys[i].at - fromAt;
            const float f = span > 0.0f ? std::clamp((t - fromAt) / span, 0.0f, 1.0f) : 1.0f;
            object->SetLocalScale(engine::Lerp(from, keys[i].scale, f));
            return;
          }
          from = keys[i].scale;
          fromAt = keys[i].at;
        }
      },
      keys[4].at, keys[4].at)
      .SetEase(engine::Ease::Linear);
}

}  // namespace game
