// Fall distances and what one merge does: numbers, points, goal, average number, stars, badges,
// infinity blocks, and the order in which the rest of the game hears about it.
#include "SpawningFixture.h"
#include "board/ChipAttachment.h"
#include "board/GroupManager.h"
#include "board/Unique.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace game::testing {
namespace {

// Each test sets up a few cells, asks the controller for fall distances through
// CollectDropdownData and reads them per cell; the elements themselves stay where they were put.
// Groups are written straight into the group manager, so the tests choose exactly which elements
// hang together.
class DropdownTest : public SpawningFixture {
 protected:
  // Returns -1 for a cell without an entry, which keeps it apart from 0, an element that has an
  // entry but rests.
  int DistanceAt(const DropdownData& data, int x, int y) {
    const auto& entry = data.entries(x, y);
    return entry ? entry->distance : -1;
  }
  // Fills both lists by hand, the link and the member list, as nothing here derives one from the
  // other. The manager owns the group afterwards; the returned pointer stays valid because moving
  // a unique_ptr does not move the object it holds.
  ElementsGroup* Link(GridElement* a, GridElement* b) {
    auto group = std::make_unique<ElementsGroup>([] { return static_cast<engine::SceneObject*>(nullptr); });
    group->connections.push_back({a, b});
    group->elements = {a, b};
    ElementsGroup* raw = group.get();
    table->GroupManager().groups.push_back(std::move(group));
    return raw;
  }
};

TEST_F(DropdownTest, SingleElementsFallOntoWhatIsBelowOrIntoAnEqualChip) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> layout;  // top row first; the element under test is at (0, top)
    int expected;
  };
  // In the first case the 5 starts at height 3 and ends in the cell of the equal 5 at height 0, so
  // it falls 3. Over a 6 it must stop one cell higher, at height 1, and falls 2.
  const Case cases[] = {
      {"a 5 falls through two empty cells into a 5", {{5}, {0}, {0}, {5}}, 3},
      {"a 5 over two empty cells and a 6 lands on the 6", {{5}, {0}, {0}, {6}}, 2},
      {"a chip with nothing under it falls to the floor", {{7}, {0}, {0}}, 2},
      {"a goal chip does not fall into another goal chip", {{20}, {20}}, 0},
      {"a 19 does fall into a 19", {{19}, {19}}, 1},
      {"a star falls into a star", {{-1}, {0}, {-1}}, 2},
      {"a star rests on a chip", {{-1}, {3}}, 0},
      {"a chip rests on a star", {{3}, {-1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout(c.layout);
    const int top = static_cast<int>(c.layout.size()) - 1;
    DropdownData data = controller->CollectDropdownData(*table);
    EXPECT_EQ(DistanceAt(data, 0, top), c.expected);
    // The flag can be compared with the one distance because whatever lies below the tested
    // element is already on the floor or has no gap under it.
    EXPECT_EQ(data.hasFallingGE, c.expected > 0);
    // The cases share one table, so the column has to be emptied before the next layout goes in.
    for (int y = 0; y <= top; ++y) {
      if (At(0, y) != nullptr) table->CleanDespawn(At(0, y));
    }
  }
}

TEST_F(DropdownTest, AChipAboveAFallingChipLandsRightOnTopOfIt) {
  Layout({{4}, {0}, {8}, {0}, {0}});
  DropdownData data = controller->CollectDropdownData(*table);
  EXPECT_EQ(DistanceAt(data, 0, 2), 2);
  // The 4 closes the single gap between itself and the 8, then follows the 8 down its two cells:
  // from height 4 to height 1, right above the 8 at height 0.
  EXPECT_EQ(DistanceAt(data, 0, 4), 1 + 2);
  EXPECT_EQ(DistanceAt(data, 0, 1), -1);  // empty cells get no entry
}

TEST_F(DropdownTest, SelectedElementsNeverFall) {
  Chip* held = PutChip(2, 3, 6);
  ASSERT_TRUE(table->TrySelect(held));
  DropdownData data = controller->CollectDropdownData(*table);
  // There are three empty cells under the chip, yet it gets no entry at all, not an entry of 0.
  EXPECT_EQ(DistanceAt(data, 2, 3), -1);
  EXPECT_FALSE(data.hasFallingGE);
}

TEST_F(DropdownTest, AGroupFallsByTheSmallestDistanceOfItsMembers) {
  // Horizontal pair: the left has one empty cell below, the right rests on a chip.
  Chip* left = PutChip(0, 1, 5);
  Chip* right = PutChip(1, 1, 6);
  PutChip(1, 0, 2);
  Link(left, right);
  // Vertical pair standing on the floor.
  Chip* lower = PutChip(3, 0, 7);
  Chip* upper = PutChip(3, 1, 8);
  Link(lower, upper);
  // Horizontal pair with room under both: falls by the shorter drop.
  Chip* a = PutChip(4, 3, 2);
  Chip* b = PutChip(5, 2, 3);
  Link(a, b);
  DropdownData data = controller->CollectDropdownData(*table);
  // Alone the left chip would drop 1, but its partner can drop 0, and the smaller distance holds
  // for both.
  EXPECT_EQ(DistanceAt(data, 0, 1), 0);
  EXPECT_EQ(DistanceAt(data, 1, 1), 0);
  EXPECT_EQ(DistanceAt(data, 3, 0), 0);
  // The lower member of the same group does not count as something to merge with or fall past: the
  // pair stands on the floor as one piece.
  EXPECT_EQ(DistanceAt(data, 3, 1), 0);
  // Alone this chip would drop 3 and its partner 2, so both get 2. This is the only pair that sets
  // the falling flag.
  EXPECT_EQ(DistanceAt(data, 4, 3), 2);
  EXPECT_EQ(DistanceAt(data, 5, 2), 2);
  EXPECT_TRUE(data.hasFallingGE);
}

// Listeners on the table's events write into one list, so a test can compare the order across
// different events, not just their number. Each test then overlaps two elements through Merge and
// checks the board, the table data, the event list and the fixture's service calls.
class MergeTest : public SpawningFixture {
 protected:
  MergeTest() {
    table->ChipNumberCombined.Add(
        [this](Chip*, int previous) { events.push_back("ChipNumberCombined " + std::to_string(previous)); });
    // The points of an ordinary merge come from this handler's return value. It reads the
    // multiplier when called, so a test may set it any time before merging.
    table->ChipNumberMerge.Add([this](Chip*, int previous, int next) {
      events.push_back("ChipNumberMerge " + std::to_string(previous) + " " + std::to_string(next));
      return MergeScoreData(previous, multiplier);
    });
    table->ScoreUpdate.Add([this](TableScoreUpdateData d) {
      events.push_back("ScoreUpdate " + std::to_string(d.previousValue) + " " + std::to_string(d.newValue));
    });
    table->MergeOccurence.Add([this](Table*) { events.push_back("MergeOccurence"); });
    table->CoinGrabbed.Add(
        [this](Table*, engine::Vec3, int coins) { events.push_back("CoinGrabbed " + std::to_string(coins)); });
    table->WheelSpinGrabbed.Add([this](GridElement*) { events.push_back("WheelSpinGrabbed"); });
    // std::to_string writes six decimals; the first four characters of 1.000000 give "1.00".
    table->StarFill.Add(
        [this](engine::Vec3, float value) { events.push_back("StarFill " + std::to_string(value).substr(0, 4)); });
  }

  // The pair as the board hands it over: the base in the chip layer, the arrival overlapping it.
  OverlapsMergeDataResult Merge(GridElement* base, GridElement* overlap) {
    table->Place(overlap, table->GetGridIndex(base));
    EXPECT_EQ(At(table->GetGridIndex(base).x, table->GetGridIndex(base).y, Table::OVERLAP_INDEX), overlap);
    OverlapsMergeDataResult result;
    controller->MergeElements(*table, base, overlap, result, MergeSource::Manual);
    return result;
  }

  // Merge does not clear this, so a test with two merges finds the events of both, in order.
  std::vector<std::string> events;
  int multiplier = 1;
};

TEST_F(MergeTest, TwoSevensMakeAnEightScoreAndRaiseTheAverage) {
  Chip* base = PutChip(2, 0, 7);
  Chip* overlap = PutChip(3, 0, 7);
  multiplier = 3;
  table->currentTableData->score = 100;
  auto result = Merge(base, overlap);
  EXPECT_EQ(base->number, 8);
  EXPECT_EQ(table->currentTableData->averageNumber, 8);
  // The old number is what scores, not the new one: 7 times 3 is 21, which takes 100 to 121.
  EXPECT_EQ(table->currentTableData->score, 100 + 7 * 3);
  EXPECT_EQ(events, (std::vector<std::string>{"ChipNumberCombined 7", "ChipNumberMerge 7 8", "ScoreUpdate 100 121",
                                              "MergeOccurence"}));
  ASSERT_EQ(result.numberMerges.size(), 1u);
  EXPECT_EQ(result.numberMerges[0].origin, Vector2Int(2, 0));
  EXPECT_EQ(At(2, 0, Table::OVERLAP_INDEX), nullptr);
  EXPECT_FALSE(controller->IsFetched(overlap));  // back in its pool
  EXPECT_EQ(table->currentTableData->uniqueNumberMerged, std::vector<int>{8});
  EXPECT_EQ(services, (std::vector<std::string>{"number_merge 8 minute 0", "merge sfx"}));
  SettleAndCheck();
}

TEST_F(MergeTest, TheMergedChipSquashesAndSettlesBackInAboutHalfASecond) {
  Chip* base = PutChip(2, 0, 3);
  Chip* overlap = PutChip(3, 0, 3);
  controller->draws = {1};  // the wide-first squash
  Merge(base, overlap);
  Frame(6);  // 0.1 s
  // Six frames are 0.1 s. Width and height move in opposite directions, and by 0.2 s the width has
  // swung from 1.3 to 0.7.
  EXPECT_NEAR(base->LocalScale().x, 1.3f, 1e-3f);
  EXPECT_NEAR(base->LocalScale().y, 0.7f, 1e-3f);
  Frame(6);
  EXPECT_NEAR(base->LocalScale().x, 0.7f, 1e-3f);
  Frame(15);  // 0.45 s in all
  // Compared without a tolerance: the animation must end on exactly 1, or small scale errors would
  // stay on the chip.
  EXPECT_EQ(base->LocalScale(), engine::Vec3(1, 1, 1));
}

TEST_F(MergeTest, TheAverageFollowsMergesUpToSixteenOnly) {
  table->currentTableData->averageNumber = 16;
  Merge(PutChip(0, 0, 16), PutChip(1, 0, 16));
  // Two 16s make a 17, which is past the limit, so the average stays. Below, two 15s make a 16,
  // which still counts and lifts it from 12.
  EXPECT_EQ(table->currentTableData->averageNumber, 16);
  table->currentTableData->averageNumber = 12;
  Merge(PutChip(2, 0, 15), PutChip(3, 0, 15));
  EXPECT_EQ(table->currentTableData->averageNumber, 16);
}

TEST_F(MergeTest, ReachingTheGoalCountsItAndScoresThePlainNumber) {
  Chip* base = PutChip(0, 0, 19);
  multiplier = 5;
  Merge(base, PutChip(1, 0, 19));
  EXPECT_EQ(base->number, 20);
  EXPECT_EQ(table->currentTableData->times20reached, 1);
  // The multiplier of 5 would give 95, but it only arrives through ChipNumberMerge, and that event
  // is not raised for the goal.
  EXPECT_EQ(table->currentTableData->score, 19);
  EXPECT_EQ(events, (std::vector<std::string>{"ScoreUpdate 0 19", "MergeOccurence"}));
}

TEST_F(MergeTest, ANumberPastTheGoalEndsTheMergeWithAnErrorLine) {
  Chip* base = PutChip(0, 0, 20);
  Chip* overlap = PutChip(1, 0, 20);
  table->Place(overlap, {0, 0});
  OverlapsMergeDataResult result;
  engine::LogCapture log;
  controller->MergeElements(*table, base, overlap, result, MergeSource::Auto);
  EXPECT_TRUE(log.Contains("Invalid increment result: 21"));
  EXPECT_EQ(base->number, 20);
  // The arriving chip is taken off the board and hidden even though the merge fails; the base
  // keeps its 20.
  EXPECT_EQ(table->Grid()(0, 0, Table::OVERLAP_INDEX), nullptr);
  EXPECT_FALSE(overlap->ActiveSelf());
  EXPECT_TRUE(result.numberMerges.empty());
  EXPECT_EQ(table->currentTableData->score, 0);
  EXPECT_EQ(table->currentTableData->times20reached, 0);
}

TEST_F(MergeTest, EachNumberIsReportedTheFirstTimeAMergeMakesIt) {
  Merge(PutChip(0, 0, 8), PutChip(1, 0, 8));
  Merge(PutChip(2, 0, 8), PutChip(3, 0, 8));
  // The second pair makes a 9 as well, but the number is already in the list and is neither stored
  // nor reported again.
  EXPECT_EQ(table->currentTableData->uniqueNumberMerged, std::vector<int>{9});
  EXPECT_EQ(std::count(services.begin(), services.end(), "number_merge 9 minute 0"), 1);
}

TEST_F(MergeTest, StarsFillTheMeterAndBothLeaveTheBoard) {
  table->currentTableData->starCompleteValue = 0.75f;
  Star* base = PutStar(1, 0);
  Star* overlap = PutStar(2, 0);
  auto result = Merge(base, overlap);
  // The event carries the full meter, while the stored value is already back at 0 and has become
  // one available star.
  EXPECT_EQ(events, (std::vector<std::string>{"StarFill 1.00", "MergeOccurence"}));
  EXPECT_EQ(table->currentTableData->starCompleteValue, 0.0f);
  EXPECT_EQ(table->currentTableData->availableStars, 1);
  EXPECT_EQ(result.starMerges.size(), 1u);
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_FALSE(controller->IsFetched(base));
  EXPECT_FALSE(controller->IsFetched(overlap));
  EXPECT_EQ(services, std::vector<std::string>{"sfx merge_stars"});
  SettleAndCheck();
}

TEST_F(MergeTest, BadgesPayOutBaseFirstWithOneCoinEventForBoth) {
  Chip* base = PutChip(0, 0, 4);
  Chip* overlap = PutChip(1, 0, 4);
  bank->LinkCoin(base, ChipAttachmentType::WheelSpin);
  bank->LinkCoin(overlap, ChipAttachmentType::Coin);
  Chip* third = PutChip(2, 0, 5);
  Chip* fourth = PutChip(3, 0, 5);
  bank->LinkCoin(third, ChipAttachmentType::Coin);
  bank->LinkCoin(fourth, ChipAttachmentType::Coin);
  Merge(base, overlap);
  Merge(third, fourth);
  EXPECT_EQ(events[0], "WheelSpinGrabbed");
  EXPECT_EQ(events[1], "CoinGrabbed 1");
  // Two coins in one merge give a single event with their sum, while the service calls below come
  // once per coin, three in all.
  EXPECT_EQ(std::count(events.begin(), events.end(), "CoinGrabbed 2"), 1);
  EXPECT_EQ(table->currentTableData->earnedCoins, 3);
  EXPECT_EQ(std::count(services.begin(), services.end(), "coins 1"), 3);
  // The surviving bases lose their badges too, so a later merge cannot pay them out twice.
  for (Chip* chip : {base, overlap, third, fourth})
    EXPECT_EQ(chip->Object()->GetComponent<ChipAttachmentLinker>(), nullptr);
}

TEST_F(MergeTest, InfinityBlocksCountTheirMergesAndStay) {
  Infinity* base = controller->SpawnInfinityBlock();
  table->Place(base, {0, 0});
  Infinity* overlap = controller->SpawnInfinityBlock();
  table->Place(overlap, {1, 0});
  auto result = Merge(base, overlap);
  EXPECT_EQ(base->timesMerged, 1);
  EXPECT_EQ(At(0, 0), base);
  // The result lists stay empty, so only timesMerged and the service calls show that this merge
  // took place.
  EXPECT_TRUE(result.numberMerges.empty() && result.starMerges.empty());
  EXPECT_EQ(services, (std::vector<std::string>{"infinity_merge 1 minute 0", "sfx merge_stars"}));
}

}  // namespace
}  // namespace game::testing
