// The claim window and the flows behind it: its views, the counter's count-up, the coin flight
// that credits a reward, the gained-reward box's multiplier and hidden flows, the timed
// reward-video button and the free-coins offer.
#include <gtest/gtest.h>

#include "board/TableData.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "rewards/RewardsFixture.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/rewards/GainedRewardPanel.h"
#include "ui/game/GameplayPanel.h"
#include "ui/game/GameplayRewardFlows.h"
#include "ui/rewards/RewardVideoPanel.h"
#include "support/Widgets.h"

namespace game::rewardstest {
namespace {

// A null component counts as not shown, so EXPECT_FALSE(Shown(x)) also holds for a null pointer.
// ActiveInHierarchy takes the parents into account: a widget that is active itself is still not
// shown while its window is inactive.
bool Shown(const engine::Component* c) { return c != nullptr && c->Object()->ActiveInHierarchy(); }
// The same test for plain scene objects, such as the containers that FindWidget returns.
bool Shown(const engine::SceneObject* o) { return o != nullptr && o->ActiveInHierarchy(); }
std::string Text(const engine::TextLabel* label) { return label != nullptr ? label->Text() : "<none>"; }

using ClaimWindowTest = RewardsFixture;

// The views are applied one after another to the same window, so each one must also undo what the
// view before it left. ViewHidden, for example, has to hide the containerRevealed that ViewDefault
// showed.
TEST_F(ClaimWindowTest, Views) {
  // The window must be active before any view is checked, as Shown is false for everything inside
  // an inactive parent.
  claimPanel->Object()->SetActive(true);
  claimPanel->ViewDefault(RewardType::Bomb, 3);
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")), "+ 3");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelHeader")), "CONGRATULATIONS");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")), "Claim your reward!");
  EXPECT_EQ(Text(claimPanel->GetLabelClaimText()), "Claim");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*claimPanel, "imageReward")->Sprite(), "icon_bomb");
  EXPECT_FALSE(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonClose")));
  EXPECT_FALSE(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonMultiply")));
  EXPECT_TRUE(Shown(testsupport::FindWidget(*claimPanel, "containerRevealed")));

  claimPanel->ViewMultiplyable(RewardType::Coins, 30, 2);
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")), "+ 30");
  EXPECT_EQ(Text(claimPanel->GetLabelMultiplyValue()), "x2");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")), "Watch video to DOUBLE reward!");
  EXPECT_TRUE(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonMultiply")));

  claimPanel->ViewHidden();
  EXPECT_TRUE(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonClose")));
  EXPECT_TRUE(Shown(testsupport::FindWidget(*claimPanel, "containerHidden")));
  EXPECT_FALSE(Shown(testsupport::FindWidget(*claimPanel, "containerRevealed")));
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelHeader")), "Mystery reward")
      << "an offer: nothing earned yet";
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")), "View ad to reveal reward");
  EXPECT_EQ(Text(claimPanel->GetLabelClaimText()), "Watch");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBottom")),
            "There is a 25% chance to get one of the 3 boosters or up to 25 coins!");

  // The scissors icon set here is also the one the last view must keep, so this call has to stay
  // ahead of the emptied reward entries.
  claimPanel->ViewRevealed(RewardType::Scissors, 1);
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")), "View ad to get reward!");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBottom")), "");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*claimPanel, "imageReward")->Sprite(), "icon_scissors");

  // A kind without an icon keeps the last one.
  claimPanel->SetRewardEntries({});
  claimPanel->ViewCustom(RewardType::Coins, 5, "Congratulations!", "Claim your reward", "Claim");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*claimPanel, "imageReward")->Sprite(), "icon_scissors");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelHeader")), "Congratulations!");
}

// Runs the counter without a claim window. It starts at 100 and counts 50 up to the balance of
// 150, which is set beforehand and must not change.
TEST_F(ClaimWindowTest, TheCounterCountsUpOnItsOwn) {
  Coins::SetValue(150);
  coinsPanel->PlayCoinAnimation(100, 50);
  // The first sample is taken before any frame runs: the call itself must put the counter back to
  // 100 although the balance is already 150. The loop adds samples at 0.25, 0.5, 0.75 and 1.0 s.
  std::vector<int> shown{coinsPanel->ShownValue()};
  for (int i = 0; i < 4; ++i) {
    RunSeconds(0.25f);
    shown.push_back(coinsPanel->ShownValue());
  }
  EXPECT_EQ(shown.front(), 100);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  // The sample at 0.5 s must lie strictly between the two ends. This tells a real count-up from a
  // jump, which the sorted check alone would accept.
  EXPECT_GT(shown[2], 100);
  EXPECT_LT(shown[2], 150);
  EXPECT_EQ(shown.back(), 150);
  EXPECT_EQ(Coins::Value(), 150);  // the display only
}

TEST_F(ClaimWindowTest, TheCoinFlightShowsCreditedCoinsCountingUpAndCreditsNothing) {
  // The flows credit a reward before its window shows it: 100 before, 125 now.
  Coins::SetValue(125);
  claimPanel->Object()->SetActive(true);
  bool done = false;
  const double start = Now();
  // The arguments are the balance before the reward and the reward itself. Here 100 + 25 gives the
  // 125 already held, so the counter ends on the real balance.
  claimPanel->PlayCoinAnimation(coinsPanel, 100, 25, [&] { done = true; });
  // The counter goes back to the balance before the reward.
  EXPECT_EQ(Coins::Value(), 125);
  EXPECT_EQ(coinsPanel->ShownValue(), 100);
  RunSeconds(2.05f);
  EXPECT_EQ(coinsPanel->ShownValue(), 100);  // the count starts at 2.1 s
  EXPECT_TRUE(Shown(testsupport::FindWidget(*claimPanel->GetScene(), "claimCoinFlight")));
  std::vector<int> shown;
  // The callback ends the loop and is noticed at the end of a 0.1 s step, hence the tolerance of
  // 0.1 in the check of the end time below.
  while (!done) {
    RunSeconds(0.1f);
    shown.push_back(coinsPanel->ShownValue());
  }
  EXPECT_NEAR(Now() - start, ClaimRewardPanel::COIN_ANIMATION_END, 0.1);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), 125);
  EXPECT_EQ(Coins::Value(), 125);
  EXPECT_FALSE(Shown(testsupport::FindWidget(*claimPanel->GetScene(), "claimCoinFlight")));

  // Coins that arrive from elsewhere during a flight are kept.
  done = false;
  // Credits the second reward by hand, as a flow would do before its flight: the balance is 135
  // when the counter goes back to 125.
  Coins::Add(10);
  claimPanel->PlayCoinAnimation(coinsPanel, 125, 10, [&] { done = true; });
  RunSeconds(2.5f);
  // At 2.5 s the count, which starts at 2.1 s, has already begun. The end value must be 125 + 10 +
  // 3 = 138; a flight that wrote its own target of 135 into the balance would lose the 3 coins.
  Coins::Add(3);
  RunUntil([&] { return done; });
  EXPECT_EQ(Coins::Value(), 138);
  EXPECT_EQ(coinsPanel->ShownValue(), 138);
}

// --- the gained-reward box, "multiplier" ---

class MultiplierFlowTest : public RewardsFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The second argument is the configuration that selects the multiplier flow; HiddenFlowTest
  // passes none and gets the hidden one. Every video is cancelled here, so the test also shows
  // that the flow does not depend on a finished video.
  MultiplierFlowTest()
      : RewardsFixture(engine::AdBehaviour::Cancel, R"({"gained_reward_claim_window_type": "multiplier"})") {}
};

// The parameter is the final multiplier, and the window opens at one times the reward. A parameter
// of 1 therefore claims without a video, and 3 needs two videos.
TEST_P(MultiplierFlowTest, EachVideoRaisesTheRewardUpToThreeTimes) {
  const int videos = GetParam() - 1;
  ASSERT_TRUE(WaitForRewardedVideo());
  Coins::SetValue(0);
  // Fills the bar by hand instead of playing merges. The table's progress and the panel's state
  // are set separately, because writing the progress does not go through the panel.
  table->currentTableData->gainRewardProgress = 1.0f;
  gainedPanel->SetAvailable(true);
  gainedPanel->SetVisible(true);
  Tap(testsupport::Widget<engine::Button>(*gainedPanel, "buttonClaim"));
  RunSeconds(0.4f);
  ASSERT_TRUE(Shown(claimPanel));
  // Every ability is locked in a fresh profile: the reward is coins, 20..39.
  EXPECT_EQ(flows->DrawnType(), RewardType::Coins);
  const int base = flows->BaseValue();
  EXPECT_GE(base, 20);
  EXPECT_LE(base, 39);
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")), "+ " + std::to_string(base));
  EXPECT_EQ(Text(claimPanel->GetLabelMultiplyValue()), "x2");

  // Indexed by the video just watched: after the first the reward is doubled and the text offers
  // the triple, after the second nothing more can be gained.
  const char* bodies[] = {"Watch video to TRIPLE reward!", "Maximum reward!"};
  for (int i = 0; i < videos; ++i) {
    // With i = 0 the multiplier goes from 1 to 2, so a base of 20 reads "+ 40". The base stays as
    // drawn and each step multiplies it anew.
    Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonMultiply"));
    // A cancelled video counts as well.
    ASSERT_TRUE(RunUntilDone([&] { return flows->Multiplier() == i + 2; }));
    EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")),
              "+ " + std::to_string((i + 2) * base));
    EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")), bodies[i]);
    // The label names the next multiplier, not the current one: "x3" after the first video. After
    // the second it reads "x4", but the button that would lead there is hidden.
    EXPECT_EQ(Text(claimPanel->GetLabelMultiplyValue()), "x" + std::to_string(i + 3));
    RunFrames(2);
  }
  // The button remains at one and two times the reward and is gone at three, the maximum.
  EXPECT_EQ(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonMultiply")), GetParam() < 3);

  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim"));
  // The bar is emptied by the claim itself and is checked before the coin flight has been given
  // time to play.
  EXPECT_FLOAT_EQ(table->currentTableData->gainRewardProgress, 0.0f);
  EXPECT_FALSE(gainedPanel->IsAvailable());
  RunSeconds(4.5f);
  // The balance started at 0, so it must equal the whole reward: a base of 20 at three times gives
  // 60.
  EXPECT_EQ(Coins::Value(), GetParam() * base);
  EXPECT_FALSE(Shown(claimPanel));
}

INSTANTIATE_TEST_SUITE_P(Multipliers, MultiplierFlowTest, ::testing::Values(1, 2, 3));

// --- the gained-reward box, "hidden" ---

class HiddenFlowTest : public RewardsFixture {
 protected:
  HiddenFlowTest() : RewardsFixture(engine::AdBehaviour::Cancel) {}
};

// Follows the hidden flow from the full bar to the closed window. The reward is paid when the
// video ends, cancelled or not, and the later claim must not pay it again.
TEST_F(HiddenFlowTest, ACancelledVideoStillRevealsAndGrantsTheReward) {
  ASSERT_TRUE(WaitForRewardedVideo());
  Profile::SetBonusTimeLocked(false);  // coins or bonus time
  table->currentTableData->gainRewardProgress = 1.0f;
  gainedPanel->SetAvailable(true);
  gainedPanel->SetVisible(true);
  Tap(testsupport::Widget<engine::Button>(*gainedPanel, "buttonClaim"));
  RunSeconds(0.4f);
  ASSERT_TRUE(Shown(claimPanel));
  EXPECT_TRUE(Shown(testsupport::FindWidget(*claimPanel, "containerHidden")));
  EXPECT_EQ(Text(claimPanel->GetLabelClaimText()), "Watch");
  // Opening the window records exactly one wait, and it is true. A tap that opens no window must
  // leave this list empty, as the last test of the file checks.
  EXPECT_EQ(waits, std::vector<bool>{true});

  // Both balances are taken before the video, because the kind is drawn at random and the grant
  // happens as the video ends, ahead of the claim.
  const int coinsBefore = Coins::Value();
  const int usesBefore = Profile::BonusTimeFreeUses();
  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim"));
  ASSERT_TRUE(RunUntilDone(
      [&] { return Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelHeader")) == "Congratulations!"; }));
  EXPECT_FLOAT_EQ(table->currentTableData->gainRewardProgress, 0.0f);
  // The claim button is away while the reveal plays, so the reward cannot be claimed before it has
  // been shown.
  EXPECT_FALSE(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim")));
  RunSeconds(1.7f);  // the reveal
  EXPECT_TRUE(Shown(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim")));
  EXPECT_TRUE(Shown(testsupport::FindWidget(*claimPanel, "containerRevealed")));
  EXPECT_FALSE(gainedPanel->IsAvailable());  // emptied when the reward was revealed

  // Granted as the video ended; the claim only closes the window.
  const RewardType kind = flows->DrawnType();
  // Either kind is a valid draw. Coins pay a fixed 25 in this flow, unlike the 20 to 39 of the
  // multiplier flow, and bonus time adds one free use.
  if (kind == RewardType::Coins) {
    EXPECT_EQ(Coins::Value(), coinsBefore + 25);
  } else {
    EXPECT_EQ(kind, RewardType::BonusTime);
    EXPECT_EQ(Profile::BonusTimeFreeUses(), usesBefore + 1);
  }
  // A second snapshot, after the grant: comparing with it at the end catches a claim that pays
  // once more.
  const int coinsRevealed = Coins::Value();
  const int usesRevealed = Profile::BonusTimeFreeUses();
  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim"));
  RunSeconds(4.5f);
  EXPECT_EQ(Coins::Value(), coinsRevealed);
  EXPECT_EQ(Profile::BonusTimeFreeUses(), usesRevealed);
  EXPECT_FALSE(Shown(claimPanel));
}

// Needs no scene, so it builds only a data folder, an engine context and a profile. Locals are
// destroyed in reverse order: the folder has to be declared first to outlive the two that may use
// it.
TEST(RewardDraw, TheKindsOnOfferFollowTheUnlockedAbilities) {
  testsupport::TempFolder folder("reward_draw");
  engine::EngineOptions options;
  options.dataDir = folder.Path().string();
  engine::EngineContext context(std::move(options));
  ProfileContext profile;
  // A fresh profile has only coins on offer. Each ability unlocked below adds one kind.
  EXPECT_EQ(GameplayRewardFlows::RewardKindCount(), 1);
  Profile::SetBonusTimeLocked(false);
  EXPECT_EQ(GameplayRewardFlows::RewardKindCount(), 2);
  Profile::SetScissorsLocked(false);
  EXPECT_EQ(GameplayRewardFlows::RewardKindCount(), 3);
  Profile::SetBombLocked(false);
  EXPECT_EQ(GameplayRewardFlows::RewardKindCount(), 4);
  // The fixed seed repeats the same draws in every run, so the limit below cannot fail by chance.
  engine::Random random(7);
  // The drawn type is used directly as an index, so the four kinds on offer must have the values 0
  // to 3.
  int seen[4] = {};
  for (int i = 0; i < 400; ++i) ++seen[static_cast<int>(GameplayRewardFlows::DrawRewardType(random))];
  // An even draw gives about 100 of each kind in 400 tries. The limit of 60 leaves room for
  // scatter but catches a kind that is missing or rare.
  for (int count : seen) EXPECT_GT(count, 60);
}

// --- the timed reward-video button ---

using RewardVideoTest = RewardsFixture;

TEST_F(RewardVideoTest, CoinsEveryTwoMinutes) {
  // When no video had loaded as the screen started, the button comes the frame one has.
  ASSERT_TRUE(WaitForRewardedVideo());
  RunFrames(1);
  ASSERT_TRUE(Shown(rewardVideoPanel));
  ASSERT_TRUE(Shown(gainedPanel));
  ASSERT_TRUE(rewardVideoPanel->IsAvailable());  // a fresh profile: due at once
  Coins::SetValue(0);
  Tap(testsupport::Widget<engine::Button>(*rewardVideoPanel, "iconRewardAvailable"));
  RunSeconds(0.4f);
  ASSERT_TRUE(Shown(claimPanel));
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")), "View ad to get reward!");
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")), "+ 25");
  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim"));
  // The window stays open across the video and only its text changes: the first tap on buttonClaim
  // starts the video, the second one below collects the coins.
  ASSERT_TRUE(RunUntilDone(
      [&] { return Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelBody")) == "Claim your reward!"; }));
  EXPECT_EQ(Profile::GetTimestampOfLastRewardVideo(), clock.UtcNow());
  RunFrames(1);
  EXPECT_FALSE(rewardVideoPanel->IsAvailable());
  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim"));
  RunSeconds(4.5f);
  EXPECT_EQ(Coins::Value(), 25);
  EXPECT_FALSE(Shown(claimPanel));

  // The fixture's clock moves only through Advance, not with the frames run: the 4.5 s above do
  // not count, and 120 - 30 leaves exactly 01:30.
  clock.Advance(engine::TimeSpan::FromSeconds(30));
  RunFrames(1);
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*rewardVideoPanel, "labelTimer")), "01:30");
  // Now 118 s after the video, with 2 s left, the button is still unavailable. It becomes
  // available at 119 s, one second before the two minutes are full.
  clock.Advance(engine::TimeSpan::FromSeconds(88));
  RunFrames(1);
  EXPECT_FALSE(rewardVideoPanel->IsAvailable());
  clock.Advance(engine::TimeSpan::FromSeconds(1));  // 119 s
  RunFrames(1);
  EXPECT_TRUE(rewardVideoPanel->IsAvailable());
}

TEST_F(RewardVideoTest, DecliningTheWindowGivesNothing) {
  ASSERT_TRUE(WaitForRewardedVideo());
  RunFrames(1);
  Coins::SetValue(0);
  Tap(testsupport::Widget<engine::Button>(*rewardVideoPanel, "iconRewardAvailable"));
  RunSeconds(0.4f);
  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClose"));
  RunSeconds(0.3f);
  EXPECT_FALSE(Shown(claimPanel));
  EXPECT_EQ(Coins::Value(), 0);
  // The timestamp keeps its initial value, so a declined offer does not start the two-minute wait.
  EXPECT_EQ(Profile::GetTimestampOfLastRewardVideo(), engine::DateTime::MinValue());
}

TEST_F(RewardVideoTest, TheFreeCoinsVideoPaysThroughTheClaimWindow) {
  ASSERT_TRUE(
      RunUntilDone([] { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::FREE_COINS); }));
  Coins::SetValue(5);
  freeCoinsPanel->Show();
  RunSeconds(0.4f);
  Tap(testsupport::Widget<engine::Button>(*freeCoinsPanel, "buttonFreeCoins"));
  // Waits for both changes, as the claim window must take the place of the offer. The 25 coins
  // come on top of the 5 held, which makes 30 at the end.
  ASSERT_TRUE(RunUntilDone([&] { return Shown(claimPanel) && !Shown(freeCoinsPanel); }));
  EXPECT_EQ(Text(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")), "+ 25");
  RunSeconds(0.4f);
  Tap(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim"));
  RunSeconds(4.5f);
  EXPECT_EQ(Coins::Value(), 30);
  EXPECT_FALSE(Shown(claimPanel));
}

}  // namespace
}  // namespace game::rewardstest

namespace game::rewardstest {
namespace {

// The button and the box were shown while a video was there; a tap after it went opens nothing
// and sets the screen looking for one again.
TEST_F(RewardVideoTest, ATapWithoutAVideoStartsTheScreensCheckAgain) {
  ASSERT_TRUE(WaitForRewardedVideo());
  RunFrames(1);
  ASSERT_TRUE(Shown(rewardVideoPanel));
  // The screen must have stopped looking for a video by itself; otherwise the flag checked after
  // the taps would prove nothing.
  ASSERT_FALSE(gameplayPanel->GetLookingForVideo());
  // Switched off only now, after the button has appeared, since it is shown only once a video is
  // there.
  adManager->SetShowGameAds(false);
  table->currentTableData->gainRewardProgress = 1.0f;  // a full box, with no video to open it
  gainedPanel->SetAvailable(true);
  for (const engine::SceneObject* button :
       {testsupport::Widget<engine::Button>(*rewardVideoPanel, "iconRewardAvailable")->Object(),
        testsupport::Widget<engine::Button>(*gainedPanel, "buttonClaim")->Object()}) {
    // Reset for each button, so that the flag raised by the first tap cannot pass for the effect
    // of the second.
    gameplayPanel->SetLookingForVideo(false);
    Tap(button);
    EXPECT_TRUE(gameplayPanel->GetLookingForVideo()) << button->Path();
    // Longer than the 0.4 s in which the other tests find the window open, so a window that opened
    // late would still be caught.
    RunSeconds(0.5f);
    EXPECT_FALSE(Shown(claimPanel)) << button->Path();
  }
  EXPECT_TRUE(waits.empty());
}

}  // namespace
}  // namespace game::rewardstest
