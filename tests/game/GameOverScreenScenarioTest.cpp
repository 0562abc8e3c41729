// The game-over screen answers a tap at once, also while it celebrates a new best score, and the
// board it leaves behind on the way home holds nothing.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "persistence/Coins.h"
#include "platform/scene/GroupOpacity.h"
#include "ui/game/GameOverPanel.h"

namespace game::gametest {

class GameOverScreenScenario : public GameFixture {
 protected:
  // A saved game one move from its end: column 0 is full (1 to 8 from the bottom), so no row fits
  // once the pair of 10s in row 0 is merged; without coins or videos nothing is offered. The
  // player's best so far is `highScore`.
  void LoseAGame(int highScore) {
    std::vector<SavedChip> chips;
    for (int y = 0; y < 8; ++y) chips.push_back({0, y, y + 1});
    chips.push_back({1, 0, 10});
    chips.push_back({2, 0, 10});
    WriteFile("table_save.json", SavedGame(chips).dump(2));
    WriteFile("profile_save.json",
              "{\"tutorialComplete\": true, \"coins\": 0, \"highScore\": " + std::to_string(highScore) + "}");
    engine::LocalServicesOptions services = FastServices();
    services.ads.behaviour = engine::AdBehaviour::None;
    Launch(services);
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
    Drag({{1, 0}, {2, 0}});
    ASSERT_TRUE(RunUntil([this] { return FindActive("GameOverPanel") != nullptr; }, 600));
  }
  GameOverPanel* Screen() { return context->GetScene().FindFirst<GameOverPanel>(true); }
  bool SaveValid() {
    std::optional<engine::Json> save = ReadJson("table_save.json");
    return save && save->value("isValid", false);
  }
};

TEST_F(GameOverScreenScenario, ATapEndsTheNewBestCelebrationAndTheButtonsWorkAtOnce) {
  // While the group fades in, while the trophies grow, and late in the fireworks.
  for (float moment : {0.4f, 1.5f, 5.5f}) {
    SCOPED_TRACE(moment);
    LoseAGame(0);
    GameOverPanel* screen = Screen();
    ASSERT_NE(screen, nullptr);
    RunSeconds(moment);
    ASSERT_TRUE(screen->Celebrating());
    const std::int64_t coins = Coins::Value();
    ASSERT_FALSE(SaveValid());

    // The first tap (where Home will be) ends the celebration and brings the result block up
    // whole; it presses nothing.
    ASSERT_TRUE(Tap("buttonHome"));
    EXPECT_FALSE(screen->Celebrating());
    EXPECT_FALSE(screen->FireworksOn());
    EXPECT_FALSE(Transitioning());
    engine::SceneObject* result = FindActive("finalScoreGroup");
    ASSERT_NE(result, nullptr);
    EXPECT_FLOAT_EQ(result->GetGroupOpacity()->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(FindActive("newBestScoreGroups")->GetGroupOpacity()->Alpha(), 0.0f);
    EXPECT_TRUE(engine::GroupOpacity::EffectiveInteractable(FindActive("buttonHome")));

    // The next tap goes home at once, without waiting out the celebration's 6 s; its timers
    // are gone, so nothing of it comes back later.
    ASSERT_TRUE(Tap("buttonHome"));
    EXPECT_TRUE(Transitioning());
    ASSERT_TRUE(RunUntil([this] { return !Transitioning(); }, 600));
    RunSeconds(6.0f);
    EXPECT_FALSE(screen->FireworksOn());
    EXPECT_EQ(FindActive("GameOverPanel"), nullptr);
    // Nothing paid or saved again by cutting the celebration short.
    EXPECT_EQ(Coins::Value(), coins);
    EXPECT_FALSE(SaveValid());
  }
}

TEST_F(GameOverScreenScenario, HomeLeavesAnEmptyBoardBehindAndTheNextGameStartsClean) {
  LoseAGame(1000000);
  ASSERT_GT(ChipCount(), 0);
  RunSeconds(2.5f);  // no celebration: the result block is up
  ASSERT_TRUE(Tap("buttonHome"));
  ASSERT_TRUE(RunUntil([this] { return !Transitioning(); }, 600));
  RunSeconds(2.0f);
  // The board's chips went back to their pools with its clearing; the grid (which the dump's
  // "board" lists) must not still name them.
  EXPECT_EQ(ChipCount(), 0);
  EXPECT_EQ(FindActive("GameOverPanel"), nullptr);

  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  std::vector<int> ids;
  bool activeAll = true;
  GetTable().ForEachGridElement([&](GridElement* e) {
    ids.push_back(e->id);
    activeAll = activeAll && e->Object()->ActiveInHierarchy();
  });
  EXPECT_GT(ids.size(), 0u);
  EXPECT_TRUE(activeAll);
}

}  // namespace game::gametest
