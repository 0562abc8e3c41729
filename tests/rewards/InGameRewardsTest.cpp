// The rewards of a running game: grabbed coins flying to the counter, the gained-reward bar, and
// the balance followed through a whole game against the arithmetic of each step.
#include <gtest/gtest.h>

#include "board/Chip.h"
#include "board/ChipAttachment.h"
#include "board/TableData.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "rewards/RewardsFixture.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/GainedRewardPanel.h"
#include "ui/game/GameOverPanel.h"
#include "support/Widgets.h"

namespace game::rewardstest {
namespace {

bool Shown(const engine::Component* c) { return c != nullptr && c->Object()->ActiveInHierarchy(); }

class InGameRewardsTest : public RewardsFixture {
 protected:
  // Two chips of `number` side by side at the bottom, both carrying a coin, and the drag that
  // merges them.
  void MergeTwoCoinChips(int x, int number) {
    Chip* left = PutChip(x, 0, number);
    Chip* right = PutChip(x + 1, 0, number);
    bank->LinkCoin(left, ChipAttachmentType::Coin);
    bank->LinkCoin(right, ChipAttachmentType::Coin);
    Drag(x, 0, x + 1, 0);
  }
  std::uint64_t UnlockBursts() const {
    return testsupport::Widget<engine::ParticleEmitter>(*gainedPanel, "ps")->EmittedTotal() /
           GainedRewardPanel::PARTICLES;
  }
};

TEST_F(InGameRewardsTest, GrabbedCoinsFlyToTheCounterAndEachAddsOneMore) {
  EXPECT_FLOAT_EQ(InGameRewards::FlightTime(2), 0.6f);
  EXPECT_FLOAT_EQ(InGameRewards::Spacing(2), 0.2f);
  Coins::SetValue(10);
  MergeTwoCoinChips(2, 5);
  const double grabbedAt = Now();
  ASSERT_EQ(NumberAt(3, 0), 6);
  // The board credited the two coins as they were grabbed; two coins are on their way.
  EXPECT_EQ(Coins::Value(), 12);
  EXPECT_EQ(inGame->FlyingCoinCount(), 2);
  EXPECT_EQ(table->currentTableData->earnedCoins, 2);
  RunUntil([&] { return Now() - grabbedAt >= 0.65; });
  EXPECT_EQ(Coins::Value(), 13);  // the first has landed, the second started 0.2 s later
  RunUntil([&] { return Now() - grabbedAt >= 1.02; });
  EXPECT_EQ(Coins::Value(), 14);
  EXPECT_EQ(inGame->FlyingCoinCount(), 0);
  EXPECT_EQ(coinsPanel->ShownValue(), 14);
  RunFrames(2);
  EXPECT_EQ(Scene().FindObject("anim_coin"), nullptr);
}

TEST_F(InGameRewardsTest, TheBarFillsWithEveryMergeAndUnlocksOnceAtTheTop) {
  MergeTwoCoinChips(0, 3);  // a merge raises two merge events
  RunSeconds(0.6f);
  EXPECT_FLOAT_EQ(table->currentTableData->gainRewardProgress, 0.06f);
  EXPECT_NEAR(gainedPanel->Progress(), 0.06f, 1e-5f);
  EXPECT_FALSE(gainedPanel->IsAvailable());

  table->currentTableData->gainRewardProgress = 0.98f;
  MergeTwoCoinChips(2, 4);
  RunSeconds(0.6f);
  EXPECT_FLOAT_EQ(table->currentTableData->gainRewardProgress, 1.0f);
  EXPECT_TRUE(gainedPanel->IsAvailable());
  EXPECT_EQ(UnlockBursts(), 1u);
  MergeTwoCoinChips(4, 7);
  RunSeconds(0.6f);
  EXPECT_FLOAT_EQ(table->currentTableData->gainRewardProgress, 1.0f);
  EXPECT_EQ(UnlockBursts(), 1u);
}

TEST_F(InGameRewardsTest, TheBalanceThroughAWholeGame) {
  adManager->SetShowGameAds(false);  // no video continue: coins only
  Coins::SetValue(150);
  Profile::SetHighScore(1000000);  // no new best score to celebrate before the result

  // Grabbing 2 coins: +2 at once (the board), +1 as each flying coin lands.
  MergeTwoCoinChips(2, 5);
  EXPECT_EQ(Coins::Value(), 152);
  RunSeconds(1.1f);
  EXPECT_EQ(Coins::Value(), 154);
  ASSERT_TRUE(Settle());

  // Losing with 154 coins: a continue for the price of 100.
  FillColumnAndLose();
  RunSeconds(0.4f);
  ASSERT_TRUE(Shown(continuePanel));
  Tap(testsupport::Widget<engine::Button>(*continuePanel, "payCoinsButton"));
  EXPECT_EQ(Coins::Value(), 54);
  RunSeconds(1.1f);
  ASSERT_TRUE(Settle());

  // Losing again with 54: no continue; the game's 2 earned coins are paid out once more, and a
  // finished video for the doubled coins adds 4 x 2.
  adManager->SetShowGameAds(true);
  mode.canWatchAdToContinue = false;
  ASSERT_TRUE(RunUntilDone(
      [] { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::DOUBLE_REWARD_COINS); }));
  LoseAgain();
  RunFrames(2);
  ASSERT_TRUE(Shown(gameOverPanel));
  EXPECT_EQ(Coins::Value(), 56);
  RunSeconds(1.2f);  // the screen's count-up; its buttons take taps once it is over
  ASSERT_TRUE(
      RunUntilDone([&] { return Shown(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward")); }));
  Tap(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward"));
  ASSERT_TRUE(RunUntilDone(
      [&] { return !Shown(testsupport::Widget<engine::Button>(*gameOverPanel, "buttonMultiplyReward")); }));
  EXPECT_EQ(Coins::Value(), 64);
  RunSeconds(1.0f);
  EXPECT_EQ(Coins::Value(), 64);
  EXPECT_EQ(coinsPanel->ShownValue(), 64);
}

}  // namespace
}  // namespace game::rewardstest
