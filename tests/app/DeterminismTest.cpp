// Scripted runs keep the game's clock only: the ad network's loads, its advertisement screen's
// countdown, consent, attribution and the remote fetch all wait on it. So the same seed, clock
// and script give the same bytes (the dumps and every file the game writes) however loaded the
// machine is, and start-up no longer waits out the advertising time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace {

using apptest::Quote;
using Json = nlohmann::json;

class DeterminismTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  }

  // A working folder with a returning player's data folder (the menu opens, not the tutorial).
  std::filesystem::path NewRun(const std::string& name) {
    const std::filesystem::path dir = folder.Path() / name;
    std::filesystem::create_directories(dir / "data");
    apptest::Spit(dir / "data" / "settings.json", "{\"tutorial_complete\": 1}\n");
    return dir;
  }
  // Runs the script from `dir` (its dumps land there); the exit status.
  int Run(const std::filesystem::path& dir, const std::string& script, const std::string& ads) {
    const std::string line = "cd " + Quote(dir.string()) + " && SDL_AUDIODRIVER=dummy MERGE_LOG_LEVEL=warning " +
                             Quote(apptest::GameExe()) + " --headless --script " + Quote(script) +
                             " --data-dir data --seed 8 --clock 2026-06-01T12:00:00Z --ads " + ads + " >run.log 2>&1";
    const int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  static bool Shows(const Json& dump, const char* screen) {
    for (const Json& name : dump["panels"]) {
      if (name == screen) return true;
    }
    return false;
  }

  apptest::TempFolder folder;
};

// Every file under `dir` but the run's own log, by relative path.
std::map<std::string, std::string> Files(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().filename() == "run.log") continue;
    files[std::filesystem::relative(entry.path(), dir).string()] = apptest::Slurp(entry.path());
  }
  return files;
}

TEST_F(DeterminismTest, EveryAdsModeHasTheMenuUpWithinASecond) {
  const std::string script = (folder.Path() / "menu.txt").string();
  apptest::Spit(script, "wait 1\ndump menu.json\n");
  for (const char* ads : {"finish", "cancel", "fail", "none"}) {
    SCOPED_TRACE(ads);
    const auto dir = NewRun(std::string("menu-") + ads);
    ASSERT_EQ(Run(dir, script, ads), 0) << apptest::Slurp(dir / "run.log");
    const Json menu = Json::parse(apptest::Slurp(dir / "menu.json"));
    EXPECT_TRUE(Shows(menu, "MainPanel")) << menu["panels"].dump();
    EXPECT_EQ(menu["mode"]["id"], "none");
    EXPECT_EQ(apptest::Slurp(dir / "run.log").find("did not finish in time"), std::string::npos)
        << "a start-up task timed out";
  }
}

// A game with the new game's interstitial, ad breaks between turns and their countdowns, run six
// times at once while every core is kept busy.
TEST_F(DeterminismTest, SameSeedClockAndScriptGiveTheSameBytesUnderLoad) {
  const std::string script = (folder.Path() / "game.txt").string();
  apptest::Spit(script,
                "wait 2\n"
                "tap MainPanel/buttonPlay\n"
                "wait 2\n"
                "dump out/ad.json\n"
                "wait 6\n"
                "drag 2 1 3 1\n"
                "wait 1\n"
                "drag 0 1 1 1\n"
                "wait 70\n"
                "dump out/end.json\n");
  std::atomic<bool> busy{true};
  std::vector<std::thread> burners;
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
    burners.emplace_back([&busy] {
      volatile unsigned long spin = 0;
      while (busy.load(std::memory_order_relaxed)) spin = spin + 1;
    });
  }
  constexpr int RUNS = 6;
  std::vector<std::filesystem::path> dirs;
  for (int i = 0; i < RUNS; ++i) dirs.push_back(NewRun("game-" + std::to_string(i)));
  std::vector<int> status(RUNS, -1);
  {
    std::vector<std::thread> runs;
    for (int i = 0; i < RUNS; ++i) runs.emplace_back([&, i] { status[i] = Run(dirs[i], script, "finish"); });
    for (auto& run : runs) run.join();
  }
  busy = false;
  for (auto& burner : burners) burner.join();

  for (int i = 0; i < RUNS; ++i) ASSERT_EQ(status[i], 0) << apptest::Slurp(dirs[i] / "run.log");
  const auto first = Files(dirs[0]);
  for (const char* file : {"out/ad.json", "out/end.json", "data/analytics.jsonl", "data/profile_save.json",
                           "data/table_save.json", "data/attribution_device_id"}) {
    EXPECT_EQ(first.count(file), 1u) << file;
  }
  for (int i = 1; i < RUNS; ++i) {
    const auto files = Files(dirs[i]);
    ASSERT_EQ(files.size(), first.size());
    for (const auto& [name, bytes] : first) EXPECT_EQ(files.at(name), bytes) << name << " of run " << i;
  }

  // The run went through the ad network's timed paths.
  const Json ad = Json::parse(first.at("out/ad.json"));
  EXPECT_EQ(ad["adScreen"]["visible"], true) << "the new game's interstitial plays";
  EXPECT_EQ(ad["adScreen"]["placement"], "NEW_GAME");
  const Json end = Json::parse(first.at("out/end.json"));
  EXPECT_EQ(end["turn"]["id"], 2);
  EXPECT_NE(first.at("data/analytics.jsonl").find("\"ad_blocks_merge\""), std::string::npos) << "an ad break";
  EXPECT_EQ(end["waitingForInput"], true) << "after its ad break the game waits for a touch";
}

}  // namespace
