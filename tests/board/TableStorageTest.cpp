// Grid storage: coordinates, placing, removing and finding elements.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "platform/core/Log.h"

namespace game::testing {
namespace {

class TableStorage : public BoardFixture {};

// Round trip over the whole board: each cell's world centre has to convert back to the same x and
// y, so the two conversions must change together.
TEST_F(TableStorage, EveryCellCentreMapsBackToItsCell) {
  for (int x = 0; x < table->Width; ++x) {
    for (int y = 0; y < table->Height; ++y) {
      EXPECT_EQ(table->WorldToGridPosition(table->GridToWorldPosition(x, y)), Vector2Int(x, y));
    }
  }
}

// A column is 1.1 wide and takes its left edge but not its right one. Column 0 runs from -0.6 up
// to, but not including, 0.5, where column 1 begins. Six columns therefore end at -0.6 + 6 * 1.1 =
// 6.0, which is already out of bounds.
TEST_F(TableStorage, ColumnEdgesUseHalfTheSpacingInWorldUnits) {
  struct Case {
    float worldX;
    int column;
    bool inBounds;
  };
  for (const Case& c : {Case{-0.6f, 0, true}, Case{-0.61f, -1, false}, Case{0.5f, 1, true}, Case{0.49f, 0, true},
                        Case{5.5f + 0.49f, 5, true}, Case{5.5f + 0.5f, 6, false}}) {
    SCOPED_TRACE(c.worldX);
    EXPECT_EQ(table->WorldToGridPosition(engine::Vec2(c.worldX, 0.0f)).x, c.column);
    EXPECT_EQ(table->IsInBounds(engine::Vec2(c.worldX, 0.0f)), c.inBounds);
  }
}

TEST_F(TableStorage, SetupPutsANodeInEveryCellUnderTheTable) {
  for (int x = 0; x < table->Width; ++x) {
    for (int y = 0; y < table->Height; ++y) {
      GridElement* node = At(x, y, Table::NODE_INDEX);
      ASSERT_NE(node, nullptr);
      EXPECT_TRUE(node->IsNode());
      EXPECT_EQ(node->Position(), table->GridToWorldPosition(x, y));
      EXPECT_EQ(node->Object()->Parent(), table->Object());
      EXPECT_TRUE(table->InputAllowedAt(x, y));
    }
  }
  EXPECT_TRUE(BoardInvariantsHold(*table, controller.get()));
}

// Place empties the old cell at once, but leaves the resident chip in the chip layer and parks the
// newcomer in the overlap layer. Nothing merges until the next pass, which turns 4 and 4 into a
// single 5 with one merge call.
TEST_F(TableStorage, PlaceOntoAnOccupiedCellOverlapsAndTheNextPassMerges) {
  KeepAPair();
  Chip* base = PutChip(2, 0, 4);
  Chip* other = PutChip(0, 0, 4);
  table->Place(other, {2, 0});
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(At(2, 0), base);
  EXPECT_EQ(At(2, 0, Table::OVERLAP_INDEX), other);

  table->DropdownAndMerge();
  SettleAndCheck();
  EXPECT_EQ(NumberAt(2, 0), 5);
  EXPECT_EQ(controller->mergeCalls, 1);
}

TEST_F(TableStorage, LookupsWalkTheChipLayerColumnByColumn) {
  Chip* a = PutChip(1, 2, 3);
  Chip* b = PutChip(0, 5, 6);
  Chip* c = PutChip(1, 0, 7);
  // The shared id makes the lookup order visible: columns go left to right and each from y = 0 up,
  // so b at (0, 5) comes before c at (1, 0) and a at (1, 2), and the id lookup returns b.
  a->id = b->id = c->id = 42;
  table->Place(controller->SpawnNumber(9), {1, 0});  // overlapping: never visited

  std::vector<GridElement*> visited;
  table->ForEachGridElement([&](GridElement* e) { visited.push_back(e); });
  EXPECT_EQ(visited, (std::vector<GridElement*>{b, c, a}));
  EXPECT_EQ(table->GetChipById(42), b);
  EXPECT_EQ(table->GetChipById(7), nullptr);
  EXPECT_EQ(table->GetGridIndex(a), Vector2Int(1, 2));

  Chip* offBoard = controller->SpawnNumber(2);
  // An element that is not on the board also gives (0, 0), so this result alone does not prove
  // that it stands in that cell.
  EXPECT_EQ(table->GetGridIndex(offBoard), Vector2Int(0, 0));
  // Cell (4, 5) is empty itself; the answer is true because b stands elsewhere in row 5. Row 4
  // holds no chip at all.
  EXPECT_TRUE(table->IsOverRowWithChip(table->GridToWorldPosition(4, 5).XY()));
  EXPECT_FALSE(table->IsOverRowWithChip(table->GridToWorldPosition(4, 4).XY()));
}

TEST_F(TableStorage, RemovingAnElementThatIsNotWhereItStandsLogsAndStillRecycles) {
  Chip* chip = PutChip(3, 3, 5);
  table->Grid()(3, 3, Table::CHIP_INDEX) = nullptr;  // the grid lost track of it
  engine::LogCapture log;
  table->CleanDespawn(chip);
  EXPECT_TRUE(log.Contains("Position mistamch Chip : (3, 3)"));
  EXPECT_FALSE(chip->ActiveSelf());
  EXPECT_TRUE(BoardInvariantsHold(*table, controller.get()));
}

TEST_F(TableStorage, RawCleanIndexKeepsTheElementActiveAndOutOfTheGrid) {
  Chip* chip = PutChip(2, 1, 5);
  // Removal comes in two steps here: this one only empties the grid slot, and the despawn below
  // deactivates the element. The invariants are checked after both, when the chip is neither
  // active nor in the grid.
  table->RawCleanIndex(chip);
  EXPECT_EQ(At(2, 1), nullptr);
  EXPECT_TRUE(chip->ActiveSelf());
  table->RawDespawnElement(chip);
  EXPECT_FALSE(chip->ActiveSelf());
  EXPECT_TRUE(BoardInvariantsHold(*table, controller.get()));
}

TEST(Vector2IntSimpleText, PrintsInBrackets) {
  const Vector2IntSimple v(Vector2Int(3, -2));
  EXPECT_EQ(v.ToString(), "[3, -2]");
  EXPECT_EQ(static_cast<Vector2Int>(v), Vector2Int(3, -2));
}

}  // namespace
}  // namespace game::testing
