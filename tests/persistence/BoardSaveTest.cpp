// Saving a board, loading it back, and the board's clearing and prepared layouts.
#include <gtest/gtest.h>

#include <random>

#include "BoardSaveFixture.h"
#include "board/ChipAttachment.h"
#include "platform/core/Log.h"

using game::GameSave;
using game::GameSaveManager;
using game::Table;
using savetest::BoardSaveTest;
using savetest::ReadAll;
using savetest::ReferenceFile;

namespace {

// The board of the reference file table_played.json.
struct PlayedBoard {
  game::Chip* seven;
  game::Star* star;
  game::Infinity* block;
  game::Chip* three;
  game::Chip* four;
};

}  // namespace

// Adds one known game, whose values must agree with PlayedRecord and the reference file; changing
// a number in Build breaks the byte comparison.
class PlayedBoardSave : public BoardSaveTest {
 protected:
  PlayedBoard Build() {
    // A braced list is evaluated from left to right, so the five elements are always spawned in
    // this order.
    PlayedBoard b{PutChip(0, 0, 7, 40), PutStar(0, 1, 41), PutInfinity(1, 0, 44, 2), PutChip(2, 0, 3, 45),
                  PutChip(3, 0, 4, 46)};
    Link({{b.three, b.four}});
    table->currentTableData = savetest::PlayedRecord().data;
    // Above the highest id placed here, 46. The loading test counts on from this value.
    Table::GRID_ELEMENT_ID_COUNTER = 61;
    config.id = "default";
    turns.PrepareToStartTurn(7);
    difficulty.SetStartingDifficulty(game::Difficulty::Easy);
    playClock.seconds = 95.51667f;
    return b;
  }
};

// Whole strings are compared, so member order, spacing and number formatting all count.
// GameSaveFileTest.cpp compares the same file with a record built by hand, which ties the board's
// own save to that record.
TEST_F(PlayedBoardSave, WritesTheReferenceFileByteForByte) {
  Build();
  ASSERT_TRUE(Save());
  EXPECT_EQ(SaveText(), ReadAll(ReferenceFile("table_played.json")));
}

// Everything the save should bring back is wiped from memory between Save and LoadGame, so what
// the checks find afterwards has come from the file.
TEST_F(PlayedBoardSave, SavingClosingAndLoadingRestoresTheGame) {
  PlayedBoard before = Build();
  bank->LinkCoin(before.seven, game::ChipAttachmentType::Coin);  // saved with the chip
  ASSERT_NE(before.seven->Object()->GetComponent<game::ChipAttachmentLinker>(), nullptr);
  // Changed after Build, so the value expected at the end differs from the played record's own.
  table->currentTableData->starCompleteValue = 0.75f;
  ASSERT_TRUE(Save());
  table->ClearTable();
  table->currentTableData = std::make_shared<game::TableData>();
  // Back to 0, so the counter seen after loading cannot be a leftover of Build's 61.
  Table::GRID_ELEMENT_ID_COUNTER = 0;

  std::optional<GameSave> save = GameSaveManager::Load();
  ASSERT_TRUE(save.has_value());
  ASSERT_TRUE(save->isValid);
  EXPECT_EQ(save->currentTurn, 7);
  // -1 stands for "no event yet"; the listener is added before LoadGame because the event is
  // raised during the load.
  int maxActions = -1;
  table->UpdateMaxActionCount.Add([&maxActions](int n) { maxActions = n; });
  // Switched off so that the later check proves LoadGame switches input on.
  table->inputEnabled = false;
  // Capture starts just before the load, so only its lines are judged: an undamaged save must give
  // no warning and no error.
  engine::LogCapture log;
  table->LoadGame(*save);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_TRUE(BoardIsConsistent());
  EXPECT_TRUE(table->inputEnabled);
  EXPECT_EQ(maxActions, table->maxActionsPerTurn);

  ASSERT_NE(At(0, 0), nullptr);
  ASSERT_TRUE(At(0, 0)->IsChip());
  EXPECT_EQ(At(0, 0)->AsChip()->number, 7);
  EXPECT_EQ(At(0, 0)->id, 40);
  ASSERT_NE(At(0, 0)->Object()->GetComponent<game::ChipAttachmentLinker>(), nullptr);
  EXPECT_EQ(At(0, 0)->Object()->GetComponent<game::ChipAttachmentLinker>()->LinkedAttachment()->AttachmentType(),
            game::ChipAttachmentType::Coin);
  ASSERT_NE(At(0, 1), nullptr);
  EXPECT_TRUE(At(0, 1)->IsStar());
  EXPECT_EQ(At(0, 1)->id, 41);
  ASSERT_NE(At(1, 0), nullptr);
  ASSERT_TRUE(At(1, 0)->IsInfinity());
  EXPECT_EQ(At(1, 0)->id, 44);
  EXPECT_EQ(At(1, 0)->AsInfinity()->timesMerged, 0);  // starts again
  EXPECT_EQ(At(2, 0)->AsChip()->number, 3);
  EXPECT_EQ(At(3, 0)->AsChip()->number, 4);
  // Being in the right cell is not enough: each element must also stand at that cell's world
  // position.
  for (int x = 0; x < table->Width; ++x) {
    for (int y = 0; y < table->Height; ++y) {
      if (At(x, y) != nullptr) {
        EXPECT_EQ(At(x, y)->Position(), table->GridToWorldPosition(x, y));
      }
    }
  }
  // The id counter continues from the saved value, one further for the infinity block.
  EXPECT_EQ(Table::GRID_ELEMENT_ID_COUNTER, 62);
  // The saved link named ids 45 and 46; after loading it must point at the new elements in cells
  // (2, 0) and (3, 0), in the same direction and with a connector of its own.
  ASSERT_EQ(table->GroupManager().groups.size(), 1u);
  const auto& links = table->GroupManager().groups[0]->GetConnections();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].from, At(2, 0));
  EXPECT_EQ(links[0].to, At(3, 0));
  ASSERT_NE(links[0].connector, nullptr);
  // The data record is the saved one itself.
  EXPECT_EQ(table->currentTableData, save->data);
  EXPECT_EQ(table->currentTableData->score, 345);
  EXPECT_EQ(table->currentTableData->availableStars, 1);
  EXPECT_FLOAT_EQ(table->currentTableData->starCompleteValue, 0.75f);
  EXPECT_FLOAT_EQ(table->currentTableData->gainRewardProgress, 0.12f);
  EXPECT_EQ(table->currentTableData->uniqueNumberMerged, (std::vector<int>{6, 7, 8, 9}));
}

// Build is not called, so the chip layer is empty. Both lists must still be written as [], not
// left out or written as null.
TEST_F(PlayedBoardSave, EmptyBoardSavesEmptyLists) {
  table->currentTableData->mode = "hard";
  ASSERT_TRUE(Save());
  const std::string text = SaveText();
  EXPECT_NE(text.find("\"chips\": [],"), std::string::npos);
  EXPECT_NE(text.find("\"groups\": [],"), std::string::npos);
  EXPECT_NE(text.find("\"mode\": \"hard\","), std::string::npos);
}

// A save that fails must not touch the file of the last good one, so the text is remembered first
// and compared after the failure.
TEST_F(PlayedBoardSave, AnElementWithoutASavedFormLeavesThePreviousFile) {
  Build();
  ASSERT_TRUE(Save());
  const std::string previous = SaveText();
  // A plain special element has no saved form.
  engine::SceneObject* object = runtime.GetScene().CreateObject("Odd");
  game::Unique* odd = object->AddComponent<game::Unique>();
  table->Place(odd, {5, 5});
  engine::LogCapture log;
  EXPECT_FALSE(Save());
  // The angle brackets are empty because this element has no type id to report.
  EXPECT_TRUE(log.Contains("Cannot convert type id <> to saveable format!"));
  EXPECT_EQ(SaveText(), previous);
  // The element was made straight in the scene and not spawned by the controller, so its cell is
  // emptied by hand before teardown.
  table->Grid()(5, 5, Table::CHIP_INDEX) = nullptr;
}

// Two halves: a placed pumpkin does appear in the save data, while a save that holds one loads
// without it and logs a line about it.
TEST_F(PlayedBoardSave, PumpkinsAreWrittenButNotRestored) {
  game::Pumpkin* grown = runtime.GetScene().CreateObject("Pumpkin")->AddComponent<game::Pumpkin>();
  grown->level = 2;
  grown->SetId(9);
  table->Place(grown, {4, 4});
  // GetSaveData builds the record without writing a file, so the entry can be checked directly.
  std::optional<GameSave> written = table->GetSaveData();
  ASSERT_TRUE(written.has_value());
  ASSERT_EQ(written->chips.size(), 1u);
  EXPECT_EQ(written->chips[0].chipType, "unique");
  EXPECT_EQ(written->chips[0].payload, R"({"level":2,"uniqueId":"pumpkin"})");
  table->Grid()(4, 4, Table::CHIP_INDEX) = nullptr;

  // A record made by hand: pumpkin 1 and number chip 2, joined by one link. Once the pumpkin is
  // refused, the link has only chip 2 left, so the whole group must vanish rather than stay empty.
  GameSave save;
  save.isValid = true;
  save.data = std::make_shared<game::TableData>();
  save.chipIdCounter = 5;
  game::PumpkinChipSave pumpkin;
  pumpkin.level = 2;
  save.chips = {game::ChipSave{1, {0, 0}, "unique", pumpkin.ToPayload()},
                game::ChipSave{2, {1, 0}, "number", game::NumberChipSave{4}.ToPayload()}};
  save.groups = {game::GroupSave{{game::ConnectionSave{1, 2}}}};
  engine::LogCapture log;
  table->LoadGame(save);
  EXPECT_TRUE(log.ContainsSubstring("Saved element 1 of type \"unique\" (pumpkin) at (0, 0) cannot be restored"));
  EXPECT_EQ(At(0, 0), nullptr);
  ASSERT_NE(At(1, 0), nullptr);
  EXPECT_TRUE(table->GroupManager().groups.empty());  // its link lost its other end
  EXPECT_TRUE(BoardIsConsistent());
}

// Saves that no board of ours writes: each loads as a consistent board with warning lines.
TEST_F(BoardSaveTest, DamagedEntriesLoadAsAConsistentBoard) {
  using game::ChipSave;
  using game::ConnectionSave;
  auto number = [](int n) { return game::NumberChipSave{n}.ToPayload(); };
  // One bad save and what should remain of it: how many elements reach the chip layer and how many
  // groups survive.
  struct Case {
    const char* name;
    std::vector<ChipSave> chips;
    std::vector<game::GroupSave> groups;
    int expectedElements;
    int expectedGroups;
  };
  // In the first case x = -1, x = 6 and y = 8 lie outside, so only the chip at (0, 0) remains.
  // Numbers of 0 or less count as unreadable, which refuses "{}" and -2. A link from an element to
  // itself makes no group, nor does an empty one. With links 1-2 and 2-3 in separate groups,
  // element 2 may belong to only one, so one group is left. Elements that share id 7 all stay, but
  // the link 7-7 is dropped.
  const std::vector<Case> cases = {
      {"cells outside the board",
       {{1, {-1, 0}, "number", number(3)},
        {2, {6, 0}, "number", number(3)},
        {3, {0, 8}, "star", "{}"},
        {4, {0, 0}, "number", number(5)}},
       {},
       1,
       0},
      {"a cell given twice", {{1, {2, 3}, "number", number(3)}, {2, {2, 3}, "number", number(4)}}, {}, 1, 0},
      {"unknown and missing types",
       {{1, {0, 0}, "snowman", "{}"},
        {2, {1, 0}, std::nullopt, number(3)},
        {3, {2, 0}, "unique", "{}"},
        {4, {3, 0}, "unique", R"({"uniqueId":"rocket"})"},
        {5, {4, 0}, "number", "{}"},
        {6, {5, 0}, "number", "not json"},
        {7, {5, 1}, "number", number(-2)}},
       {},
       0,
       0},
      {"links whose ids match nothing",
       {{1, {0, 0}, "number", number(3)}, {2, {1, 0}, "number", number(4)}},
       {{{ConnectionSave{1, 99}, ConnectionSave{98, 97}}}, {{ConnectionSave{1, 1}}}, {{}}},
       2,
       0},
      {"an element in two groups",
       {{1, {0, 0}, "number", number(3)}, {2, {1, 0}, "number", number(4)}, {3, {2, 0}, "number", number(5)}},
       {{{ConnectionSave{1, 2}}}, {{ConnectionSave{2, 3}}}},
       3,
       1},
      {"ids repeated",
       {{7, {0, 0}, "number", number(3)}, {7, {1, 0}, "number", number(4)}, {7, {2, 0}, "star", "{}"}},
       {{{ConnectionSave{7, 7}}}},
       3,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one table, so each starts from a cleared chip layer; otherwise elements of
    // the previous case would be counted too.
    table->ClearTable();
    GameSave save;
    save.isValid = true;
    save.data = std::make_shared<game::TableData>();
    // Lower than some of the ids below, such as 7, so restoring the saved counter as it stands
    // would not always be enough for the last check of the loop.
    save.chipIdCounter = 3;
    save.chips = c.chips;
    save.groups = c.groups;
    engine::LogCapture log;
    table->LoadGame(save);
    int elements = 0;
    table->ForEachGridElement([&elements](game::GridElement*) { ++elements; });
    EXPECT_EQ(elements, c.expectedElements);
    EXPECT_EQ(static_cast<int>(table->GroupManager().groups.size()), c.expectedGroups);
    // Each case contains at least one bad entry, so a silent load is a failure even when the
    // counts are right.
    EXPECT_FALSE(log.Texts(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(BoardIsConsistent());
    // New elements never take an id already on the board.
    int highest = 0;
    table->ForEachGridElement([&highest](game::GridElement* e) { highest = std::max(highest, e->id); });
    EXPECT_GE(Table::GRID_ELEMENT_ID_COUNTER, highest);
  }
}

// Random saves made of plausible and implausible pieces, through the file and onto the board.
TEST_F(BoardSaveTest, FuzzedSavesLoadAsAConsistentBoardAndSaveAgain) {
  savetest::QuietConsole quiet;
  // The fixed seed and the standard's exact definition of mt19937 give the same draws on each
  // platform. Plain remainders are used because the library's distributions may differ between
  // implementations.
  std::mt19937 random(99);
  // "number" stands three times to make it 3 of 7 draws. The empty string means the entry gets no
  // type at all.
  const std::vector<std::string> types = {"number", "number", "number", "star", "unique", "pumpkin", ""};
  // Drawn independently of the type, so a star may carry a number's payload and a number may carry
  // one that is not JSON.
  const std::vector<std::string> payloads = {R"({"number":5})",
                                             R"({"number":19})",
                                             "{}",
                                             R"({"timesMerged":3,"uniqueId":"infinity"})",
                                             R"({"level":1,"uniqueId":"pumpkin"})",
                                             R"({"number":"x"})",
                                             "{",
                                             "null"};
  for (int round = 0; round < 300; ++round) {
    GameSave save;
    save.isValid = true;
    save.data = std::make_shared<game::TableData>();
    // 0 to 59, so the counter can lie below ids already used in the same save.
    save.chipIdCounter = static_cast<int>(random() % 60);
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      game::ChipSave chip;
      // Only 50 different ids for up to 59 chips, which makes repeated ids common.
      chip.id = static_cast<int>(random() % 50);
      // x runs from -1 to 7 and y from -1 to 9, so cells beyond each edge of the board turn up as
      // well as valid ones.
      chip.gridIndex = {static_cast<int>(random() % 9) - 1, static_cast<int>(random() % 11) - 1};
      const std::string& type = types[random() % types.size()];
      if (!type.empty()) chip.chipType = type;
      chip.payload = payloads[random() % payloads.size()];
      save.chips.push_back(chip);
    }
    // The limit is drawn again on each pass, which favours few groups: the first pass goes ahead 4
    // times in 5, the second 3 in 5, and there are never more than 4.
    for (int g = 0; g < static_cast<int>(random() % 5); ++g) {
      game::GroupSave group;
      // Drawn again on each pass too: a quarter of the groups get no link, and none gets more than
      // 3.
      for (int l = 0; l < static_cast<int>(random() % 4); ++l) {
        // Link ends come from the same range as the chip ids, so they may match one chip, several
        // or none, or both be the same id.
        group.connectionSaves.push_back({static_cast<int>(random() % 50), static_cast<int>(random() % 50)});
      }
      save.groups.push_back(group);
    }
    // Through the file, as a player's game would come.
    ASSERT_TRUE(GameSaveManager::Write(save));
    std::optional<GameSave> loaded = GameSaveManager::Load();
    ASSERT_TRUE(loaded.has_value());
    table->ClearTable();
    table->LoadGame(*loaded);
    // ASSERT ends the test at the first bad round, and the round number in the message says how
    // far to replay the seed.
    ASSERT_TRUE(BoardIsConsistent()) << "round " << round;
    // What loaded saves and loads again to the same board.
    // (The id counter moves on by one per infinity block at each load, so only the board is compared.)
    auto boardPart = [](const std::string& text) { return text.substr(text.find("\"chips\"")); };
    // The first save after the load holds only what the board accepted. From here on nothing more
    // may be lost, so a second trip through the file must give the same text.
    ASSERT_TRUE(Save());
    const std::string first = boardPart(SaveText());
    table->ClearTable();
    // The result of Load is used unchecked because the Save just before it was asserted to
    // succeed.
    table->LoadGame(*GameSaveManager::Load());
    ASSERT_TRUE(BoardIsConsistent()) << "round " << round;
    ASSERT_TRUE(Save());
    EXPECT_EQ(boardPart(SaveText()), first) << "round " << round;
  }
}

// Without a callback the clear is done by the time the call returns, so the checks follow with no
// frame in between.
TEST_F(BoardSaveTest, ClearingAtOnceEmptiesTheChipLayerAndKeepsTheNodes) {
  game::Chip* a = PutChip(0, 0, 3, 1);
  game::Chip* b = PutChip(1, 0, 4, 2);
  PutStar(2, 0, 3);
  Link({{a, b}});
  // Collected column by column. The comparison after the clear walks x and y in the same order, so
  // one running index pairs each cell with its earlier node.
  std::vector<game::GridElement*> nodes;
  for (int x = 0; x < table->Width; ++x) {
    for (int y = 0; y < table->Height; ++y) nodes.push_back(At(x, y, Table::NODE_INDEX));
  }
  int groupEvents = 0;
  table->GroupManager().GroupCountChange.Add([&groupEvents](game::GroupManager*) { ++groupEvents; });
  table->ClearTable();
  // At least one event is required and not an exact number, so the manager may report the removal
  // in more than one step.
  EXPECT_GE(groupEvents, 1);
  EXPECT_TRUE(table->GroupManager().groups.empty());
  EXPECT_TRUE(table->SelectedElements().empty());
  int left = 0;
  table->ForEachGridElement([&left](game::GridElement*) { ++left; });
  EXPECT_EQ(left, 0);
  std::size_t i = 0;
  for (int x = 0; x < table->Width; ++x) {
    for (int y = 0; y < table->Height; ++y) EXPECT_EQ(At(x, y, Table::NODE_INDEX), nodes[i++]);
  }
  // The chip has gone back to its pool and was not destroyed: it is no longer fetched, and its
  // object is inactive.
  EXPECT_FALSE(controller->IsFetched(a));
  EXPECT_FALSE(a->ActiveSelf());
  // The next set-up reuses the nodes left in place instead of making new ones.
  const std::size_t nodesMade = controller->NodesPool().TotalCount();
  table->SetupTable();
  EXPECT_EQ(controller->NodesPool().TotalCount(), nodesMade);
  EXPECT_TRUE(BoardIsConsistent());
}

TEST_F(BoardSaveTest, AnimatedClearShrinksFromTheBottomAndTakesEverythingBack) {
  game::Chip* bottom = PutChip(0, 0, 3, 1);
  game::Chip* top = PutChip(0, 7, 4, 2);
  game::Chip* other = PutChip(1, 0, 5, 3);
  Link({{bottom, other}});
  int completed = 0;
  // Passing a callback selects the clear that runs over several frames. Groups are gone as soon as
  // the call returns; the elements follow as frames pass.
  table->ClearTable([&completed] { ++completed; });
  EXPECT_TRUE(table->GroupManager().groups.empty());
  Frame(12);  // 0.2 s: the bottom row shrinks, the top row waits for its turn
  EXPECT_LT(bottom->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(top->LocalScale().x, 1.0f);
  Frame(34);  // past 0.75 s: everything is down to nothing, nothing is back yet
  EXPECT_NEAR(top->LocalScale().x, 0.0f, 1e-6f);
  EXPECT_TRUE(controller->IsFetched(top));
  EXPECT_EQ(completed, 0);
  // 12 + 34 frames have run so far, about 0.77 s. The limit of 70 ends the loop if the callback
  // never comes, and the next check then fails.
  int frames = 46;
  while (completed == 0 && frames < 70) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(completed, 1);
  // One frame either way is allowed, since sixty float steps of 1/60 need not add up to exactly 1.
  EXPECT_NEAR(frames, 60, 1);  // 1 s after the clear began
  int fetched = 0;
  // Counts over the controller's pools instead of the board, so an element that left its cell but
  // was never handed back would show.
  controller->ForEachPooledElement([&fetched](game::GridElement*, bool isFetched) { fetched += isFetched ? 1 : 0; });
  EXPECT_EQ(fetched, 0);
  // A new game after it gets whole elements again.
  table->SetupTable();
  // Pooled elements were shrunk to nothing by the clear, so a spawned chip must have its scale put
  // back to 1.
  game::Chip* fresh = PutChip(2, 2, 6, 9);
  EXPECT_FLOAT_EQ(fresh->LocalScale().x, 1.0f);
  EXPECT_TRUE(BoardIsConsistent());
}

// Grid rows are written as they look on the board, top row first, so in a grid of two rows the
// first is y = 1. The 3 in row 0, column 1 becomes (1, 1), the 5 in the last row becomes (0, 0),
// and zeros leave cells empty.
TEST_F(BoardSaveTest, PreparedLayoutFromANumberGrid) {
  const game::TableState state = game::TableState::CreateFromGrid({{0, 3}, {5, 0}});
  ASSERT_EQ(state.chips.size(), 2u);
  EXPECT_EQ(state.chips[0], (game::TableChip{3, 1, 1}));
  EXPECT_EQ(state.chips[1], (game::TableChip{5, 0, 0}));
  EXPECT_EQ(state.seasonId, "none");

  Table::GRID_ELEMENT_ID_COUNTER = 12;
  // A score and a disabled input are set beforehand to show that loading a layout starts a fresh
  // record and switches input on.
  table->currentTableData->score = 500;
  table->inputEnabled = false;
  table->LoadCustomTableState(game::TableState::CreateFromGrid({{0, 0, 7}, {0, 3, 0}, {5, 0, 0}}));
  EXPECT_TRUE(table->inputEnabled);
  EXPECT_EQ(table->currentTableData->score, 0);
  // The value of a fresh record. It is not worked out from the layout, whose numbers 5, 3 and 7
  // average 5.
  EXPECT_EQ(table->currentTableData->averageNumber, 3);
  ASSERT_NE(At(0, 0), nullptr);
  EXPECT_EQ(At(0, 0)->AsChip()->number, 5);
  EXPECT_EQ(At(1, 1)->AsChip()->number, 3);
  EXPECT_EQ(At(2, 2)->AsChip()->number, 7);
  EXPECT_EQ(At(2, 2)->Position(), table->GridToWorldPosition(2, 2));
  // The layout's chips all take the counter's value, which does not move.
  EXPECT_EQ(At(0, 0)->id, 12);
  // Shared ids are expected here, and BoardIsConsistent would report them as repeats, so this test
  // does not call it.
  EXPECT_EQ(At(2, 2)->id, 12);
  EXPECT_EQ(Table::GRID_ELEMENT_ID_COUNTER, 12);
  EXPECT_TRUE(table->GroupManager().groups.empty());
}
