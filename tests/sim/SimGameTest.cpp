// The simulator plays whole games of the real game: the same seed plays the same game, a time
// skip changes nothing the game does, and the command line's jobs, shards, merged files,
// configurations and report page agree with each other.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "flow/GameApplication.h"
#include "platform/EngineContext.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "sim/PanelAnswers.h"
#include "sim/SimGame.h"
#include "ui/widgets/Panel.h"
#include "support/TempFolder.h"

namespace game::sim {

namespace {

using Json = nlohmann::json;

// Each call plays in a fresh data folder, so nothing saved by one game can reach the next. The
// game index is always 0, which lets two records of one seed match as whole lines.
GameRecord Play(std::uint64_t seed, SimOptions options = {}) {
  testsupport::TempFolder data{"merge-sim"};
  return PlayGame(0, seed, data.Path(), options);
}

// The move log without the frame numbers (a skipped game runs fewer, longer frames).
std::vector<std::string> WithoutFrames(const std::vector<std::string>& log) {
  std::vector<std::string> moves;
  // Keeps what follows the first space. A line without a space is kept whole, since npos + 1 wraps
  // round to 0.
  for (const std::string& line : log) moves.push_back(line.substr(line.find(' ') + 1));
  return moves;
}

// Passes over the two characters before the frame number; stol then stops at the first character
// that is not a digit. An empty log counts as frame 0.
long LastFrame(const std::vector<std::string>& log) { return log.empty() ? 0 : std::stol(log.back().substr(2)); }

}  // namespace

TEST(SimGame, TheSameSeedPlaysTheSameGameAnotherSeedAnother) {
  const GameRecord first = Play(5);
  EXPECT_EQ(first.end, "game_over") << first.detail;
  EXPECT_GT(first.moves, 5);
  EXPECT_GT(first.merges, 5);
  EXPECT_GE(first.turns, 3);
  EXPECT_GT(first.score, 0);
  EXPECT_GE(first.highestNumber, 5);
  EXPECT_GT(first.adsShown, 0) << "ad breaks between turns";
  // Comparing the whole JSON lines covers every field the record writes, not just the ones checked
  // above.
  EXPECT_EQ(Play(5).ToJsonLine(), first.ToJsonLine());
  EXPECT_NE(Play(6).ToJsonLine(), first.ToJsonLine());

  SimOptions random;
  random.bot = "random";
  const GameRecord other = Play(5, random);
  EXPECT_EQ(other.end, "game_over") << other.detail;
  EXPECT_EQ(other.bot, "random");
  EXPECT_NE(other.ToJsonLine(), first.ToJsonLine());
}

// A game's data folder in memory plays the very game the disk plays, and leaves nothing on disk;
// a folder kept on disk between games (as --carry does) carries the profile into the next game.
TEST(SimGame, AFolderInMemoryPlaysTheGameOfTheDiskAndWritesNothing) {
  testsupport::TempFolder base{"merge-sim-memory"};
  const std::filesystem::path folder = base.Path() / "game";
  SimOptions memory;
  std::vector<std::string> memoryMoves;
  memory.moveLog = &memoryMoves;
  const GameRecord inMemory = PlayGame(0, 9, folder, memory);
  EXPECT_FALSE(std::filesystem::exists(folder / "profile_save.json"));
  EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl"));

  SimOptions disk;
  disk.filesInMemory = false;
  std::vector<std::string> diskMoves;
  disk.moveLog = &diskMoves;
  const GameRecord onDisk = PlayGame(0, 9, folder, disk);
  EXPECT_TRUE(std::filesystem::exists(folder / "profile_save.json"));
  EXPECT_EQ(inMemory.ToJsonLine(), onDisk.ToJsonLine());
  EXPECT_EQ(memoryMoves, diskMoves);
}

// For each bot, seed 11 is played twice, once with time skipping and once frame by frame, and the
// two games are compared move by move.
TEST(SimGame, ASkippedGameMakesTheMovesOfAStepped) {
  for (const char* bot : {"greedy", "random"}) {
    SCOPED_TRACE(bot);
    std::vector<std::string> skippedLog, steppedLog;
    SimOptions skipped;
    skipped.bot = bot;
    skipped.moveLog = &skippedLog;
    SimOptions stepped = skipped;
    stepped.skipTime = false;
    // The copy above also took the pointer to the skipped game's log. Without this line both games
    // would write into one log.
    stepped.moveLog = &steppedLog;
    const GameRecord a = Play(11, skipped);
    const GameRecord b = Play(11, stepped);
    ASSERT_EQ(a.end, "game_over") << a.detail;
    ASSERT_EQ(b.end, "game_over") << b.detail;
    const auto movesA = WithoutFrames(skippedLog), movesB = WithoutFrames(steppedLog);
    // The sizes must match first, because the loop indexes both lists by the length of one. It
    // stops at the first differing move, as those after it would mostly differ as well.
    ASSERT_EQ(movesA.size(), movesB.size());
    for (std::size_t i = 0; i < movesA.size(); ++i) ASSERT_EQ(movesA[i], movesB[i]) << "move " << i;
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.coinsEarned, b.coinsEarned);
    EXPECT_EQ(a.adsShown, b.adsShown);
    // Frames differ in length between the two runs, so the clocks may end slightly apart.
    EXPECT_NEAR(a.gameSeconds, b.gameSeconds, 1.0);
    // The skipped run must need less than half the frames: 4000 against 9000 passes (8000 < 9000),
    // 5000 against 9000 does not.
    EXPECT_LT(LastFrame(skippedLog) * 2, LastFrame(steppedLog)) << "the skipped game ran far fewer frames";
  }
}

// A fresh player cannot pay for medium or hard: the simulator hands over the start price, the
// game plays the level asked for (its own board, not easy's under another name), and the
// line's level and coins say what the game did.
TEST(SimGame, EachLevelIsPlayedAsAskedAndItsPriceCounted) {
  std::map<std::string, GameRecord> played;
  for (const char* level : {"easy", "medium", "hard"}) {
    SimOptions options;
    options.level = level;
    played[level] = Play(1, options);
    const GameRecord& r = played[level];
    EXPECT_EQ(r.level, level);
    EXPECT_EQ(r.end, "game_over") << r.detail;
  }
  EXPECT_EQ(played["easy"].coinsGranted, 0);
  for (const char* level : {"medium", "hard"}) {
    SCOPED_TRACE(level);
    const GameRecord& r = played[level];
    EXPECT_GT(r.coinsGranted, 0) << "a fresh player is short of the price";
    EXPECT_GE(r.coinsSpent, r.coinsGranted) << "the price is paid";
    EXPECT_TRUE(r.score != played["easy"].score || r.turns != played["easy"].turns) << "another game than easy's";
  }
  EXPECT_GT(played["hard"].highestNumber, played["easy"].highestNumber) << "hard's bigger numbers";
  EXPECT_GT(played["hard"].coinsGranted, played["medium"].coinsGranted);
}

// Every panel the game builds has an answer, and a dialog's buttons are there to press.
TEST(SimGame, EveryPanelTheGameCanShowHasAnAnswer) {
  testsupport::TempFolder data{"merge-sim-panels"};
  engine::EngineOptions options;
  options.dataDir = data.Path().string();
  options.seed = 1;
  engine::EngineContext context(std::move(options));
  GameApplicationOptions appOptions;
  appOptions.loadMusic = false;
  GameApplication app(context, appOptions);
  std::vector<engine::SceneObject*> panels;
  for (Panel* panel : context.GetScene().FindAll<Panel>(true)) panels.push_back(panel->Object());
  std::function<void(engine::SceneObject*)> named = [&](engine::SceneObject* o) {
    const std::string& name = o->Name();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "Panel") == 0) panels.push_back(o);
    for (engine::SceneObject* child : o->Children()) named(child);
  };
  for (engine::SceneObject* root : context.GetScene().Roots()) named(root);
  ASSERT_GT(panels.size(), 20u);
  for (engine::SceneObject* panel : panels) {
    const PanelAnswer* answer = AnswerFor(panel->Name());
    ASSERT_NE(answer, nullptr) << "no answer for " << panel->Name();
    if (answer->role != PanelRole::Dialog) continue;
    EXPECT_FALSE(answer->buttons.empty()) << panel->Name();
    for (const char* button : answer->buttons) {
      EXPECT_NE(panel->FindDescendant(button), nullptr) << panel->Name() << "/" << button;
    }
  }
}

// The first milestone of infinity, and two dialogs at once, no longer hold a bot up: each of
// these games stuck on a dialog it had no answer for or whose button was covered.
TEST(SimGame, DialogsOnTopAreAnsweredAndInfinityGamesEnd) {
  struct Case {
    std::uint64_t seed;
    const char* level;
    const char* bot;
  };
  for (const Case& c : {Case{1, "infinity", "greedy"}, Case{3, "infinity", "greedy"}, Case{8047, "hard", "greedy"},
                        Case{4400, "easy", "random"}}) {
    SCOPED_TRACE(std::to_string(c.seed) + " " + c.level + " " + c.bot);
    SimOptions options;
    options.level = c.level;
    options.bot = c.bot;
    const GameRecord record = Play(c.seed, options);
    EXPECT_EQ(record.end, "game_over") << record.detail;
    EXPECT_LT(record.gameSeconds, 3600.0);
  }
}

// The fickle player leaves games mid-move through the pause screen (restarts and trips to the
// menu) and plays on in the next one; every board and save on the way passes the soak.
TEST(SimGame, TheFicklePlayerLeavesGamesMidMoveAndTheSoakHolds) {
  SimOptions options;
  options.bot = "fickle";
  options.soak = true;
  options.filesInMemory = false;  // the event log is read from the folder below
  int left = 0;
  for (std::uint64_t seed : {3u, 4u}) {
    SCOPED_TRACE(seed);
    testsupport::TempFolder data{"merge-sim"};
    const GameRecord record = PlayGame(0, seed, data.Path(), options);
    EXPECT_EQ(record.end, "game_over") << record.detail;
    std::ifstream events(data.Path() / "analytics.jsonl");
    for (std::string line; std::getline(events, line);) {
      if (line.find("\"pause_menu_open\"") != std::string::npos) ++left;
    }
  }
  EXPECT_GE(left, 1) << "the fickle player never paused";
}

// On a paid level each of the fickle player's ways out ends the game, and the next one costs
// the price again. These games (seeds 7, 8, 11) left medium early with the first price spent
// and stood on the menu, refused, until the stuck timer. The price is handed over once; every
// later game is paid from what the player holds, and a game he cannot pay for is not thrown away.
TEST(SimGame, TheFicklePlayerOnAPaidLevelPaysForEachGameItStarts) {
  SimOptions options;
  options.bot = "fickle";
  options.level = "medium";
  for (std::uint64_t seed : {7u, 8u, 11u}) {
    SCOPED_TRACE(seed);
    const GameRecord record = Play(seed, options);
    EXPECT_EQ(record.end, "game_over") << record.detail;
    EXPECT_EQ(record.level, "medium");
    EXPECT_EQ(record.coinsGranted, 20) << "only the first game's price is handed over";
    EXPECT_LE(record.coinsSpent, record.coinsGranted + record.coinsEarned) << "nothing paid with coins never had";
  }
}

// --- the command line -------------------------------------------------------------------

class SimulatorCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* exe = std::getenv("MERGE_GAME_EXE");
    if (exe == nullptr) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
    _exe = exe;
  }
  // Runs the simulator with `args` from the scratch folder; the exit status, stdout in `out`.
  int Run(const std::string& args, std::string* out = nullptr) {
    const std::string line =
        "cd '" + folder.Path().string() + "' && '" + _exe + "' " + args + " >stdout.txt 2>stderr.txt";
    const int raw = std::system(line.c_str());
    if (out != nullptr) *out = Read("stdout.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder.Path() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder.Path() / name, std::ios::binary) << text;
  }
  std::vector<Json> Lines(const std::string& name) {
    std::vector<Json> lines;
    std::istringstream in(Read(name));
    std::string line;
    while (std::getline(in, line)) lines.push_back(Json::parse(line));
    return lines;
  }

  // Opens the page in headless Chromium: no console errors, and each of its figures drawn.
  void ExpectEveryFigureDrawn(const std::string& page, int figures) {
    const std::string html = Read(page);
    if (html.find("No charts:") != std::string::npos) {
      // make test installs it; CI must not pass without it.
      ASSERT_EQ(std::getenv("CI"), nullptr) << "the chart library is missing: scripts/install-report-libs.sh";
      GTEST_SKIP() << "the chart library is not installed (scripts/install-report-libs.sh)";
    }
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
    // The browser's sandbox needs a user other than root.
    const std::string sandbox = ::geteuid() == 0 ? "--no-sandbox " : "";
    const int status =
        std::system(("cd '" + folder.Path().string() + "' && timeout 120 chromium --headless=new " + sandbox +
                     "--disable-gpu --user-data-dir=profile --enable-logging=stderr --v=0 "
                     "--virtual-time-budget=30000 --dump-dom file://$PWD/" +
                     page + " >dom.html 2>browser.txt")
                        .c_str());
    ASSERT_EQ(WEXITSTATUS(status), 0) << Read("browser.txt");
    const std::string dom = Read("dom.html");
    auto count = [&dom](const std::string& what) {
      int n = 0;
      for (std::size_t at = dom.find(what); at != std::string::npos; at = dom.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("data-name="), figures);
    EXPECT_EQ(count("data-drawn=\"yes\""), figures) << "every figure drawn";
    EXPECT_GE(count("<svg"), figures);
    const std::string log = Read("browser.txt");
    EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;
    EXPECT_EQ(log.find("Uncaught"), std::string::npos) << log;
  }
  long LineCount(const std::string& name) {
    const std::string text = Read(name);
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  }

  testsupport::TempFolder folder{"merge-simcmd"};
  std::string _exe;
};

TEST_F(SimulatorCommand, JobsAndShardsGiveTheLinesOfOneRunAndSummarizeMergesThem) {
  std::string summary;
  ASSERT_EQ(Run("--simulate --games 6 --seed 40 --out all.jsonl", &summary), 0) << Read("stderr.txt");
  EXPECT_NE(summary.find("games 6"), std::string::npos) << summary;
  EXPECT_NE(summary.find("score     mean"), std::string::npos) << summary;
  EXPECT_NE(Read("stderr.txt").find("games 6/6"), std::string::npos) << "progress on stderr";
  ASSERT_EQ(Run("--simulate --games 6 --seed 40 --jobs 3 --out jobs.jsonl"), 0) << Read("stderr.txt");
  EXPECT_EQ(Read("jobs.jsonl"), Read("all.jsonl"));

  std::string shards;
  for (int k = 1; k <= 2; ++k) {
    ASSERT_EQ(Run("--simulate --games 6 --seed 40 --shard " + std::to_string(k) + "/2 --out s" + std::to_string(k) +
                  ".jsonl"),
              0);
    shards += Read("s" + std::to_string(k) + ".jsonl");
  }
  std::vector<std::string> sorted;
  std::istringstream in(shards);
  for (std::string line; std::getline(in, line);) sorted.push_back(line);
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return Json::parse(a)["game"] < Json::parse(b)["game"]; });
  std::string joined;
  for (const auto& line : sorted) joined += line + "\n";
  EXPECT_EQ(joined, Read("all.jsonl"));

  std::string merged;
  ASSERT_EQ(Run("--summarize s1.jsonl s2.jsonl", &merged), 0) << Read("stderr.txt");
  EXPECT_EQ(merged.substr(merged.find('\n')), summary.substr(summary.find('\n'))) << "the same figures";

  EXPECT_EQ(Run("--simulate --games 0"), 2);
  EXPECT_EQ(Run("--simulate --games 2 --shard 3/2"), 2);
  EXPECT_EQ(Run("--simulate --games 2 --bot clever"), 2);
}

// Turns of a third of the time make games a designer can see are shorter, in the summary and on
// the report page, which a browser opens without complaint.
TEST_F(SimulatorCommand, ShorterTurnsGiveShorterGamesAndTheReportComparesThem) {
  const char* source = std::getenv("MERGE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/assets/difficulty_settings.json");
  Json settings = Json::parse(in);
  for (Json& level : settings) {
    for (Json& entry : level["values"]) {
      if (entry["key"] == "turn_time") entry["value"] = "8.0";
    }
  }
  Write("standard.json", "{}");
  Write("short.json", Json{{"difficulty_settings", settings.dump()}}.dump());
  ASSERT_EQ(Run("--simulate --games 6 --seed 3 --jobs 2 --remote-config standard.json --remote-config short.json "
                "--out both.jsonl --report report.html"),
            0)
      << Read("stderr.txt");
  std::map<std::string, double> seconds;
  std::map<std::string, int> games;
  for (const Json& line : Lines("both.jsonl")) {
    EXPECT_EQ(line["end"], "game_over") << line.dump();
    seconds[line["config"]] += line["gameSeconds"].get<double>();
    ++games[line["config"]];
  }
  EXPECT_EQ(games["standard"], 6);
  EXPECT_EQ(games["short"], 6);
  EXPECT_LT(seconds["short"], seconds["standard"] * 0.8);

  const std::string page = Read("report.html");
  EXPECT_NE(page.find("Against standard on the same seeds"), std::string::npos);
  EXPECT_NE(page.find("a real difference"), std::string::npos) << "shorter turns are no noise";
  ExpectEveryFigureDrawn("report.html", 6);
}

// A stop signal (Ctrl+C's, or the SIGTERM a batch system sends at its time limit) keeps every
// game finished so far, already on disk in order, leaves no data folder behind, and the same
// command with --resume finishes the run with the lines of one that was never stopped.
TEST_F(SimulatorCommand, AStoppedRunKeepsItsLinesAndResumes) {
  const std::string run = "'" + _exe + "' --simulate --games 30 --seed 9 --no-skip --jobs 2";
  for (const auto& [signal, status] : {std::pair{"INT", "130"}, std::pair{"TERM", "143"}}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove_all(folder.Path() / "tmp");
    std::filesystem::create_directories(folder.Path() / "tmp");
    std::filesystem::remove(folder.Path() / "part.jsonl");
    const std::string line =
        "cd '" + folder.Path().string() + "' && (MERGE_SIM_TMPDIR=$PWD/tmp " + run +
        " --out part.jsonl >stdout.txt 2>stderr.txt & pid=$!; "
        "streamed=no; for i in $(seq 600); do [ \"$(cat part.jsonl 2>/dev/null | wc -l)\" -ge 3 ] && "
        "{ streamed=yes; break; }; sleep 0.05; done; echo $streamed >streamed.txt; kill -" +
        signal + " $pid; wait $pid; echo $? >status.txt)";
    ASSERT_EQ(std::system(line.c_str()), 0);
    EXPECT_EQ(Read("streamed.txt"), "yes\n") << "lines on disk while the run goes on";
    ASSERT_EQ(Read("status.txt"), std::string(status) + "\n") << "stopped before the run was over";
    EXPECT_NE(Read("stdout.txt").find("interrupted"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "tmp")) << "no game folders left";
    const auto lines = Lines("part.jsonl");
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["game"], i) << "in order, none dropped";
    EXPECT_EQ(LineCount("part.csv"), static_cast<long>(lines.size()) + 1) << "the CSV keeps up";
  }
  // The last line cut short, as a kill in the middle of a write leaves it.
  const std::string partial = Read("part.jsonl");
  Write("part.jsonl", partial + partial.substr(0, 40));
  ASSERT_EQ(Run("--simulate --games 30 --seed 9 --no-skip --jobs 2 --out part.jsonl --resume"), 0)
      << Read("stderr.txt");
  EXPECT_NE(Read("stderr.txt").find("resuming after"), std::string::npos);
  ASSERT_EQ(Run("--simulate --games 30 --seed 9 --no-skip --jobs 3 --out whole.jsonl"), 0);
  EXPECT_EQ(Read("part.jsonl"), Read("whole.jsonl"));
  EXPECT_EQ(Read("part.csv"), Read("whole.csv"));
  // Lines of another run are not finished as this one.
  EXPECT_EQ(Run("--simulate --games 30 --seed 9 --bot random --out part.jsonl --resume"), 2);
  EXPECT_NE(Read("stderr.txt").find("where this run plays"), std::string::npos);
}

// What would make a long run useless is found before its first game: an output it could not
// write, a remote configuration that is not JSON or that the game refuses. A key the game does
// not read is only warned about, once.
TEST_F(SimulatorCommand, OutputsAndConfigurationsAreCheckedBeforeTheFirstGame) {
  std::filesystem::create_directories(folder.Path() / "adir");
  Write("broken.json", "{\"turn_time\": 12,");
  Write("list.json", "[1, 2]");
  Write("refused.json", "{\"cost_of_medium_mode\": \"lots\"}");
  Write("misspelt.json", "{\"cost_of_medum_mode\": 5}");
  struct Case {
    const char* args;
    const char* why;
  };
  for (const Case& c :
       {Case{"--out missing/games.jsonl", "is not there"}, Case{"--out adir", "not a regular file"},
        Case{"--report adir", "not a regular file"}, Case{"--report missing/r.html", "is not there"},
        Case{"--remote-config broken.json", "is not JSON"}, Case{"--remote-config list.json", "not a JSON object"},
        Case{"--remote-config refused.json", "cost_of_medium_mode"},
        Case{"--remote-config nowhere.json", "cannot read"}}) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(Run(std::string("--simulate --games 1000 ") + c.args, &out), 2);
    EXPECT_NE(Read("stderr.txt").find(c.why), std::string::npos) << Read("stderr.txt");
    EXPECT_EQ(out, "") << "no game played";
  }
  ASSERT_EQ(Run("--simulate --games 2 --remote-config misspelt.json"), 0) << Read("stderr.txt");
  const std::string err = Read("stderr.txt");
  const auto warning = err.find("\"cost_of_medum_mode\", which the game does not read");
  EXPECT_NE(warning, std::string::npos) << err;
  EXPECT_EQ(err.find("cost_of_medum_mode", warning + 30), std::string::npos) << "warned once, not per game";
}

// Games that did not end in game over are counted and named in the summary and the report, and
// the run's exit status says so.
TEST_F(SimulatorCommand, GamesCutShortAreCountedAndFailTheRun) {
  std::string out;
  EXPECT_EQ(Run("--simulate --games 3 --max-minutes 1 --out cut.jsonl --report cut.html", &out), 3);
  EXPECT_NE(out.find("NOT ENDED IN GAME OVER: 3 of 3 games (time_limit 3)"), std::string::npos) << out;
  EXPECT_NE(Read("stderr.txt").find("time_limit"), std::string::npos);
  EXPECT_NE(Read("cut.html").find("3 of 3 games did not end in game over"), std::string::npos);
  for (const Json& l : Lines("cut.jsonl")) EXPECT_EQ(l["end"], "time_limit");
}

// Merged files are summed by configuration, level, bot and ad mode; the same game twice is
// refused, and a shard that never came is reported as a gap.
TEST_F(SimulatorCommand, SummarizeGroupsRefusesDuplicatesAndReportsGaps) {
  ASSERT_EQ(Run("--simulate --games 4 --out greedy.jsonl"), 0);
  ASSERT_EQ(Run("--simulate --games 4 --bot random --out random.jsonl"), 0);
  ASSERT_EQ(Run("--simulate --games 4 --shard 2/2 --out half.jsonl"), 0);
  std::string out;
  ASSERT_EQ(Run("--summarize greedy.jsonl random.jsonl", &out), 0) << Read("stderr.txt");
  EXPECT_NE(out.find("default / easy / greedy / ads finish: 4 games"), std::string::npos) << out;
  EXPECT_NE(out.find("default / easy / random / ads finish: 4 games"), std::string::npos) << out;
  EXPECT_EQ(Run("--summarize greedy.jsonl half.jsonl", &out), 2);
  EXPECT_NE(Read("stderr.txt").find("comes twice"), std::string::npos);
  ASSERT_EQ(Run("--summarize half.jsonl", &out), 0);
  EXPECT_NE(out.find("gap: default / easy / greedy / ads finish lacks 2 of games 0-3 (0, 2)"), std::string::npos)
      << out;
}

// The shards of one run under GNU parallel (the executor a designer uses across machines)
// merge into the figures of the whole run.
TEST_F(SimulatorCommand, ShardsUnderGnuParallelMergeIntoTheWholeRun) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  std::string whole;
  ASSERT_EQ(Run("--simulate --games 9 --seed 70 --out whole.jsonl", &whole), 0);
  const std::string line = "cd '" + folder.Path().string() + "' && parallel --will-cite --halt now,fail=1 '" + _exe +
                           "' --simulate --games 9 --seed 70 --shard {}/3 --out shard{}.jsonl '>/dev/null' ::: 1 2 3 "
                           "2>parallel.txt";
  ASSERT_EQ(std::system(line.c_str()), 0) << Read("parallel.txt");
  std::string merged;
  ASSERT_EQ(Run("--summarize shard1.jsonl shard2.jsonl shard3.jsonl", &merged), 0) << Read("stderr.txt");
  EXPECT_EQ(merged.substr(merged.find('\n')), whole.substr(whole.find('\n')));
}

// A sweep plays each value of one key on the same seeds: here the price of medium, which the
// player is handed and pays. Its report shows the sweep among its figures, and the CSV sits
// beside the lines.
TEST_F(SimulatorCommand, ASweepPlaysEachValueAndTheReportDrawsIt) {
  ASSERT_EQ(Run("--simulate --games 3 --level medium --jobs 3 --sweep cost_of_medium_mode=10,25,40 --out sweep.jsonl "
                "--report sweep.html"),
            0)
      << Read("stderr.txt");
  std::map<std::string, std::set<long>> granted;
  for (const Json& l : Lines("sweep.jsonl")) granted[l["config"]].insert(l["coinsGranted"].get<long>());
  EXPECT_EQ(granted["cost_of_medium_mode=10"], std::set<long>{10});
  EXPECT_EQ(granted["cost_of_medium_mode=25"], std::set<long>{25});
  EXPECT_EQ(granted["cost_of_medium_mode=40"], std::set<long>{40});
  EXPECT_EQ(LineCount("sweep.csv"), 10);
  EXPECT_EQ(Read("sweep.csv").rfind("game,seed,config,level,bot,ads,score,", 0), 0u);
  ExpectEveryFigureDrawn("sweep.html", 7);
}

}  // namespace game::sim
