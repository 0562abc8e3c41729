// Merge passes, the hand-over of each merge, falls, the settling loop, row pushes and the end of
// the game.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "platform/scene/SceneObject.h"

namespace game::testing {
namespace {

// Follows the board from a merge or fall to the end of its settling, and on to the row push, the
// game over or the new game. Most tests lay out chips, start the board with Drag, DropdownAndMerge
// or QueueEndOfTurn, and then compare the recorded events, the grid and the pictures. KeepAPair
// matters throughout: a settled board without two equal numbers pushes a row by itself, which
// would disturb a test about something else. Waits are given in frames of 1/60 s.
class Settling : public BoardFixture {
 protected:
  // Records every board event as a short line.
  void RecordEvents() {
    table->ChipNumberCombined.Add([this](Chip* c, int p) {
      events.push_back("combined " + std::to_string(p) + "->" + std::to_string(c->number));
    });
    table->ChipNumberMerge.Add([this](Chip*, int p, int n) {
      events.push_back("merge " + std::to_string(p) + "->" + std::to_string(n));
      // The handler's answer decides the score: number times 2, so two 6s give 12.
      return MergeScoreData(p, 2);
    });
    table->ScoreUpdate.Add([this](TableScoreUpdateData d) {
      events.push_back("score " + std::to_string(d.previousValue) + "->" + std::to_string(d.newValue));
    });
    table->MergeOccurence.Add([this](Table*) { events.push_back("occurence"); });
    // Cut to two decimals, as in "1.00", to keep the expected strings short.
    table->StarFill.Add([this](engine::Vec3, float v) { events.push_back("star " + std::to_string(v).substr(0, 4)); });
    table->RecursiveCheckFinish.Add(
        [this](Table* t) { events.push_back(std::string("finish") + (t->isDirty ? " dirty" : "")); });
    table->RowsSpawnStart.Add([this](Table*) { events.push_back("rows start"); });
    table->RowSpawnFinish.Add([this](Table*) { events.push_back("rows finish"); });
    table->GameOverConditionMet.Add([this](Table*) { events.push_back("game over"); });
  }
  std::vector<std::string> events;
};

TEST_F(Settling, OneChipMergeRaisesItsEventsInOrderAndTwoOccurences) {
  KeepAPair();
  PutChip(0, 0, 6);
  PutChip(1, 0, 6);
  RecordEvents();
  // The subscriber has to call release, or the board goes on waiting and never finishes settling.
  table->InterventOverlapMerge.Add([this](Table*, GridElement* e, std::function<void()> release) {
    events.push_back("intervent " + std::to_string(e->AsChip()->number));
    release();
  });
  Drag({0, 0}, {1, 0});
  SettleAndCheck();
  // Every event of the merge itself comes before the hand-over of the new 7, and the finish is
  // last.
  EXPECT_EQ(events, (std::vector<std::string>{"combined 6->7", "merge 6->7", "score 0->12", "occurence", "occurence",
                                              "intervent 7", "finish dirty"}));
  EXPECT_EQ(table->currentTableData->score, 12);
  EXPECT_EQ(table->currentTableData->averageNumber, 7);
}

TEST_F(Settling, AStarMergeFillsTheMeterAndBothStarsLeave) {
  KeepAPair();
  PutStar(0, 0);
  PutStar(1, 0);
  // One star merge takes the meter from 0.75 to 1.00. The full meter is then emptied and one star
  // becomes available.
  table->currentTableData->starCompleteValue = 0.75f;
  RecordEvents();
  int handovers = 0;
  table->InterventOverlapMerge.Add([&](Table*, GridElement*, std::function<void()> release) {
    ++handovers;
    release();
  });
  Drag({0, 0}, {1, 0});
  SettleAndCheck();
  // A pass with only star merges counts as a pass without merges: no second pass, not dirty.
  EXPECT_EQ(events, (std::vector<std::string>{"star 1.00", "occurence", "occurence", "finish"}));
  // Both stars are gone, so there is no merged element to hand over.
  EXPECT_EQ(handovers, 0);
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_EQ(table->currentTableData->starCompleteValue, 0.0f);
  EXPECT_EQ(table->currentTableData->availableStars, 1);
}

TEST_F(Settling, AChipOnAnEqualChipFallsIntoItAndCascadesDownTheColumn) {
  KeepAPair();
  Layout({{5}, {5}, {6}});  // a 5 resting on a 5 resting on a 6
  RecordEvents();
  table->DropdownAndMerge();
  // About 0.083 s into a fall of 0.25 s.
  Frame(5);
  // Mid-fall: the grid already holds the landing, the picture is on its way.
  EXPECT_EQ(At(0, 1, Table::OVERLAP_INDEX)->AsChip()->number, 5);
  const float midY = At(0, 1, Table::OVERLAP_INDEX)->Position().y;
  EXPECT_GT(midY, 1.1f);
  EXPECT_LT(midY, 2.2f);
  SettleAndCheck();
  EXPECT_EQ(NumberAt(0, 0), 7);  // 5+5 -> 6, which then fell into the 6 -> 7
  EXPECT_EQ(At(0, 1), nullptr);
  // Two rounds in one settling: the scores 10 and 12 add up to 22, and there is a single finish at
  // the very end.
  EXPECT_EQ(events, (std::vector<std::string>{"combined 5->6", "merge 5->6", "score 0->10", "occurence", "occurence",
                                              "combined 6->7", "merge 6->7", "score 10->22", "occurence", "occurence",
                                              "finish dirty"}));
}

TEST_F(Settling, AFallTakesAQuarterSecondAndTheLandingIsAwaited) {
  KeepAPair();
  Chip* chip = PutChip(2, 3, 4);
  int finishes = 0;
  table->RecursiveCheckFinish.Add([&](Table*) { ++finishes; });
  table->DropdownAndMerge();
  // The grid is updated as soon as the fall starts; only the picture takes time.
  EXPECT_EQ(At(2, 0), chip);
  Frame(15);  // exactly 0.25 s
  EXPECT_FLOAT_EQ(chip->Position().y, 0.0f);
  EXPECT_EQ(finishes, 0);
  Frame(2);  // the landing wait is 0.3 s
  EXPECT_EQ(finishes, 0);
  // 17 frames are 0.283 s and 19 are 0.317 s, so the 0.3 s wait runs out between the two checks.
  Frame(2);
  EXPECT_EQ(finishes, 1);
  SettleAndCheck();
}

TEST_F(Settling, EachMergeIsHandedOverInTurnAndTheBoardWaitsForTheRelease) {
  KeepAPair();
  Layout({{3, 4}, {3, 4}});
  // The releases are kept instead of called, so the test decides when the board may go on.
  std::vector<std::function<void()>> held;
  std::vector<int> handed;
  int finishes = 0;
  table->InterventOverlapMerge.Add([&](Table* t, GridElement* e, std::function<void()> release) {
    EXPECT_EQ(t, table);
    handed.push_back(e->AsChip()->number);
    held.push_back(std::move(release));
  });
  table->RecursiveCheckFinish.Add([&](Table*) { ++finishes; });
  table->DropdownAndMerge();
  // Long enough for the fall and both merges, so only the missing release can be holding the
  // board.
  Seconds(1.0f);
  ASSERT_EQ(handed, std::vector<int>{4});  // the second merge waits for the first release
  EXPECT_TRUE(table->RecursiveDropdownActive());
  // The next hand-over happens inside this call, without a frame in between.
  held[0]();
  EXPECT_EQ(handed, (std::vector<int>{4, 5}));
  Seconds(2.0f);
  EXPECT_EQ(finishes, 0);  // still held
  held[1]();
  held[0]();  // a second call of a release is ignored
  SettleAndCheck();
  EXPECT_EQ(finishes, 1);
}

TEST_F(Settling, TheHandOverEndsWithoutSubscribersAndSkipsEmptyOrigins) {
  KeepAPair();
  Layout({{3, 4}, {3, 4}});
  int finishes = 0;
  table->RecursiveCheckFinish.Add([&](Table*) { ++finishes; });
  table->DropdownAndMerge();
  SettleAndCheck();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(NumberAt(0, 0), 4);
  EXPECT_EQ(NumberAt(1, 0), 5);

  // Now a subscriber that, while handling the first merge, takes the second merge's chip away.
  Layout({{0, 0}, {4, 5}});
  std::vector<int> handed;
  table->InterventOverlapMerge.Add([&](Table* t, GridElement* e, std::function<void()> release) {
    handed.push_back(e->AsChip()->number);
    // The chip at (1, 0) belongs to the second merge, which is still waiting for its turn. With
    // its cell empty that merge has to be skipped without a hand-over, so only the 5 is reported
    // and the settling still finishes.
    if (handed.size() == 1) t->CleanDespawn(t->Grid()(1, 0, Table::CHIP_INDEX));
    release();
  });
  table->DropdownAndMerge();
  SettleAndCheck();
  EXPECT_EQ(handed, std::vector<int>{5});
  EXPECT_EQ(finishes, 2);
  EXPECT_EQ(At(1, 0), nullptr);
}

TEST_F(Settling, ABoardWithoutPairsPushesARowRightAfterSettling) {
  // No KeepAPair here: the three chips all differ, and that is what makes the row due.
  PutChip(0, 0, 3);
  PutChip(1, 0, 4);
  PutChip(2, 0, 5);
  controller->rowScript = {1, 2, 6, 7, 8, 3};  // the new 3 pairs with the old one
  RecordEvents();
  std::vector<int> counts;
  table->UpdateCurrentActionCount.Add([&](int v) { counts.push_back(v); });

  PressCell(2, 0);
  ReleasePointer();
  // Input goes off with the release itself, before the row arrives, so no chip can be picked up in
  // between.
  EXPECT_FALSE(table->inputEnabled);
  EXPECT_EQ(events, (std::vector<std::string>{"rows start", "finish"}));
  Frame(10);  // 0.2 s after the release frame the row is pushed in
  EXPECT_EQ(NumberAt(0, 1), 0);
  Frame(1);
  EXPECT_EQ(NumberAt(0, 0), 1);
  EXPECT_EQ(NumberAt(0, 1), 3);  // the old bottom row moved up at once
  // Its picture rises with some weight: a little past the cell, then back into it.
  GridElement* lifted = table->Grid()(0, 1, Table::CHIP_INDEX);
  float peak = lifted->Position().y;
  for (int i = 0; i < 23; ++i) {  // 0.4 s after the push the turn starts again
    Frame(1);
    peak = std::max(peak, lifted->Position().y);
  }
  // The overshoot has to be visible but small: between 0.02 and 0.1 above the cell's height of
  // 1.1.
  EXPECT_GT(peak, 1.1f + 0.02f);
  EXPECT_LT(peak, 1.1f + 0.1f);
  EXPECT_FALSE(table->inputEnabled);
  // The 24th frame after the push, which is 0.4 s.
  Frame(1);
  EXPECT_TRUE(table->inputEnabled);
  // The new row's settling follows at once (nothing falls, so it finishes in the same frame).
  EXPECT_EQ(events, (std::vector<std::string>{"rows start", "finish", "rows finish", "finish"}));
  // The press takes the counter to 4 and the row push sets it back to 5.
  EXPECT_EQ(counts, (std::vector<int>{4, 5}));
  SettleAndCheck();
  // Just one row, since the two 3s now form a pair and no further push is due.
  EXPECT_EQ(controller->rowsSpawned, 1);
  EXPECT_EQ(table->Grid()(0, 0, Table::CHIP_INDEX)->Position().y, 0.0f);
  EXPECT_EQ(table->Grid()(0, 1, Table::CHIP_INDEX)->Position().y, 1.1f);
}

TEST_F(Settling, TheEndOfTheTurnPushesARowEvenWithPairsLeft) {
  KeepAPair();
  table->QueueEndOfTurn(true);
  EXPECT_TRUE(table->EndOfTurnQueued());
  EXPECT_FALSE(table->inputEnabled);
  SettleAndCheck();
  EXPECT_FALSE(table->EndOfTurnQueued());
  EXPECT_EQ(controller->rowsSpawned, 1);
  // The 19 comes from KeepAPair; it stands in row 1 because the push lifted the floor row by one.
  EXPECT_EQ(NumberAt(4, 1), 19);
}

TEST_F(Settling, WithTheTopRowTakenTheDueRowEndsTheGame) {
  PutChip(0, 0, 3);
  // Different numbers keep the column from merging, so the top cell stays taken.
  for (int y = 1; y < table->Height; ++y) PutChip(0, y, 3 + y);  // a full column, all different
  RecordEvents();
  table->QueueEndOfTurn(true);
  // The event is raised within QueueEndOfTurn, without waiting for a frame.
  EXPECT_EQ(events, std::vector<std::string>{"game over"});
  EXPECT_FALSE(table->inputEnabled);
  // The turn stays queued and input stays off for good, which is why the later press selects
  // nothing.
  EXPECT_TRUE(table->EndOfTurnQueued());
  SettleAndCheck();
  PressCell(0, 0);
  EXPECT_TRUE(table->SelectedElements().empty());  // the board stays unselectable
  EXPECT_EQ(controller->rowsSpawned, 0);
}

TEST_F(Settling, NothingHappensWhileASelectionOrASettlingIsOn) {
  PutChip(0, 0, 3);
  PressCell(0, 0);
  table->QueueEndOfTurn(true);
  EXPECT_TRUE(table->inputEnabled);  // the drag goes on; the row waits for the release
  ReleasePointer();
  SettleAndCheck();
  // The queued turn and the lack of a pair both call for a row, yet only one is pushed.
  EXPECT_EQ(controller->rowsSpawned, 1);
}

TEST_F(Settling, PressesDuringASettlingAreRefusedAndTheirReleaseQueuesAPass) {
  KeepAPair();
  PutChip(1, 0, 2);
  // This chip has a long way to fall, so the settling is still running when the press comes.
  PutChip(2, 4, 6);
  int finishes = 0;
  table->RecursiveCheckFinish.Add([&](Table*) { ++finishes; });
  table->DropdownAndMerge();
  PressCell(1, 0);
  EXPECT_TRUE(table->SelectedElements().empty());
  ReleasePointer();
  // The press selected nothing, but letting go still asks for another pass.
  EXPECT_TRUE(table->QueueRecursiveDropdownPending());
  SettleAndCheck();
  // The queued pass does not add a finish of its own.
  EXPECT_EQ(finishes, 1);
}

TEST_F(Settling, ANewGameStartsFreshWithItsOpeningRows) {
  // A leftover score, to see that the new game clears it.
  table->currentTableData->score = 99;
  std::vector<int> maxCounts;
  table->UpdateMaxActionCount.Add([&](int v) { maxCounts.push_back(v); });
  struct Case {
    int difficulty;
    int rows;
  };
  // Difficulties 2 and 3 open with 3 and 4 rows; 0, 1 and the value 4 open with 2.
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 2}}) {
    SCOPED_TRACE(c.difficulty);
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height; ++y) table->CleanDespawn(Vector2Int(x, y));
    }
    for (int x = 0; x < table->Width; ++x) {
      // The nodes of the cells go back as well, so each case starts from a bare grid.
      for (int y = 0; y < table->Height; ++y) controller->ReturnToPool(*table, At(x, y, Table::NODE_INDEX));
    }
    // The id counter is static and keeps running from case to case, so only its growth can be
    // compared.
    const int idsBefore = Table::GRID_ELEMENT_ID_COUNTER;
    TableStartSettings settings;
    settings.startMode = "medium";
    settings.averageNumber = 6;
    settings.seasonalEventId = "default";
    settings.difficulty = c.difficulty;
    table->StartNewGame(settings);
    EXPECT_TRUE(table->inputEnabled);
    EXPECT_EQ(Table::GRID_ELEMENT_ID_COUNTER, idsBefore + c.rows * table->Width);  // one id per cell
    for (int x = 0; x < table->Width; ++x) {
      // The highest opening row is full and the one above it is empty, which pins the number of
      // rows.
      EXPECT_NE(At(x, c.rows - 1), nullptr);
      EXPECT_EQ(At(x, c.rows), nullptr);
    }
    const TableData& data = *table->currentTableData;
    EXPECT_EQ(data.score, 0);
    EXPECT_EQ(data.mode, "medium");
    EXPECT_EQ(data.averageNumber, 6);
    EXPECT_TRUE(data.canShowTodaysBestScore);
    EXPECT_EQ(data.seasonalEventId, "default");
    ASSERT_TRUE(Settle());
  }
  // One announcement of the maximum per new game, whatever the difficulty.
  EXPECT_EQ(maxCounts, (std::vector<int>{5, 5, 5, 5, 5}));
}

TEST_F(Settling, MergeEffectsComeFromThePoolAndGoBackAfterThreeSeconds) {
  KeepAPair();
  PutChip(0, 0, 6);
  PutChip(1, 0, 6);
  // The pool is filled beforehand with 20 effects.
  ASSERT_EQ(table->MergeParticlesPool().availableObjects.size(), 20u);
  Drag({0, 0}, {1, 0});
  EXPECT_EQ(table->MergeParticlesPool().fetchedObjects.size(), 1u);
  // Kept in a local, because the pool's fetched list is empty by the time the effect is checked
  // again.
  engine::SceneObject* effect = table->MergeParticlesPool().fetchedObjects.front().target;
  EXPECT_TRUE(effect->ActiveSelf());
  // The effect plays at the cell of the chip that was merged into, not where the drag began.
  EXPECT_EQ(effect->Position(), table->GridToWorldPosition(1, 0));
  Seconds(3.0f);
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_TRUE(table->MergeParticlesPool().fetchedObjects.empty());
  SettleAndCheck();
}

TEST_F(Settling, FallingElementsSquashWhenJellyIsOn) {
  KeepAPair();
  table->SetPlayJellyAnimation(true);
  Chip* chip = PutChip(3, 2, 7);
  table->DropdownAndMerge();
  Frame(6);  // 0.1 s: half-way into the first squash
  // The element gets narrower and taller at first.
  EXPECT_LT(chip->LocalScale().x, 1.0f);
  EXPECT_GT(chip->LocalScale().y, 1.0f);
  SettleAndCheck();
  // The scale has to come back to exactly one, or each further fall would add to the distortion.
  EXPECT_EQ(chip->LocalScale(), engine::Vec3(1, 1, 1));
}

// A negative entry puts a star instead of a chip.
struct PairCase {
  std::vector<int> numbers;
  bool pair;
};

class PairTest : public BoardFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairTest, CountsOnlyChipNumbersWhateverTheirSize) {
  int x = 0;
  for (int n : GetParam().numbers) {
    if (n < 0) {
      // Each entry takes the next column on the floor, so a case must not have more entries than
      // the board has columns.
      PutStar(x++, 0);
    } else {
      PutChip(x++, 0, n);
    }
  }
  EXPECT_EQ(table->NumberPairsExists(), GetParam().pair);
}

// Two stars are no number pair, although they could merge. Equal chips need not be neighbours, as
// in 150, 2, 150, and large numbers must be told apart as exactly as small ones: 100000 and 99999
// are no pair.
INSTANTIATE_TEST_SUITE_P(Numbers, PairTest,
                         ::testing::Values(PairCase{{}, false}, PairCase{{3, 4, 5}, false}, PairCase{{3, 4, 3}, true},
                                           PairCase{{-1, -1, 2}, false}, PairCase{{100, 100}, true},
                                           PairCase{{150, 151, 100}, false}, PairCase{{150, 2, 150}, true},
                                           PairCase{{100000, 99999}, false}));

}  // namespace
}  // namespace game::testing
