// Losing a game: the continue offer and what decides it, the video and the coin continues with
// their blasts, the countdown, and the game-over screen with its count-up, the doubled coins,
// the celebration of a new best score, play again and home.
#include <gtest/gtest.h>

#include "board/TableData.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "saving/GameSaveManager.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "rewards/RewardsFixture.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/GameOverPanel.h"
#include "ui/game/GameplayPanel.h"
#include "ui/menu/LevelSelectPanel.h"
#include "support/Widgets.h"

namespace game::rewardstest {
namespace {

// Null counts as not shown, and a hidden parent hides its children too, so a button on a closed
// panel reads as hidden even if it is active itself.
bool Shown(const engine::Component* c) { return c != nullptr && c->Object()->ActiveInHierarchy(); }

// Adds the steps of losing and of waiting for the offer to the rewards fixture, which holds the
// board, the panels and the ads. How the ads behave is passed on at construction.
class GameOverTest : public RewardsFixture {
 protected:
  explicit GameOverTest(engine::AdBehaviour ads = engine::AdBehaviour::Finish) : RewardsFixture(ads) {}
  void Lose() {
    FillColumnAndLose();
    RunFrames(2);
  }
  // The offer's fade-in (0.3 s) and a little.
  void WaitForOffer() { RunSeconds(0.4f); }
  bool OnGameOverScreen() const { return Shown(gameOverPanel); }
};

// TEST_F builds its fixture without arguments, so another ad behaviour needs a class of its own.
class GameOverCancelTest : public GameOverTest {
 protected:
  GameOverCancelTest() : GameOverTest(engine::AdBehaviour::Cancel) {}
};

TEST_F(GameOverTest, TheOfferDependsOnTheVideoAndTheBalance) {
  struct Case {
    bool videoLoaded;
    bool canWatchAd;
    int coins;
    bool offer;
    bool watchButton;
    bool coinsButton;
  };
  const Case cases[] = {
      {false, true, 99, false, false, false},  // nothing to offer: the game-over screen at once
      {true, true, 0, true, true, false},
      {false, true, 100, true, false, true},  // exactly the price
      {true, true, 250, true, true, true},
      {true, false, 99, false, false, false},  // the video continue was used in this game
      {true, false, 100, true, false, true},
  };
  ASSERT_TRUE(WaitForRewardedVideo());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "video " << c.videoLoaded << " flag " << c.canWatchAd << " coins " << c.coins);
    adManager->SetShowGameAds(c.videoLoaded);
    // The game-over interstitial of the case before must have closed.
    if (c.videoLoaded) {
      ASSERT_TRUE(WaitForRewardedVideo());
    }
    mode.canWatchAdToContinue = c.canWatchAd;
    Coins::SetValue(c.coins);
    mode.isUpdatingGameplay = true;
    gameOver->OnGameOverConditionMet();
    RunSeconds(0.4f);
    EXPECT_FALSE(mode.isUpdatingGameplay);
    EXPECT_EQ(Shown(continuePanel), c.offer);
    EXPECT_EQ(OnGameOverScreen(), !c.offer);
    if (c.offer) {
      EXPECT_EQ(testsupport::Widget<engine::Button>(*continuePanel, "watchAdButton")->Object()->ActiveSelf(),
                c.watchButton);
      EXPECT_EQ(testsupport::Widget<engine::Button>(*continuePanel, "payCoinsButton")->Object()->ActiveSelf(),
                c.coinsButton);
      Tap(testsupport::Widget<engine::Button>(*continuePanel, "declineButton"));
      RunSeconds(0.2f);
      EXPECT_FALSE(Shown(continuePanel));
      EXPECT_TRUE(OnGameOverScreen());
    }
    gameOverPanel->Object()->SetActive(false);
  }
}

TEST_F(GameOverTest, AFinishedVideoBlowsUpThreeRowsAndRestartsTheTurn) {
  ASSERT_TRUE(WaitForRewardedVideo());
  Coins::SetValue(0);
  turnController.Tick(3.0f);
  Lose();
  WaitForOffer();
  ASSERT_TRUE(Shown(continuePanel));
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*continuePanel, "watchAdButton")->Object()->ActiveSelf());
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*continuePanel, "payCoinsButton")->Object()->ActiveSelf());

  Tap(testsupport::Widget<engine::Button>(*continuePanel, "watchAdButton"));
  // The watched video's blast: the board locked while the bottom rows shake.
  ASSERT_TRUE(RunUntilDone([&] { return !Shown(continuePanel) && !table->inputEnabled; }));
  EXPECT_FALSE(mode.canWatchAdToContinue);
  RunSeconds(1.0f);
  ASSERT_TRUE(Settle());
  // Rows 0..2 are gone; the five rows above fell down.
  EXPECT_EQ(ChipCount(), 10);
  ASSERT_NE(At(0, 0), nullptr);
  EXPECT_EQ(NumberAt(0, 0), 4);
  EXPECT_EQ(At(0, 5), nullptr);
  EXPECT_TRUE(mode.isUpdatingGameplay);
  EXPECT_TRUE(table->inputEnabled);
  EXPECT_FLOAT_EQ(turnController.CurrentTurn()->timeCurrent, 0.0f);
  EXPECT_FALSE(OnGameOverScreen());
  EXPECT_EQ(Profile::GamesPlayed(), 0);
  EXPECT_TRUE(waits.empty());  // a video continue goes on without waiting for a touch

  // The second loss of the game: the video continue is used up and there are no coins.
  LoseAgain();
  RunSeconds(0.4f);
  EXPECT_FALSE(Shown(continuePanel));
  EXPECT_TRUE(OnGameOverScreen());
  EXPECT_EQ(Profile::GamesPlayed(), 1);
}

TEST_F(GameOverCancelTest, ACancelledVideoEndsTheGame) {
  ASSERT_TRUE(WaitForRewardedVideo());
  Coins::SetValue(0);
  // A settled move first: the mode saves the game, which could then be continued.
  PutChip(4, 0, 30);
  PutChip(5, 0, 30);
  Drag(4, 0, 5, 0);
  ASSERT_TRUE(Settle());
  context.Writer().Flush();
  ASSERT_TRUE(GameSaveManager::Load().has_value());
  ASSERT_TRUE(GameSaveManager::Load()->isValid);
  Lose();
  WaitForOffer();
  const int chips = ChipCount();
  Tap(testsupport::Widget<engine::Button>(*continuePanel, "watchAdButton"));
  ASSERT_TRUE(RunUntilDone([&] { return OnGameOverScreen(); }));
  EXPECT_EQ(ChipCount(), chips);  // no blast
  EXPECT_FALSE(Shown(continuePanel));
  EXPECT_TRUE(mode.canWatchAdToContinue);  // nothing was used
  EXPECT_EQ(Profile::GamesPlayed(), 1);
  // The game is over: nothing of it runs and no save of it can be continued.
  EXPECT_FALSE(mode.GameRunning());
  EXPECT_FALSE(mode.isUpdatingGameplay);
  context.Writer().Flush();
  const std::optional<GameSave> save = GameSaveManager::Load();
  ASSERT_TRUE(save.has_value());
  EXPECT_FALSE(save->isValid);
}

TEST_F(GameOverTest, TwoContinuesForCoinsInARow) {
  adManager->SetShowGameAds(false);  // no video: only coins can buy a continue
  Coins::SetValue(250);
  for (int expected : {150, 50}) {
    SCOPED_TRACE(expected);
    if (expected == 150)
      Lose();
    else
      LoseAgain();
    RunSeconds(0.4f);
    ASSERT_TRUE(Shown(continuePanel));
    EXPECT_FALSE(testsupport::Widget<engine::Button>(*continuePanel, "watchAdButton")->Object()->ActiveSelf());
    Tap(testsupport::Widget<engine::Button>(*continuePanel, "payCoinsButton"));
    EXPECT_EQ(Coins::Value(), expected);
    RunSeconds(1.1f);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(mode.isUpdatingGameplay);
    EXPECT_EQ(waits.back(), true);  // frozen until the player touches a chip
    // Rows 0..4 are gone: of the 16 chips of the first loss, rows 5..7 of both columns are left.
    if (expected == 150) {
      EXPECT_EQ(ChipCount(), 6);
    }
  }

  LoseAgain();
  RunSeconds(0.4f);
  EXPECT_FALSE(Shown(continuePanel));
  EXPECT_TRUE(OnGameOverScreen());
  EXPECT_EQ(Coins::Value(), 50);
}

TEST_F(GameOverTest, ABalanceBelowThePriceAtTheTapBuysNothing) {
  adManager->SetShowGameAds(false);
  Coins::SetValue(100);
  Lose();
  WaitForOffer();
  ASSERT_TRUE(Shown(testsupport::Widget<engine::Button>(*continuePanel, "payCoinsButton")));
  Coins::SetValue(60);  // spent elsewhere while the offer was open
  Tap(testsupport::Widget<engine::Button>(*continuePanel, "payCoinsButton"));
  RunSeconds(0.2f);
  EXPECT_EQ(Coins::Value(), 60);
  EXPECT_EQ(ChipCount(), 16);  // no blast
  EXPECT_TRUE(OnGameOverScreen());
}

TEST_F(GameOverTest, TheCountdownDeclinesByItself) {
  Coins::SetValue(100);
  Lose();
  RunSeconds(ContinueGamePanel::SHOW_FADE_TIME + 0.02f);
  ASSERT_TRUE(Shown(continuePanel));
  std::vector<std::string> seen{testsupport::Widget<engine::TextLabel>(*continuePanel, "timeLabel")->Text()};
  for (int second = 0; second < 10; ++second) {
    RunSeconds(1.0f);
    seen.push_back(testsupport::Widget<engine::TextLabel>(*continuePanel, "timeLabel")->Text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  RunSeconds(0.2f);
  EXPECT_FALSE(Shown(continuePanel));
  EXPECT_TRUE(OnGameOverScreen());
  EXPECT_EQ(Coins::Value(), 100);  // declining costs nothing
}

TEST_F(GameOverTest, TheScreenCountsUpTheCoinsAndAVideoAddsFourTimesMore) {
  ASSERT_TRUE(RunUntilDone(
      [] { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::DOUBLE_REWARD_COINS); }));
  mode.canWatchAdToContinue = false;
  Coins::SetValue(10);
  table->currentTableData->earnedCoins = 7;
  table->currentTableData->score = 1000;
  Lose();
  EXPECT_EQ(Coins::Value(), 17);
  EXPECT_TRUE(OnGameOverScreen());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*gameOverPanel, "labelEarnedCoins")->Text(), "0");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*gameOverPanel, "labelBestScore")->Text(), "BEST\t 0");
  EXPECT_EQ(Profile::HighScore(), 1000);
  RunSeconds(0.5f);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*gameOverPanel, "labelEarnedCoins")->Text(), "4");
  RunSeconds(0.6f);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*gameOverPanel, "labelEarnedCoins")->Text(), "7");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*gameOverPanel, "labelCurrentScore")->Text(), "1000");
  EXPECT_FLOAT_EQ(gameOverPanel->GetFinalScoreGroup()->Alpha(), 1.0f);
  // Offered once the game-over interstitial has closed.
  ASSERT_TRUE(
      RunUntilDone([&] { return Shown(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward")); }));

  Tap(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward"));
  ASSERT_TRUE(RunUntilDone(
      [&] { return !Shown(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward")); }));
  EXPECT_EQ(Coins::Value(), 17 + 28);
}

TEST_F(GameOverTest, NoEarnedCoinsNoMultiplyButton) {
  ASSERT_TRUE(WaitForRewardedVideo());
  mode.canWatchAdToContinue = false;
  Coins::SetValue(0);
  Lose();
  RunSeconds(1.2f);
  EXPECT_TRUE(OnGameOverScreen());
  EXPECT_FALSE(Shown(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward")));
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*gameOverPanel, "labelEarnedCoins")->Text(), "0");
}

TEST_F(GameOverTest, ANewBestScoreIsCelebratedBeforeTheResult) {
  adManager->SetShowGameAds(false);
  table->currentTableData->gainedNewHighScore = true;
  Lose();
  ASSERT_TRUE(OnGameOverScreen());
  RunSeconds(1.05f);
  EXPECT_FALSE(gameOverPanel->FireworksOn());
  RunSeconds(0.1f);
  EXPECT_TRUE(gameOverPanel->FireworksOn());
  RunSeconds(1.9f);  // 3.05 s: the last trophy has grown
  EXPECT_NEAR(testsupport::FindWidget(*gameOverPanel, "centerTrophy")->LocalScale().x, 1.0f, 1e-4f);
  RunSeconds(3.0f);  // 6.05 s
  EXPECT_FLOAT_EQ(gameOverPanel->GetFinalScoreGroup()->Alpha(), 0.0f);
  EXPECT_FALSE(gameOverPanel->GetFinalScoreGroup()->Interactable());
  RunSeconds(0.1f);
  EXPECT_GT(gameOverPanel->GetFinalScoreGroup()->Alpha(), 0.0f);
  EXPECT_TRUE(gameOverPanel->GetFinalScoreGroup()->Interactable());
}

TEST_F(GameOverTest, PlayAgainClearsTheBoardAndStartsTheChosenLevel) {
  adManager->SetShowGameAds(false);
  std::vector<std::string> modes;
  gameOverPanel->ModeSelect.Add([&modes](const std::string& id) { modes.push_back(id); });
  Lose();
  ASSERT_TRUE(OnGameOverScreen());
  EXPECT_EQ(modes, std::vector<std::string>{"easy"});
  Coins::SetValue(10000);  // hard is offered to those who can pay for it
  RunFrames(1);
  Tap(gameOverPanel->GetLevelSelectPanel()->GetButton15());
  EXPECT_EQ(modes.back(), "hard");
  RunSeconds(1.2f);
  Tap(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonPlay"));
  RunSeconds(0.2f);
  EXPECT_FALSE(OnGameOverScreen());
  EXPECT_FALSE(mode.GameRunning());  // the board's chips shrink away first
  EXPECT_GT(ChipCount(), 0);
  RunSeconds(2.0f);
  EXPECT_TRUE(mode.GameRunning());
  EXPECT_EQ(table->currentTableData->mode, std::optional<std::string>("hard"));
  EXPECT_GT(ChipCount(), 0);  // the new game's opening rows
}

TEST_F(GameOverTest, HomeShowsTheMenuAndTheFreeCoinsOfferOnceItIsDue) {
  ASSERT_TRUE(
      RunUntilDone([] { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::FREE_COINS); }));
  mode.canWatchAdToContinue = false;
  Coins::SetValue(0);
  FreeCoinsPanel::SetShowTimer(0.0f);
  Lose();
  RunSeconds(1.2f);
  Tap(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonHome"));
  ASSERT_TRUE(RunUntilDone([&] { return Shown(freeCoinsPanel); }, 10.0f));
  EXPECT_FALSE(OnGameOverScreen());
  EXPECT_FALSE(table->Object()->ActiveSelf());
  EXPECT_FALSE(gameplayPanel->Object()->ActiveSelf());
  EXPECT_FLOAT_EQ(FreeCoinsPanel::ShowTimer(), 600.0f);
}

}  // namespace
}  // namespace game::rewardstest
