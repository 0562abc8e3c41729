// Scripts against the real executable that watch ad screens and loading views through the dump:
// the turn clock under a full-screen ad, and the loading views a script waits out.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "AppTestSupport.h"

namespace {

using Json = nlohmann::json;
using apptest::Quote;

class AdScreenScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
    std::filesystem::create_directories(folder.Path() / "data");
    apptest::Spit(folder.Path() / "data" / "settings.json", "{\"tutorial_complete\": 1}\n");
  }
  // Runs the script with the ad network in `ads` mode; true when it ran to its end.
  bool Run(const std::string& script, const std::string& ads) {
    apptest::Spit(folder.Path() / "s.txt", script);
    const auto result = apptest::RunCommand("MERGE_LOG_LEVEL=none",
                                            Quote(apptest::GameExe()) + " --headless --script " +
                                                Quote(folder / "s.txt") + " --data-dir " + Quote(folder / "data") +
                                                " --seed 3 --clock 2026-06-01T12:00:00Z --ads " + ads,
                                            folder);
    EXPECT_EQ(result.status, 0) << result.output;
    return result.status == 0;
  }
  std::string Dump(const std::string& name) const { return "dump " + (folder / name) + "\n"; }
  Json Read(const std::string& name) const { return Json::parse(apptest::Slurp(folder / name)); }

  apptest::TempFolder folder;
};

TEST_F(AdScreenScriptTest, TheTurnWaitsUnderAFullScreenAdAndRunsAfterTheNextTouch) {
  // Play: the new game's interstitial plays its 5 s countdown over the fresh board.
  ASSERT_TRUE(Run("wait 2\ntap MainPanel/buttonPlay\nwait 1.2\n" + Dump("during.json") + "wait 3\n" +
                      Dump("later.json") + "wait 3\n" + Dump("after.json") + "press 0 0\nrelease\nwait 2\n" +
                      Dump("touched.json"),
                  "finish"));
  const Json during = Read("during.json");
  const Json later = Read("later.json");
  const Json after = Read("after.json");
  const Json touched = Read("touched.json");
  ASSERT_TRUE(during["adScreen"]["visible"].get<bool>());
  EXPECT_EQ(during["adScreen"]["placement"], "NEW_GAME");
  EXPECT_TRUE(during["loading"]["ad"].get<bool>());
  EXPECT_TRUE(during["waitingForInput"].get<bool>());
  EXPECT_TRUE(later["adScreen"]["visible"].get<bool>());
  // Nothing of the turn is spent under the ad, nor after it until the player touches a chip.
  EXPECT_EQ(later["turn"]["timeCurrent"], during["turn"]["timeCurrent"]);
  EXPECT_FALSE(after["adScreen"]["visible"].get<bool>());
  EXPECT_FALSE(after["loading"]["ad"].get<bool>());
  EXPECT_EQ(after["turn"]["timeCurrent"], during["turn"]["timeCurrent"]);
  EXPECT_EQ(after["turn"]["id"], 1);
  EXPECT_FALSE(touched["waitingForInput"].get<bool>());
  EXPECT_GT(touched["turn"]["timeCurrent"].get<double>(), after["turn"]["timeCurrent"].get<double>() + 1.0);
}

TEST_F(AdScreenScriptTest, OfflineTheLoadingViewsGoAndAReturnToTheGameWaitsForNoAd) {
  ASSERT_TRUE(Run(Dump("start.json") + "wait 2\n" + Dump("menu.json") +
                      "tap MainPanel/buttonPlay\nwait 2\nfocus lost\nwait 1\nfocus gained\nframes 2\n" +
                      Dump("back.json") + "tap GameplayPanel/buttonPause\nwait 0.5\n" + Dump("paused.json"),
                  "none"));
  EXPECT_TRUE(Read("start.json")["loading"]["startup"].get<bool>());
  const Json menu = Read("menu.json");
  EXPECT_FALSE(menu["loading"]["startup"].get<bool>());
  EXPECT_FALSE(menu["loading"]["ad"].get<bool>());
  const Json back = Read("back.json");
  EXPECT_FALSE(back["loading"]["ad"].get<bool>());
  EXPECT_FALSE(back["adScreen"]["visible"].get<bool>());
  const Json panels = Read("paused.json")["panels"];
  EXPECT_NE(std::find(panels.begin(), panels.end(), "PausePanel"), panels.end()) << panels.dump();
}

}  // namespace
