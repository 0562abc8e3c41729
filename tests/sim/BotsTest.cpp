// The bots: the copy a look-ahead bot tries its drags on plays the board's own rules and leaves
// the game's instances as they were; over whole games the bots bracket players (random below
// greedy below look-ahead, the skill setting in between), the turn's clock matters to every bot,
// and a look-ahead game keeps the board and its save in step.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/GameSave.h"
#include "board/Table.h"
#include "board/TableData.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "sim/BoardCopy.h"
#include "sim/SimGame.h"
#include "support/TempFolder.h"

namespace game::sim {

namespace {

// A saved board from rows of text, top row first: numbers, "*" for a star, "." for empty;
// `links` pairs cells (x, y) whose chips are linked into one group.
GameSave Board(const std::vector<std::string>& rows,
               const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>& links = {}) {
  GameSave save;
  save.isValid = true;
  save.data = std::make_shared<TableData>();
  int id = 100;
  std::map<std::pair<int, int>, int> ids;
  const int height = static_cast<int>(rows.size());
  for (int row = 0; row < height; ++row) {
    std::istringstream cells(rows[static_cast<std::size_t>(row)]);
    std::string cell;
    for (int x = 0; cells >> cell; ++x) {
      if (cell == ".") continue;
      ChipSave chip;
      chip.id = ++id;
      chip.gridIndex = Vector2IntSimple(x, height - 1 - row);
      chip.chipType = cell == "*" ? "star" : "number";
      chip.payload = cell == "*" ? StarChipSave{}.ToPayload() : NumberChipSave{std::stoi(cell)}.ToPayload();
      ids[{x, height - 1 - row}] = chip.id;
      save.chips.push_back(chip);
    }
  }
  save.chipIdCounter = id;
  if (!links.empty()) {
    GroupSave group;
    for (const auto& [from, to] : links) group.connectionSaves.push_back({ids.at(from), ids.at(to)});
    save.groups.push_back(group);
  }
  return save;
}

std::string Column(const BoardView& board, int x) {
  std::string text;
  for (int y = 0; y < board.height; ++y) {
    const CellView& c = board.At(x, y);
    if (c.kind == CellView::Kind::Empty) break;
    text += (text.empty() ? "" : " ") + (c.kind == CellView::Kind::Star ? std::string("*") : std::to_string(c.number));
  }
  return text;
}

using Json = nlohmann::json;

std::string HalfTurns() {
  const char* source = std::getenv("MERGE_SOURCE_DIR");
  std::ifstream in(source != nullptr ? std::string(source) + "/assets/difficulty_settings.json"
                                     : std::string(MERGE_ASSETS_DIR) + "/difficulty_settings.json");
  Json settings = Json::parse(in);
  for (Json& level : settings) {
    for (Json& entry : level["values"]) {
      if (entry["key"] == "turn_time")
        entry["value"] = std::to_string(std::stod(entry["value"].get<std::string>()) / 2);
    }
  }
  return Json{{"difficulty_settings", settings.dump()}}.dump();
}

}  // namespace

TEST(BoardCopy, ADragOnTheCopyDoesWhatTheBoardDoesAndLeavesTheGameAlone) {
  engine::Log::SetConsoleLevel(3);
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> links;
    Move move;
    bool moved;
    int merges;
    int highestMade;
    std::vector<std::string> columns;  // columns 0..2 afterwards, bottom first
  };
  const std::vector<Case> cases = {
      {"onto an equal neighbour", {"2 2 5"}, {}, Move{0, 0, {{1, 0}}}, true, 1, 3, {"", "3", "5"}},
      // The 2 merges into the 2 on top of the 3; the 3 it makes falls into the 3 under it.
      {"a cascade", {"2 2 .", "5 3 ."}, {}, Move{0, 1, {{1, 1}}}, true, 2, 4, {"5", "4", ""}},
      // Sideways over the empty column, then down onto the 4.
      {"across and down", {"4 . .", "1 . 4"}, {}, Move{0, 1, {{1, 1}, {2, 1}}}, true, 1, 5, {"1", "", "5"}},
      // Into the 4 on entry, the 5 made falls into the 5; the 6 left behind falls meanwhile.
      {"across into a cascade",
       {"6 . .", "4 . 4", "1 3 5"},
       {},
       Move{0, 1, {{1, 1}, {2, 1}}},
       true,
       2,
       6,
       {"1 6", "3", "6"}},
      {"onto an unequal neighbour", {"2 3 ."}, {}, Move{0, 0, {{1, 0}}}, false, 0, 0, {"2", "3", ""}},
      {"two stars", {"* * 1"}, {}, Move{0, 0, {{1, 0}}}, true, 0, 0, {"", "", "1"}},
      // A press on a linked chip drags its group: both chips move one column over.
      {"a linked group", {"3 . .", "4 . ."}, {{{0, 0}, {0, 1}}}, Move{0, 0, {{1, 0}}}, true, 0, 0, {"", "4 3", ""}},
  };
  engine::Scene* scene = engine::Current<engine::Scene>::TryGet();
  Table::GRID_ELEMENT_ID_COUNTER = 4242;
  BoardCopy copy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    copy.Take(Board(c.rows, c.links), 20);
    const Outcome o = copy.Try(c.move);
    EXPECT_TRUE(o.settled);
    EXPECT_EQ(o.moved, c.moved);
    EXPECT_EQ(o.merges, c.merges);
    EXPECT_EQ(o.highestMade, c.highestMade);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Column(o.after, x), c.columns[static_cast<std::size_t>(x)]) << "column " << x;
    // Tried again, from the same board: the same.
    EXPECT_EQ(copy.Try(c.move).merges, c.merges);
  }
  // A second move weighed from the board the first left: the 3 made is dragged onto the 3.
  copy.Take(Board({"2 2 3"}), 20);
  copy.Try(Move{0, 0, {{1, 0}}});
  copy.StartFrom(copy.Keep());
  const Outcome second = copy.Try(Move{1, 0, {{2, 0}}});
  EXPECT_EQ(second.highestMade, 4);
  EXPECT_EQ(Column(second.after, 2), "4");
  copy.StartFrom(-1);
  EXPECT_EQ(Column(copy.Try(Move{2, 0, {}}).after, 2), "3");

  EXPECT_EQ(engine::Current<engine::Scene>::TryGet(), scene);
  EXPECT_EQ(Table::GRID_ELEMENT_ID_COUNTER, 4242);
}

TEST(Bots, TheLookAheadBotKeepsTheBoardAndItsSaveInStepAndPlaysTheSameGameAgain) {
  SimOptions options;
  options.bot = "lookahead";
  options.soak = true;
  testsupport::TempFolder first{"merge-bots"}, second{"merge-bots"};
  const GameRecord a = PlayGame(0, 3, first.Path(), options);
  EXPECT_EQ(a.end, "game_over") << a.detail;
  EXPECT_GT(a.merges, 20);
  const GameRecord b = PlayGame(0, 3, second.Path(), options);
  EXPECT_EQ(a.ToJsonLine(), b.ToJsonLine());
}

// Through the simulator's command line (its games play in memory-backed folders, on several
// jobs): 24 games of each bot, each under the standard turns and under turns half as long.
TEST(Bots, BracketPlayersAndFeelTheTurnsClock) {
  const char* exe = std::getenv("MERGE_GAME_EXE");
  if (exe == nullptr) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  testsupport::TempFolder folder{"merge-bots"};
  std::ofstream(folder.Path() / "standard.json") << "{}";
  std::ofstream(folder.Path() / "half.json") << HalfTurns();
  std::map<std::string, std::map<std::string, double>> score, seconds;  // bot, then configuration
  for (const char* bot : {"random", "greedy", "lookahead", "lookahead --skill 0.3"}) {
    const std::string line =
        "cd '" + folder.Path().string() + "' && '" + exe + "' --simulate --games 24 --seed 1 --jobs 4 --bot " + bot +
        " --remote-config standard.json --remote-config half.json --out lines.jsonl >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << bot;
    std::ifstream in(folder.Path() / "lines.jsonl");
    std::string text;
    while (std::getline(in, text)) {
      const Json game = Json::parse(text);
      EXPECT_EQ(game["end"], "game_over") << text;
      score[bot][game["config"]] += game["score"].get<double>() / 24;
      seconds[bot][game["config"]] += game["gameSeconds"].get<double>() / 24;
    }
    // Half the time in a turn: fewer moves before the next row comes. The best bot moves at
    // every look and mostly runs out of merges before the clock runs out: its games only get
    // shorter.
    if (std::string(bot) != "lookahead") {
      EXPECT_LT(score[bot]["half"], score[bot]["standard"] * 0.95) << bot;
    }
    EXPECT_LT(seconds[bot]["half"], seconds[bot]["standard"] * 0.8) << bot;
  }
  EXPECT_LT(score["random"]["standard"], score["greedy"]["standard"]);
  EXPECT_LT(score["greedy"]["standard"] * 1.2, score["lookahead"]["standard"]);
  // A player of some skill falls between.
  EXPECT_GT(score["lookahead --skill 0.3"]["standard"], score["random"]["standard"] * 1.2);
  EXPECT_LT(score["lookahead --skill 0.3"]["standard"], score["lookahead"]["standard"]);
}

TEST(Bots, ContinueByCoins) {
  struct Case {
    ContinueOffer offer;
    ContinueAnswer answer;
  };
  const Case cases[] = {
      {{true, true, 100, 500, 0}, ContinueAnswer::Video},    {{false, true, 100, 150, 0}, ContinueAnswer::Coins},
      {{false, true, 100, 120, 0}, ContinueAnswer::Decline},  // little would be left
      {{false, true, 100, 90, 0}, ContinueAnswer::Decline},  {{false, false, 100, 900, 0}, ContinueAnswer::Decline},
  };
  const auto bot = MakeBot("greedy");
  for (const Case& c : cases) EXPECT_EQ(bot->AnswerContinue(c.offer), c.answer) << c.offer.balance;
}

}  // namespace game::sim
