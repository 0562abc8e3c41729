// The simulator plays whole games of the real game: the same seed plays the same game, a time
// skip changes nothing the game does, and the command line's jobs, shards, merged files,
// configurations and report page agree with each other.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "sim/SimGame.h"
#include "support/TempFolder.h"

namespace game::sim {

namespace {

using Json = nlohmann::json;

GameRecord Play(std::uint64_t seed, SimOptions options = {}) {
  testsupport::TempFolder data{"merge-sim"};
  return PlayGame(0, seed, data.Path(), options);
}

// The move log without the frame numbers (a skipped game runs fewer, longer frames).
std::vector<std::string> WithoutFrames(const std::vector<std::string>& log) {
  std::vector<std::string> moves;
  for (const std::string& line : log) moves.push_back(line.substr(line.find(' ') + 1));
  return moves;
}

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
  EXPECT_EQ(Play(5).ToJsonLine(), first.ToJsonLine());
  EXPECT_NE(Play(6).ToJsonLine(), first.ToJsonLine());

  SimOptions random;
  random.bot = "random";
  const GameRecord other = Play(5, random);
  EXPECT_EQ(other.end, "game_over") << other.detail;
  EXPECT_EQ(other.bot, "random");
  EXPECT_NE(other.ToJsonLine(), first.ToJsonLine());
}

TEST(SimGame, ASkippedGameMakesTheMovesOfAStepped) {
  for (const char* bot : {"greedy", "random"}) {
    SCOPED_TRACE(bot);
    std::vector<std::string> skippedLog, steppedLog;
    SimOptions skipped;
    skipped.bot = bot;
    skipped.moveLog = &skippedLog;
    SimOptions stepped = skipped;
    stepped.skipTime = false;
    stepped.moveLog = &steppedLog;
    const GameRecord a = Play(11, skipped);
    const GameRecord b = Play(11, stepped);
    ASSERT_EQ(a.end, "game_over") << a.detail;
    ASSERT_EQ(b.end, "game_over") << b.detail;
    const auto movesA = WithoutFrames(skippedLog), movesB = WithoutFrames(steppedLog);
    ASSERT_EQ(movesA.size(), movesB.size());
    for (std::size_t i = 0; i < movesA.size(); ++i) ASSERT_EQ(movesA[i], movesB[i]) << "move " << i;
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.coinsEarned, b.coinsEarned);
    EXPECT_EQ(a.adsShown, b.adsShown);
    EXPECT_NEAR(a.gameSeconds, b.gameSeconds, 1.0);
    EXPECT_LT(LastFrame(skippedLog) * 2, LastFrame(steppedLog)) << "the skipped game ran far fewer frames";
  }
}

// The fickle player leaves games mid-move through the pause screen (restarts and trips to the
// menu) and plays on in the next one; every board and save on the way passes the soak.
TEST(SimGame, TheFicklePlayerLeavesGamesMidMoveAndTheSoakHolds) {
  SimOptions options;
  options.bot = "fickle";
  options.soak = true;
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
    const std::string line = "cd '" + folder.Path().string() + "' && '" + _exe + "' " + args + " >stdout.txt 2>stderr.txt";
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

  testsupport::TempFolder folder{"merge-simcmd"};
  std::string _exe;
};

TEST_F(SimulatorCommand, JobsAndShardsGiveTheLinesOfOneRunAndSummarizeMergesThem) {
  std::string summary;
  ASSERT_EQ(Run("--simulate --games 6 --seed 40 --out all.jsonl", &summary), 0) << Read("stderr.txt");
  EXPECT_NE(summary.find("games 6"), std::string::npos) << summary;
  EXPECT_NE(summary.find("score    mean"), std::string::npos) << summary;
  EXPECT_NE(Read("stderr.txt").find("games 6/6"), std::string::npos) << "progress on stderr";
  ASSERT_EQ(Run("--simulate --games 6 --seed 40 --jobs 3 --out jobs.jsonl"), 0) << Read("stderr.txt");
  EXPECT_EQ(Read("jobs.jsonl"), Read("all.jsonl"));

  std::string shards;
  for (int k = 1; k <= 2; ++k) {
    ASSERT_EQ(Run("--simulate --games 6 --seed 40 --shard " + std::to_string(k) + "/2 --out s" + std::to_string(k) +
                  ".jsonl"), 0);
    shards += Read("s" + std::to_string(k) + ".jsonl");
  }
  std::vector<std::string> sorted;
  std::istringstream in(shards);
  for (std::string line; std::getline(in, line);) sorted.push_back(line);
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return Json::parse(a)["game"] < Json::parse(b)["game"];
  });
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
                "--out both.jsonl --report report.html"), 0)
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
  EXPECT_NE(page.find("Against standard"), std::string::npos);
  EXPECT_EQ(std::count(page.begin(), page.end(), '<') > 100, true);
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
  const int status = std::system(("cd '" + folder.Path().string() +
                                  "' && timeout 120 chromium --headless=new --no-sandbox --disable-gpu "
                                  "--user-data-dir=profile --enable-logging=stderr --v=0 --dump-dom "
                                  "file://$PWD/report.html >dom.html 2>browser.txt")
                                     .c_str());
  ASSERT_EQ(WEXITSTATUS(status), 0) << Read("browser.txt");
  const std::string dom = Read("dom.html");
  EXPECT_EQ(std::count(dom.begin(), dom.end(), '\n') > 5, true);
  std::size_t figures = 0;
  for (std::size_t at = dom.find("<svg"); at != std::string::npos; at = dom.find("<svg", at + 1)) ++figures;
  EXPECT_EQ(figures, 3u) << "score, length and coins";
  const std::string log = Read("browser.txt");
  EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;
  EXPECT_EQ(log.find("Uncaught"), std::string::npos) << log;
}

TEST_F(SimulatorCommand, CtrlCStopsWithAPartialSummary) {
  const std::string line = "cd '" + folder.Path().string() + "' && ('" + _exe +
                           "' --simulate --games 100000 --jobs 2 --out part.jsonl >stdout.txt 2>stderr.txt & pid=$!; "
                           "sleep 3; kill -INT $pid; wait $pid; echo $? >status.txt)";
  ASSERT_EQ(std::system(line.c_str()), 0);
  EXPECT_EQ(Read("status.txt"), "130\n");
  const std::string out = Read("stdout.txt");
  EXPECT_NE(out.find("interrupted"), std::string::npos) << out;
  const auto lines = Lines("part.jsonl");
  for (const Json& l : lines) EXPECT_NE(l["end"], "interrupted") << "only finished games are reported";
}

}  // namespace game::sim
