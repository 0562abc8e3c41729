// The real game killed (SIGKILL) at random moments while it plays, again and again on one data
// folder: every file it writes is whole after each kill, nothing the player had goes back, the
// device id never changes, and the next start leaves no temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace {

using apptest::TempFolder;
using Json = nlohmann::json;

// Menu, Play, then moves, pauses and sound switches: the saved game, the profile, the stored
// settings, the retention record, the device id and the event log are all written along the way.
std::string PlayingScript() {
  std::string script = "wait 9\ntap MainPanel/buttonPlay\nwait 3\n";
  for (int i = 0; i < 200; ++i) {
    script += "drag " + std::to_string(i % 6) + " 1 " + std::to_string((i + 1) % 6) + " 1\nwait 1\n";
    if (i % 4 == 0) {
      script +=
          "tap GameplayPanel/buttonPause\nwait 0.5\ntap PausePanel/sfxToggle\ntap PausePanel/closeButton\nwait 0.5\n";
    }
  }
  return script;
}

pid_t Start(const std::string& exe, const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Quiet: the game's lines are not what this test reads.
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::execv(exe.c_str(), argv.data());
  ::_exit(127);
}

std::optional<Json> ReadJson(const std::filesystem::path& path) {
  Json json = Json::parse(apptest::Slurp(path), nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

}  // namespace

TEST(KillTest, EveryFileTheGameWritesIsWholeAfterEachKill) {
  if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data";
  std::filesystem::create_directories(data);
  apptest::Spit(data / "settings.json", "{\"tutorial_complete\": 1}\n");
  const std::string script = folder / "play.txt";
  apptest::Spit(script, PlayingScript());
  const std::vector<std::string> args = {"--headless", "--script", script,  "--data-dir", data.string(),
                                         "--seed",     "3",        "--ads", "none"};

  // How long this machine (and this build) takes to start the game: the kills spread over that
  // and the first moments of play.
  const std::string menuOnly = folder / "menu.txt";
  apptest::Spit(menuOnly, "wait 9\n");
  std::vector<std::string> calibrate = args;
  calibrate[2] = menuOnly;
  const auto before = std::chrono::steady_clock::now();
  const pid_t first = Start(apptest::GameExe(), calibrate);
  int firstStatus = 0;
  ASSERT_EQ(::waitpid(first, &firstStatus, 0), first);
  const auto startUp = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  const int spread = static_cast<int>(std::max<long long>(400, 4 * startUp.count()));

  constexpr int kKills = 60;
  std::mt19937 random(2026);
  int lastLaunches = 1;  // the calibrating run
  std::string deviceId;
  int killedWhileWriting = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t child = Start(apptest::GameExe(), args);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % spread));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    bool temporaries = false;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
      temporaries = temporaries || entry.path().filename().string().find(".tmp-") != std::string::npos;
    }
    killedWhileWriting += temporaries ? 1 : 0;

    // Each file is there whole, or not yet written at all.
    for (const char* name :
         {"profile_save.json", "profile_save.json.bak", "settings.json", "retention.json", "table_save.json"}) {
      if (!std::filesystem::exists(data / name)) continue;
      const auto json = ReadJson(data / name);
      ASSERT_TRUE(json && json->is_object()) << name << " is not whole: " << apptest::Slurp(data / name);
    }
    if (const auto profile = ReadJson(data / "profile_save.json")) {
      const int launches = profile->value("appLaunchCount", 0);
      EXPECT_GE(launches, lastLaunches) << "the profile went back";
      lastLaunches = launches;
    }
    if (std::filesystem::exists(data / "attribution_device_id")) {
      const std::string id = apptest::Slurp(data / "attribution_device_id");
      ASSERT_FALSE(id.empty());
      if (deviceId.empty()) deviceId = id;
      EXPECT_EQ(id, deviceId) << "the device id changed";
    }
    // The event log may end in a line cut by the kill; the next start mends it.
    std::istringstream lines(apptest::Slurp(data / "analytics.jsonl"));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
      EXPECT_FALSE(Json::parse(all[i], nullptr, false).is_discarded()) << "analytics line " << i << ": " << all[i];
    }
  }
  EXPECT_GT(lastLaunches, kKills / 4) << "few runs got as far as counting their launch";

  // A last whole run: it starts by clearing what the killed ones left, and ends with every file whole.
  apptest::Spit(script, "wait 9\n");
  const pid_t last = Start(apptest::GameExe(), args);
  int status = 0;
  ASSERT_EQ(::waitpid(last, &status, 0), last);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left behind";
    EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name << ": a file was found broken";
  }
  std::istringstream lines(apptest::Slurp(data / "analytics.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
  }
  std::printf("%d kills, %d of them left a temporary file (killed during a write), %d launches counted\n", kKills,
              killedWhileWriting, lastLaunches);
  RecordProperty("kills", kKills);
  RecordProperty("killsDuringAWrite", killedWhileWriting);
}

namespace {

// A continued game whose board is row 0: 5 7 2 1 9 3, with a 1 on the 2 at (2, 1); score 20.
constexpr const char* kLiftBoard = R"({
  "isValid": true, "mode": "easy", "currentTurn": 3,
  "data": {"averageNumber": 8, "mode": "easy", "score": 20},
  "chipIdCounter": 40,
  "chips": [
    {"id": 10, "gridIndex": {"x": 0, "y": 0}, "chipType": "number", "payload": "{\"number\":5}"},
    {"id": 11, "gridIndex": {"x": 1, "y": 0}, "chipType": "number", "payload": "{\"number\":7}"},
    {"id": 12, "gridIndex": {"x": 2, "y": 0}, "chipType": "number", "payload": "{\"number\":2}"},
    {"id": 13, "gridIndex": {"x": 2, "y": 1}, "chipType": "number", "payload": "{\"number\":1}"},
    {"id": 14, "gridIndex": {"x": 3, "y": 0}, "chipType": "number", "payload": "{\"number\":1}"},
    {"id": 15, "gridIndex": {"x": 4, "y": 0}, "chipType": "number", "payload": "{\"number\":9}"},
    {"id": 16, "gridIndex": {"x": 5, "y": 0}, "chipType": "number", "payload": "{\"number\":3}"}
  ],
  "groups": []
})";

// What is wrong with a saved board that has not settled (no groups here): a chip over an empty
// cell, or on a chip of its own number; empty when it is settled.
std::string UnsettledAt(const Json& save) {
  std::map<std::pair<int, int>, int> numbers;
  for (const Json& chip : save.at("chips")) {
    const Json payload = Json::parse(chip.at("payload").get<std::string>());
    numbers[{chip.at("gridIndex").at("x").get<int>(), chip.at("gridIndex").at("y").get<int>()}] =
        payload.at("number").get<int>();
  }
  for (const auto& entry : numbers) {
    const auto [x, y] = entry.first;
    if (y == 0) continue;
    const auto below = numbers.find({x, y - 1});
    if (below == numbers.end()) return fmt::format("a {} over the empty cell ({}, {})", entry.second, x, y - 1);
    if (below->second == entry.second)
      return fmt::format("two {}s stacked at ({}, {})/({}, {})", entry.second, x, y - 1, x, y);
  }
  return {};
}

}  // namespace

// The player carries the 1 from (2, 1) over to column 3 (the board settles the column it left
// while the chip is held) and lifts it over the 1 at (3, 0): it falls in and the two merge into
// a 2, score 21. Killed at any moment of that, the game comes back with a settled board: the one
// before the carry, or the merged one; never the carried chip hanging where the finger held it.
TEST(KillTest, AKillAtAMergesLiftLeavesASettledBoard) {
  if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  const std::string carry =
      "wait 9\ntap MainPanel/buttonPlay\nwait 4\npress 5 0\nrelease\nwait 1\n"
      "press 2 1\nmove 3 1 0.3\nwait 1\n";
  struct Moment {
    const char* what;
    std::string script;
    bool merged;  // the merge must be saved by then (before, it may or may not be)
  };
  const std::vector<Moment> moments = {
      {"while the chip is held over column 3", carry + "kill\n", false},
      {"at the lift", carry + "release\nkill\n", false},
      {"as the chip falls", carry + "release\nframes 6\nkill\n", false},
      {"as the two merge", carry + "release\nframes 20\nkill\n", false},
      {"once it has settled", carry + "release\nwait 2\nkill\n", true},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.what);
    TempFolder folder;
    const std::filesystem::path data = folder.Path() / "data";
    std::filesystem::create_directories(data);
    apptest::Spit(data / "settings.json", "{\"tutorial_complete\": 1}\n");
    apptest::Spit(data / "profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}\n");
    apptest::Spit(data / "table_save.json", kLiftBoard);
    const std::string script = folder / "lift.txt";
    apptest::Spit(script, moment.script);
    const pid_t child = Start(apptest::GameExe(), {"--headless", "--script", script, "--data-dir", data.string(),
                                                   "--seed", "3", "--ads", "none"});
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the script did not reach its kill";

    const auto save = ReadJson(data / "table_save.json");
    ASSERT_TRUE(save && save->is_object());
    EXPECT_EQ(UnsettledAt(*save), "") << save->dump();
    const Json& chips = save->at("chips");
    const bool mergedOnBoard = std::any_of(chips.begin(), chips.end(), [](const Json& chip) {
      return chip.at("gridIndex").at("x") == 3 && chip.at("gridIndex").at("y") == 0 &&
             chip.at("payload").get<std::string>() == "{\"number\":2}";
    });
    // The score is the board's: 20 before the merge, 21 with it.
    EXPECT_EQ(save->at("data").at("score").get<int>(), mergedOnBoard ? 21 : 20);
    if (moment.merged) {
      EXPECT_TRUE(mergedOnBoard) << save->dump();
    }
  }
}

// A carry that settles the column it left can merge a coin badge there while the chip is still
// held: the coins fly to the counter, but the saved game (written only at rest) still holds the
// badge. Killed then, the coins must not be in the profile, or the badge pays twice.
TEST(KillTest, CoinsMergedDuringACarryArePaidOnce) {
  if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  // Column 2: a 4, the 1 to carry, and a 4 with a coin badge that falls onto the first 4.
  const std::string board = R"({
  "isValid": true, "mode": "easy", "currentTurn": 3,
  "data": {"averageNumber": 8, "mode": "easy", "score": 20},
  "chipIdCounter": 40,
  "chips": [
    {"id": 10, "gridIndex": {"x": 0, "y": 0}, "chipType": "number", "payload": "{\"number\":6}"},
    {"id": 11, "gridIndex": {"x": 1, "y": 0}, "chipType": "number", "payload": "{\"number\":7}"},
    {"id": 12, "gridIndex": {"x": 2, "y": 0}, "chipType": "number", "payload": "{\"number\":4}"},
    {"id": 13, "gridIndex": {"x": 2, "y": 1}, "chipType": "number", "payload": "{\"number\":1}"},
    {"id": 14, "gridIndex": {"x": 2, "y": 2}, "chipType": "number", "payload": "{\"number\":4}", "badge": "coin"},
    {"id": 15, "gridIndex": {"x": 3, "y": 0}, "chipType": "number", "payload": "{\"number\":9}"},
    {"id": 16, "gridIndex": {"x": 4, "y": 0}, "chipType": "number", "payload": "{\"number\":1}"},
    {"id": 17, "gridIndex": {"x": 5, "y": 0}, "chipType": "number", "payload": "{\"number\":3}"}
  ],
  "groups": []
})";
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data";
  std::filesystem::create_directories(data);
  apptest::Spit(data / "settings.json", "{\"tutorial_complete\": 1}\n");
  apptest::Spit(data / "profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}\n");
  apptest::Spit(data / "table_save.json", board);
  const std::string script = folder / "carry.txt";
  apptest::Spit(script,
                "wait 9\ntap MainPanel/buttonPlay\nwait 4\npress 5 0\nrelease\nwait 1\n"
                "dump " +
                    std::string(folder / "before.json") +
                    "\n"
                    "press 2 1\nmove 3 1 0.3\nwait 4\ndump " +
                    std::string(folder / "held.json") + "\nkill\n");
  const pid_t child = Start(apptest::GameExe(), {"--headless", "--script", script, "--data-dir", data.string(),
                                                 "--seed", "3", "--ads", "none"});
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the script did not reach its kill";

  // The badge was merged while the chip was held (the game shows it gone).
  const auto before = ReadJson(folder.Path() / "before.json");
  const auto held = ReadJson(folder.Path() / "held.json");
  ASSERT_TRUE(before && held);
  const auto badges = [](const Json& chips) {
    return std::count_if(chips.begin(), chips.end(),
                         [](const Json& chip) { return chip.value("badge", Json()) == "coin"; });
  };
  ASSERT_EQ(badges(before->at("board").at("chips")), 1);
  ASSERT_EQ(badges(held->at("board").at("chips")), 0) << "the carry did not merge the badge";

  const auto save = ReadJson(data / "table_save.json");
  const auto profile = ReadJson(data / "profile_save.json");
  ASSERT_TRUE(save && profile);
  const bool badgeSaved = badges(save->at("chips")) == 1;
  const int coins = profile->value("coins", 0);
  EXPECT_TRUE(badgeSaved ? coins == 100 : coins > 100)
      << "the badge is " << (badgeSaved ? "still in the saved game" : "gone from it") << " and the profile has "
      << coins << " coins";
}
