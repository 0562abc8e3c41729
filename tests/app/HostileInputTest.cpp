// The executable given what it should refuse: remote values that would mint coins, output paths
// that are not files, scripts that would run for ever, saves with links the rules never make.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace {

using apptest::Quote;
using apptest::RunCommand;
using apptest::TempFolder;
using Json = nlohmann::json;

const std::string QUIET = "SDL_AUDIODRIVER=dummy MERGE_LOG_LEVEL=warning";

class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  }
  std::string Exe() const { return Quote(apptest::GameExe()); }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    apptest::Spit(path, text);
    return path;
  }
  // A player who has done the tutorial, so the game opens on the main menu.
  std::string FreshDataDir() {
    const std::string dir = folder / ("data" + std::to_string(++_dataDirs));
    std::filesystem::create_directories(dir);
    apptest::Spit(std::filesystem::path(dir) / "settings.json", "{\"tutorial_complete\": 1}\n");
    return dir;
  }
  std::string Headless(const std::string& dataDir) const {
    return Exe() + " --headless --data-dir " + Quote(dataDir) + " --seed 8 --clock 2026-06-01T12:00:00Z --ads none";
  }

  TempFolder folder;

 private:
  int _dataDirs = 0;
};

std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(Json::parse(line));
  }
  return lines;
}

TEST_F(HostileInputTest, RemotePricesAndRewardsOutOfRangeKeepTheirDefaults) {
  struct Case {
    std::string config;
    std::string level;
    std::string line;  // what the log says
  };
  const std::vector<Case> cases = {
      // Each continue "costs" minus a million: 150 continues a game, 150 M coins.
      {R"({"continue_game_coin_cost": -1000000})", "easy",
       "\"continue_game_coin_cost\" (-1000000) is out of range (1 to 1000000); the default is kept"},
      // Starting the level pays the player instead of charging.
      {R"({"cost_of_medium_mode": -50000})", "medium",
       "\"cost_of_medium_mode\" (-50000) is out of range (0 to 1000000); the default is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    const std::string config = folder / "today.json";
    apptest::Spit(config, c.config);
    const std::string out = folder / "games.jsonl";
    const auto run = RunCommand(QUIET, Exe() + " --simulate --games 2 --ads none --level " + c.level +
                                           " --remote-config " + Quote(config) + " --out " + Quote(out), folder);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    for (const Json& game : JsonLines(apptest::Slurp(out))) {
      EXPECT_LT(game.at("coinsEarned").get<long long>(), 1000) << game.dump();
      EXPECT_LT(game.at("continuesTaken").get<int>(), 5) << game.dump();
      EXPECT_EQ(game.at("end"), "game_over") << game.dump();
    }
  }
}

}  // namespace
