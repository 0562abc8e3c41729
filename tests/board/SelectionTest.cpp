// Selecting, dragging, clamping, the corner jump and releasing, played through the pointer.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game::testing {
namespace {

using engine::Vec2;

class Selection : public BoardFixture {};

TEST_F(Selection, PressSelectsCountsTheActionAndFollowsThePointer) {
  KeepAPair();
  Chip* chip = PutChip(1, 0, 3);
  std::vector<int> counts;
  int selects = 0;
  table->UpdateCurrentActionCount.Add([&](int v) { counts.push_back(v); });
  table->GridElementSelect.Add([&](Table* t, GridElement* e) {
    EXPECT_EQ(t, table);
    EXPECT_EQ(e, chip);
    ++selects;
  });

  const int bodyOrder = chip->GetSpriteRenderer()->SortingOrder();
  PressCell(1, 0);
  EXPECT_EQ(table->SelectedElements(), std::vector<GridElement*>{chip});
  EXPECT_TRUE(chip->IsPressed());
  ASSERT_NE(table->HighlightInstance(), nullptr);
  EXPECT_TRUE(table->HighlightInstance()->ActiveSelf());
  // Picked up: drawn larger and over its neighbours while held, with its shadow under it.
  EXPECT_FLOAT_EQ(chip->LocalScale().x, Table::LIFT_SCALE);
  EXPECT_EQ(chip->GetSpriteRenderer()->SortingOrder(), bodyOrder + Table::LIFT_ORDER);
  EXPECT_NE(table->HighlightInstance()->FindChild("shadow"), nullptr);
  PointerTo(CellWorld(1, 0) + Vec2(0.2f, 0.0f), 3);
  EXPECT_EQ(table->HighlightInstance()->Position(), chip->Position());
  ReleasePointer();
  EXPECT_FALSE(table->HighlightInstance()->ActiveSelf());
  // Put down: its own size and place in the drawing order again.
  EXPECT_FLOAT_EQ(chip->LocalScale().x, 1.0f);
  EXPECT_EQ(chip->GetSpriteRenderer()->SortingOrder(), bodyOrder);
  SettleAndCheck();

  for (int i = 0; i < 6; ++i) {
    PressCell(1, 0);
    ReleasePointer();
    SettleAndCheck();
  }
  // Shown only: the counter may drop below zero; only a row push resets it.
  EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 0, -1, -2}));
  EXPECT_EQ(selects, 7);
}

TEST_F(Selection, RefusedPressesNeitherSelectNorFollow) {
  KeepAPair();
  Chip* chip = PutChip(1, 0, 3);
  Chip* other = PutChip(2, 0, 5);

  table->LimitInput(2, 0);
  PressCell(1, 0);
  EXPECT_TRUE(table->SelectedElements().empty());
  EXPECT_FALSE(chip->IsPressed());
  PointerTo(CellWorld(1, 3), 10);
  EXPECT_EQ(chip->Position(), table->GridToWorldPosition(1, 0));
  ReleasePointer();
  SettleAndCheck();

  table->UnlimitInput();
  chip->canSelect = false;
  PressCell(1, 0);
  EXPECT_TRUE(table->SelectedElements().empty());
  ReleasePointer();
  SettleAndCheck();
  chip->canSelect = true;

  // A second press while a selection exists is refused.
  PressCell(1, 0);
  ASSERT_EQ(table->SelectedElements().size(), 1u);
  other->Press("Left", CellWorld(2, 0));
  EXPECT_FALSE(other->IsPressed());
  EXPECT_EQ(table->SelectedElements(), std::vector<GridElement*>{chip});
  ReleasePointer();
  SettleAndCheck();

  table->inputEnabled = false;
  PressCell(1, 0);
  EXPECT_TRUE(table->SelectedElements().empty());
}

TEST_F(Selection, RightButtonRaisesRightClickDownFirst) {
  KeepAPair();
  Chip* chip = PutChip(0, 0, 3);
  std::vector<std::string> order;
  auto sub = GridElement::RightClickDown.Add([&](GridElement* e) {
    EXPECT_EQ(e, chip);
    order.push_back("right");
  });
  table->GridElementSelect.Add([&](Table*, GridElement*) { order.push_back("select"); });
  PressCell(0, 0, engine::PointerButton::Right);
  GridElement::RightClickDown.Remove(sub);
  EXPECT_EQ(order, (std::vector<std::string>{"right", "select"}));
}

TEST_F(Selection, DragIntoADifferentChipStopsInFrontOfIt) {
  KeepAPair();
  Chip* chip = PutChip(0, 0, 3);
  PutChip(1, 0, 5);
  PressCell(0, 0);
  PointerTo(CellWorld(1, 0), 30);
  EXPECT_EQ(At(0, 0), chip);
  EXPECT_EQ(At(1, 0, Table::OVERLAP_INDEX), nullptr);
  // Stopped short of the obstacle's cell: still inside its own column.
  EXPECT_LT(chip->Position().x, 0.495f);
  EXPECT_GT(chip->Position().x, 0.0f);
  ReleasePointer();
  SettleAndCheck();
  EXPECT_EQ(chip->Position(), table->GridToWorldPosition(0, 0));
  EXPECT_EQ(controller->mergeCalls, 0);
}

TEST_F(Selection, DragIntoAnEqualChipMergesOnEntryWithoutRelease) {
  KeepAPair();
  Chip* chip = PutChip(0, 0, 3);
  Chip* target = PutChip(1, 0, 3);
  std::vector<bool> dirtyAtFinish;
  table->RecursiveCheckFinish.Add([&](Table* t) { dirtyAtFinish.push_back(t->isDirty); });

  PressCell(0, 0);
  int frames = 0;
  while (controller->mergeCalls == 0 && frames < 30) {
    PointerTo(CellWorld(1, 0), 1);
    ++frames;
  }
  ASSERT_EQ(controller->mergeCalls, 1) << "no merge while the pointer was held";
  EXPECT_TRUE(table->SelectedElements().empty());
  EXPECT_FALSE(chip->ActiveSelf());  // the arriving chip went back to its pool
  EXPECT_EQ(At(1, 0), target);
  EXPECT_EQ(target->number, 4);
  SettleAndCheck();
  ReleasePointer();  // lifting the finger afterwards changes nothing
  SettleAndCheck();
  ASSERT_FALSE(dirtyAtFinish.empty());
  EXPECT_TRUE(dirtyAtFinish.front());
  EXPECT_EQ(NumberAt(1, 0), 4);
}

TEST_F(Selection, ReleaseInTheAirSnapsThereThenFalls) {
  KeepAPair();
  PutChip(0, 0, 2);
  Chip* chip = PutChip(2, 0, 3);
  int passes = 0;
  std::vector<bool> dirtyAtFinish;
  table->RecursiveCheckFinish.Add([&](Table* t) { dirtyAtFinish.push_back(t->isDirty); });
  table->MergeOccurence.Add([&](Table*) { ++passes; });

  PressCell(2, 0);
  PointerTo(CellWorld(2, 1) + Vec2(0.2f, 0.1f), 20);  // nothing below the old cell, room above
  ReleasePointer();
  EXPECT_EQ(At(2, 1), nullptr);
  SettleAndCheck();
  // Released in (2, 1): it snapped there, then fell back to the floor in the settling.
  EXPECT_EQ(At(2, 0), chip);
  EXPECT_EQ(passes, 0);
  ASSERT_EQ(dirtyAtFinish.size(), 1u);
  EXPECT_TRUE(dirtyAtFinish.front());
}

TEST_F(Selection, ReleaseWithNothingToDoFinishesWithoutDirty) {
  KeepAPair();
  Chip* chip = PutChip(2, 0, 3);
  std::vector<bool> dirtyAtFinish;
  table->RecursiveCheckFinish.Add([&](Table* t) { dirtyAtFinish.push_back(t->isDirty); });
  PressCell(2, 0);
  PointerTo(CellWorld(2, 0) + Vec2(0.3f, 0.0f), 10);
  EXPECT_GT(chip->Position().x, table->GridToWorldPosition(2, 0).x);
  ReleasePointer();
  EXPECT_EQ(chip->Position(), table->GridToWorldPosition(2, 0));  // snapped at once
  SettleAndCheck();
  ASSERT_EQ(dirtyAtFinish.size(), 1u);
  EXPECT_FALSE(dirtyAtFinish.front());
}

TEST_F(Selection, TheBoardEdgeStopsTheStepOnThatAxis) {
  KeepAPair();
  Chip* chip = PutChip(0, 0, 3);
  PressCell(0, 0);
  PointerTo(CellWorld(-3, -3), 30);
  EXPECT_EQ(At(0, 0), chip);
  EXPECT_TRUE(table->IsInBounds(chip->Position().XY()));
  // Nothing beyond the left and bottom edges: at most the quarter cell the probes allow.
  EXPECT_GE(chip->Position().x, -0.605f);
  EXPECT_GE(chip->Position().y, -0.605f);
  ReleasePointer();
  SettleAndCheck();
  EXPECT_EQ(At(0, 0), chip);
}

TEST_F(Selection, MovingIntoAnotherColumnLetsTheOldColumnFallDuringTheDrag) {
  KeepAPair();
  PutChip(1, 0, 2);
  Chip* dragged = PutChip(1, 1, 3);
  Chip* above = PutChip(1, 2, 5);
  PressCell(1, 1);
  PointerTo(CellWorld(2, 1), 8);  // (2, 1) is above the empty (2, 0): it stays selected in the air
  ASSERT_EQ(table->SelectedElements(), std::vector<GridElement*>{dragged});
  Frame(30);
  EXPECT_EQ(At(1, 1), above);  // fell while the finger is still down
  EXPECT_EQ(above->Position(), table->GridToWorldPosition(1, 1));
  EXPECT_EQ(At(2, 1), dragged);  // the selection itself never falls
  ReleasePointer();
  SettleAndCheck();
  EXPECT_EQ(At(2, 0), dragged);
}

TEST_F(Selection, WithoutDropdownOnColumnChangeTheOldColumnWaitsForTheRelease) {
  KeepAPair();
  table->enableDropdownOnXOffset = false;
  PutChip(1, 0, 2);
  PutChip(1, 1, 3);
  Chip* above = PutChip(1, 2, 5);
  PressCell(1, 1);
  PointerTo(CellWorld(2, 1), 30);
  EXPECT_EQ(At(1, 2), above);
  ReleasePointer();
  SettleAndCheck();
  EXPECT_EQ(At(1, 1), above);
}

TEST_F(Selection, APressOnAGroupMemberPicksUpTheWholeGroup) {
  KeepAPair();
  PutChip(1, 0, 2);
  Chip* left = PutChip(1, 1, 3);
  Chip* right = PutChip(2, 1, 6);
  PutChip(2, 0, 4);
  auto group = std::make_unique<ElementsGroup>([] { return static_cast<engine::SceneObject*>(nullptr); });
  group->connections.push_back({left, right});
  group->elements = {left, right};
  table->GroupManager().groups.push_back(std::move(group));

  PressCell(2, 1);
  EXPECT_EQ(table->SelectedElements(), (std::vector<GridElement*>{left, right}));
  PointerTo(CellWorld(2, 2), 12);
  EXPECT_EQ(At(1, 2), left);
  EXPECT_EQ(At(2, 2), right);
  EXPECT_FLOAT_EQ(left->Position().y, right->Position().y);
  ReleasePointer();
  SettleAndCheck();
  // The group fell back as one onto the 2 and the 4.
  EXPECT_EQ(At(1, 1), left);
  EXPECT_EQ(At(2, 1), right);
}

class CornerJump : public BoardFixture {
 protected:
  // A 3 resting on a 1 in column 1 and a 5 resting on a 2 in column 2; the 3 is lifted until its
  // upper half reaches row 2 while its lower half is still beside the 5, then pulled up-right.
  float LargestStep(bool cornerSnap) {
    KeepAPair();
    table->enableCornerSnap = cornerSnap;
    PutChip(1, 0, 1);
    Chip* chip = PutChip(1, 1, 3);
    PutChip(2, 0, 2);
    PutChip(2, 1, 5);
    PressCell(1, 1);
    PointerTo(CellWorld(1, 1) + Vec2(0.0f, 0.45f), 10);  // lifted by 0.45: corners in rows 1 and 2
    EXPECT_NEAR(chip->Position().y, 1.1f + 0.45f, 1e-3f);
    float largest = 0.0f;
    Vec2 last = chip->Position().XY();
    const Vec2 start = pointerWorld;
    const Vec2 goal = CellWorld(2, 2);
    for (int i = 1; i <= 20; ++i) {
      PointerTo(start + (goal - start) * (static_cast<float>(i) / 20.0f), 1);
      const Vec2 now = chip->Position().XY();
      largest = std::max({largest, std::fabs(now.x - last.x), std::fabs(now.y - last.y)});
      last = now;
    }
    ReleasePointer();
    SettleAndCheck();
    landed = At(2, 2) == chip;
    return largest;
  }
  bool landed = false;
};

TEST_F(CornerJump, JumpsHalfAUnitDiagonallyAroundTheCorner) {
  EXPECT_NEAR(LargestStep(true), 0.5f, 1e-4f);
  EXPECT_TRUE(landed);
}

TEST_F(CornerJump, WithoutCornerSnapTheChipOnlyFollows) {
  EXPECT_LT(LargestStep(false), 0.34f);  // never more than the follow speed allows per frame
}

}  // namespace
}  // namespace game::testing
