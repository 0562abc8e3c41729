// Daily rewards: the seven-day cycle on the injected clock, and the panel through the frame loop
// with the real coin counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "rewards/DailyBonusController.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/rewards/DailyRewardPanel.h"
#include "ui/rewards/DailyRewardParts.h"
#include "WheelFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using R = RewardType;

// Adds a way to set the injected clock to a local time, so that midnight can be approached from
// either side.
class DailyBonusTest : public wheeltest::WheelFixture {
 protected:
  // A local clock reading on 1 June 2026 (the zone is +02:00).
  void SetLocal(int day, int hour, int minute, int second = 0) {
    clock->SetLocalNow(DateTime(2026, 6, day, hour, minute, second, DateTimeKind::Local));
  }
};

TEST_F(DailyBonusTest, SevenDaysEachWithARewardAndTheLastTheLargest) {
  const auto& days = DailyBonusController::GetAll();
  ASSERT_EQ(days.size(), 7u);
  // Adds up only the coins of a day; other rewards count as 0, because their values are numbers of
  // uses.
  auto coins = [](const std::vector<RewardTypeValue>& day) {
    int total = 0;
    for (const RewardTypeValue& r : day) total += r.reward == R::Coins ? r.value : 0;
    return total;
  };
  for (std::size_t i = 0; i < days.size(); ++i) {
    ASSERT_FALSE(days[i].empty()) << "day " << i + 1;
    for (const RewardTypeValue& r : days[i]) EXPECT_GT(r.value, 0) << "day " << i + 1;
    if (i + 1 < days.size()) {
      EXPECT_LT(coins(days[i]), coins(days.back())) << "day " << i + 1;
      // Less than size + 1 means at most the same size: an earlier day may have as many rewards as
      // the last, but not more.
      EXPECT_LT(days[i].size(), days.back().size() + 1) << "day " << i + 1;
    }
  }
  EXPECT_EQ(DailyBonusController::GetFinalReward(), days.back());
}

TEST_F(DailyBonusTest, AClaimOpensTheNextBonusAtTheNextLocalMidnight) {
  // A fresh profile (never claimed) has its bonus.
  EXPECT_TRUE(DailyBonusController::IsDailyBonusAvailable());
  EXPECT_EQ(DailyBonusController::GetCurrentReward(), (std::vector<RewardTypeValue>{{R::Coins, 20}}));

  // untilNext is the time from the claim to 24:00 of the same day, so 23:30 leaves 00:30:00 and
  // 0:10 leaves 23:50:00.
  struct Case {
    int hour;
    int minute;
    const char* untilNext;
  };
  for (const Case& c : {Case{23, 30, "00:30:00"}, Case{0, 10, "23:50:00"}, Case{14, 0, "10:00:00"}}) {
    SCOPED_TRACE(c.untilNext);
    // Each pass sets the clock back to 10 June. From the second pass on, that day is already
    // claimed, yet the claim below still moves the index: ClaimCurrentReward does not ask whether
    // a bonus is due, so its callers have to.
    SetLocal(10, c.hour, c.minute);
    const int before = Profile::DailyRewardIndex();
    DailyBonusController::ClaimCurrentReward();
    EXPECT_EQ(Profile::DailyRewardIndex(), before + 1);
    // Only the date is kept, not the hour. That is why a claim at 23:30 opens the next bonus after
    // half an hour and not after a full day.
    EXPECT_EQ(Profile::DailyRewardClaimDate(), DateTime(2026, 6, 10, DateTimeKind::Local));
    EXPECT_EQ(Profile::DailyRewardClaimDate().Kind(), DateTimeKind::Local);
    EXPECT_FALSE(DailyBonusController::IsDailyBonusAvailable());
    EXPECT_EQ(DailyBonusController::GetTimeUntilNextBonusText(), c.untilNext);
    // The last second of the day is still closed and the first second of the next is open, which
    // pins the change to midnight itself.
    SetLocal(10, 23, 59, 59);
    EXPECT_FALSE(DailyBonusController::IsDailyBonusAvailable());
    EXPECT_EQ(DailyBonusController::GetTimeUntilNextBonusText(), "00:00:01");
    SetLocal(11, 0, 0);
    EXPECT_TRUE(DailyBonusController::IsDailyBonusAvailable());
  }
  // The claim date went to the file, as a local midnight.
  EXPECT_NE(Profile::CurrentSave().dailyRewardClaimDate.ToIsoString().find("2026-06-10T00:00:00+02:00"),
            std::string::npos);
}

TEST_F(DailyBonusTest, TheCycleWrapsAfterTheFinalDayAndADamagedIndexIsReadIntoIt) {
  // Index 6 is the seventh day, so the claim goes to 0 and not to 7.
  Profile::SetDailyRewardIndex(6);
  DailyBonusController::ClaimCurrentReward();
  EXPECT_EQ(Profile::DailyRewardIndex(), 0);

  engine::LogCapture log;
  Profile::SetDailyRewardIndex(9);
  // An index outside the cycle is reduced by 7, so 9 reads as 2, and the reward is the one for day
  // three.
  EXPECT_EQ(DailyBonusController::CurrentIndex(), 2);
  EXPECT_EQ(DailyBonusController::GetCurrentReward().size(), 2u);
  EXPECT_TRUE(log.ContainsSubstring("Daily reward index 9 is outside the 7-day cycle"));
  DailyBonusController::ClaimCurrentReward();
  // The claim counts on from the reduced index, 2 + 1, so the damaged 9 is gone from the profile
  // and does not become 10.
  EXPECT_EQ(Profile::DailyRewardIndex(), 3);
  Profile::SetDailyRewardIndex(-1);
  // Negative values wrap from the end, so -1 reads as the final day.
  EXPECT_EQ(DailyBonusController::CurrentIndex(), 6);
}

// Puts a daily reward panel and a real coin counter on one canvas. The tests change the profile or
// the clock, tap cards and boxes, and compare what is stored with what is shown.
class DailyRewardPanelTest : public DailyBonusTest {
 protected:
  DailyRewardPanelTest() {
    // The counter has to exist and be initialised first, because the reward panel is handed it in
    // Init.
    coinsPanel = CoinsPanel::Create(canvas, {-300.0f, 850.0f});
    coinsPanel->Init();
    panel = DailyRewardPanel::Create(canvas);
    panel->Init(coinsPanel);
    panel->UpdateView();
  }
  void Open() {
    panel->Show();
    RunSeconds(0.4f);
  }
  GeneralReward* Card(int i) { return panel->GetGeneralRewards().at(i); }
  HiddenReward* Box(int i) { return panel->GetHiddenRewards().at(i); }
  // True means that the button took the press, not that a reward was claimed: a card of another
  // day returns true as well. Use IsClaiming or the profile to see whether the tap did anything.
  bool TapCard(int i) { return Card(i)->GetButton()->Press(); }
  bool TapBox(int i) { return testsupport::Widget<engine::Button>(*Box(i), "buttonClaim")->Press(); }
  std::string Footer() { return testsupport::Widget<engine::TextLabel>(*panel, "labelFooter")->Text(); }
  bool Shown() { return panel->Object()->ActiveSelf(); }
  void RunUntilHidden() {
    // The limit keeps a panel that does not hide from running the test without end.
    RunUntil([&] { return !Shown(); }, 10.0f);
  }

  CoinsPanel* coinsPanel = nullptr;
  DailyRewardPanel* panel = nullptr;
};

TEST_F(DailyRewardPanelTest, AFreshPlayerClaimsDayOneAndTheFooterCountsDownToMidnight) {
  // Days one to six have a card each, and the final day is shown as three boxes instead.
  ASSERT_EQ(panel->GetGeneralRewards().size(), 6u);
  ASSERT_EQ(panel->GetHiddenRewards().size(), 3u);
  Open();
  EXPECT_EQ(Footer(), "Tap bonus to claim it");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Card(i)->IsHighlightVisible(), i == 0) << i;
    EXPECT_FALSE(Card(i)->IsCheckmarkVisible()) << i;
    EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Card(i), "labelDay")->Text(), "Day " + std::to_string(i + 1));
  }
  EXPECT_FLOAT_EQ(Card(0)->Object()->LocalScale().x, GeneralReward::HIGHLIGHT_SCALE);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Card(0), "labelSingleRewardValue")->Text(), "20");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*Card(0), "imageSingleReward")->Sprite(),
            "icon_coins_pile");  // coin icon 1
  // Day three gives coins and an ability, so its card shows the double layout and hides the single
  // one.
  EXPECT_TRUE(testsupport::FindWidget(*Card(2), "doubleRewardContainer")->ActiveSelf());
  EXPECT_FALSE(testsupport::FindWidget(*Card(2), "singleRewardContainer")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Card(2), "labelDoubleRewardCoinValue")->Text(), "40");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Card(2), "labelDoubleRewardAbilityValue")->Text(), "1");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*Card(2), "imageDoubleRewardAbility")->Sprite(),
            "icon_reward_bonus_time");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*Card(5), "imageDoubleRewardAbility")->Sprite(), "icon_reward_scissors");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Box(i)->IsHighlightVisible());

  // Another day's card or a box does nothing.
  EXPECT_TRUE(TapCard(1));
  EXPECT_TRUE(TapBox(0));
  RunSeconds(0.5f);
  // Both presses were taken by their buttons, but neither belongs to the day that is due, so no
  // claim starts.
  EXPECT_FALSE(panel->IsClaiming());
  EXPECT_EQ(Profile::DailyRewardIndex(), 0);

  EXPECT_TRUE(TapCard(0));
  // The time is taken right after the tap, so the check further down measures the whole claim up
  // to the hidden panel.
  const double tapped = Now();
  EXPECT_TRUE(panel->IsClaiming());
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Object()->ActiveSelf());
  // The index and the claim date move at the tap, before any animation, so the stored state does
  // not depend on the flight being finished.
  EXPECT_EQ(Profile::DailyRewardIndex(), 1);
  EXPECT_EQ(Profile::DailyRewardClaimDate(), DateTime(2026, 6, 1, DateTimeKind::Local));
  EXPECT_TRUE(TapCard(0)) << "a second tap during the claim";
  // Still 20 after the second tap, which shows that it was not credited again.
  EXPECT_EQ(Coins::Value(), 20) << "credited at the claim";
  // The stored coins and the shown coins are separate values: the counter stays at 0 and catches
  // up as the flight lands.
  EXPECT_EQ(coinsPanel->ShownValue(), 0);
  RunSeconds(2.0f);
  EXPECT_LT(coinsPanel->ShownValue(), 20) << "still counted onto the counter";
  // The counter is still short at 2.0 s and has to be complete at 2.7 s.
  RunSeconds(0.7f);
  EXPECT_EQ(Coins::Value(), 20);
  EXPECT_EQ(coinsPanel->ShownValue(), 20);
  RunUntilHidden();
  // The coin flight, the checkmark, then the panel's fade-out.
  EXPECT_NEAR(Now() - tapped, DailyRewardPanel::COIN_FLIGHT_TIME + 0.8 + Panel::HIDE_FADE_TIME, 3 * FRAME);
  EXPECT_EQ(Played("wheel_spin_tick"), 1);
  EXPECT_EQ(Coins::Value(), 20);
  EXPECT_TRUE(Card(0)->IsCheckmarkVisible());
  EXPECT_FALSE(Card(0)->IsHighlightVisible());
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Object()->ActiveSelf());

  // 14:00 local: ten hours to the next bonus.
  Open();
  EXPECT_EQ(Footer(), "Next bonus in: 10:00:00");
  // Moving the clock does not run the game, so the footer changes only with the frame after it.
  clock->Advance(TimeSpan(9, 59, 59));
  RunFrames(1);
  EXPECT_EQ(Footer(), "Next bonus in: 00:00:01");
  EXPECT_FALSE(Card(1)->IsHighlightVisible());
  clock->Advance(TimeSpan(0, 0, 1));
  RunFrames(1);
  EXPECT_EQ(Footer(), "Tap bonus to claim it");
  EXPECT_TRUE(Card(1)->IsHighlightVisible()) << "the view follows while the panel is open";
}

TEST_F(DailyRewardPanelTest, ARealTapOnTheCardClaimsIt) {
  Open();
  engine::Camera* camera = Scene().MainCamera();
  ASSERT_NE(camera, nullptr);
  // This tap goes through the input queue and the camera's screen position, unlike Press(), so it
  // also covers finding the card under the finger.
  context.Frames().GetInput().QueueTap(camera->ScreenPointOf(*Card(1)->Object()));
  RunFrames(3);
  EXPECT_FALSE(panel->IsClaiming()) << "not today's card";
  context.Frames().GetInput().QueueTap(camera->ScreenPointOf(*Card(0)->Object()));
  RunFrames(3);
  EXPECT_TRUE(panel->IsClaiming());
  RunUntilHidden();
  EXPECT_EQ(Coins::Value(), 20);
}

TEST_F(DailyRewardPanelTest, DayThreeGivesItsCoinsFirstThenTheAbilityWithoutUnlockingIt) {
  Profile::SetDailyRewardIndex(2);
  Coins::SetValue(5);
  // The constructor drew the view for the first day, so it has to be refreshed after the profile
  // was changed directly.
  panel->UpdateView();
  Open();
  ASSERT_TRUE(TapCard(2));
  const double tapped = Now();
  // Both are the player's at the claim; the ability's flight waits for the coins' flight.
  EXPECT_EQ(Coins::Value(), 45);
  // Both rewards are stored at the tap: 5 + 40 coins and one free use.
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 1);
  // Stops 0.1 s before the coins' flight ends, when no ability particle may be out. The next run
  // goes to 0.1 s past it, when they must be.
  RunSeconds(DailyRewardPanel::COIN_FLIGHT_TIME - 0.1f);
  EXPECT_EQ(testsupport::Widget<engine::ParticleEmitter>(*panel, "psAbilityVFX")->EmittedTotal(), 0u);
  RunSeconds(0.2f);
  // Still one use after the effect has started: the flight only shows the reward and does not add
  // it again.
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 1);
  EXPECT_GE(testsupport::Widget<engine::ParticleEmitter>(*panel, "psAbilityVFX")->EmittedTotal(), 40u);
  RunUntilHidden();
  EXPECT_NEAR(Now() - tapped,
              DailyRewardPanel::COIN_FLIGHT_TIME + DailyRewardPanel::ABILITY_FLIGHT_TIME + 0.8 + Panel::HIDE_FADE_TIME,
              4 * FRAME);
  // Free uses and the lock are separate, so a reward can leave the player with a use of an ability
  // that is still locked.
  EXPECT_TRUE(Profile::BonusTimeLocked());
  EXPECT_EQ(Profile::DailyRewardIndex(), 3);
  EXPECT_EQ(Played("collect_coin"), 1);
  EXPECT_EQ(Played("gained_reward_emit"), 1);
}

TEST_F(DailyRewardPanelTest, AWeekAwayMovesOnOneDayNotBackToTheFirst) {
  Profile::SetDailyRewardIndex(3);
  // The last claim was eight days before the clock's 1 June. Missed days neither skip ahead nor
  // reset the index, so day four is due and the claim moves it from 3 to 4.
  Profile::SetDailyRewardClaimDate(DateTime(2026, 5, 24, DateTimeKind::Local));
  panel->UpdateView();
  Open();
  // Only the day to claim is lit: not the first day too, which the view lit before the stored
  // day moved.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Card(i)->IsHighlightVisible(), i == 3) << i;
  EXPECT_FLOAT_EQ(Card(0)->Object()->LocalScale().x, 1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Card(i)->IsCheckmarkVisible()) << i;
  ASSERT_TRUE(TapCard(3));
  RunUntilHidden();
  EXPECT_EQ(Profile::DailyRewardIndex(), 4);
  EXPECT_EQ(Coins::Value(), 50);
}

TEST_F(DailyRewardPanelTest, TheFinalDaysBoxesOpenOnlyWhenItIsDue) {
  Profile::SetDailyRewardIndex(5);
  // Dating the claim to the clock's own day marks today's bonus as taken, so both conditions for
  // the boxes fail at first. The index is then put right, and the date follows with the next
  // morning.
  Profile::SetDailyRewardClaimDate(DateTime(2026, 6, 1, DateTimeKind::Local));
  panel->UpdateView();
  Open();
  EXPECT_TRUE(TapBox(1)) << "index below the final day";
  Profile::SetDailyRewardIndex(6);
  panel->UpdateView();
  // Index 6 alone is not enough; the bonus also has to be available before the boxes light up.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Box(i)->IsHighlightVisible());
  EXPECT_TRUE(TapBox(1)) << "the final day, but today's bonus is taken";
  RunSeconds(0.5f);
  EXPECT_FALSE(panel->IsClaiming());
  EXPECT_EQ(Profile::DailyRewardIndex(), 6);
  EXPECT_EQ(Coins::Value(), 0);

  // Next morning the boxes are due; a day card is not.
  clock->Advance(TimeSpan(1, 0, 0, 0));
  // The open panel sees the new day in this frame, without another UpdateView call.
  RunFrames(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Box(i)->IsHighlightVisible()) << i;
  EXPECT_TRUE(TapCard(5));
  EXPECT_FALSE(panel->IsClaiming());

  Coins::SetValue(7);
  // A tap on any box claims all three, and they open in order from the first, not from the one
  // that was tapped.
  ASSERT_TRUE(TapBox(2));
  const double tapped = Now();
  EXPECT_EQ(Profile::DailyRewardIndex(), 0);
  // 7 + 240 coins, stored while every box is still shut.
  EXPECT_EQ(Coins::Value(), 247) << "the boxes' rewards are the player's at the tap";
  EXPECT_EQ(Profile::BombFreeUses(), 3);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Object()->ActiveSelf());
  // At 0.35 s only the first box is open, and after a further 0.7 s all three are.
  RunSeconds(0.35f);
  EXPECT_TRUE(Box(0)->IsRevealed());
  EXPECT_FALSE(Box(1)->IsRevealed()) << "one after another";
  RunSeconds(0.7f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Box(i)->IsRevealed()) << i;
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Box(0), "labelRevealedValue")->Text(), "240");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Box(1), "labelRevealedValue")->Text(), "3");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*Box(2), "labelRevealedValue")->Text(), "4");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*Box(1), "imageRevealed")->Sprite(), "icon_reward_bomb");
  // The same numbers as at the tap, so opening a box does not credit its reward a second time.
  EXPECT_EQ(Profile::BombFreeUses(), 3);
  EXPECT_EQ(Profile::ScissorsFreeUses(), 4);
  EXPECT_LT(coinsPanel->ShownValue(), 247) << "the coins are still being counted";
  RunSeconds(1.5f);
  EXPECT_EQ(Coins::Value(), 247);
  EXPECT_EQ(coinsPanel->ShownValue(), 247);
  // One opening sound for each box, but a single coin sound, since only one of them holds coins.
  EXPECT_EQ(Played("merge_stars_finish"), 3);
  EXPECT_EQ(Played("collect_coin_long"), 1);
  RunUntilHidden();
  // The delay is counted from the tap and already includes the opening of the boxes, so only the
  // fade is added to it.
  EXPECT_NEAR(Now() - tapped, DailyRewardPanel::FINAL_DAY_HIDE_DELAY + Panel::HIDE_FADE_TIME, 3 * FRAME);
  // Closed: the boxes are shut again and the cycle starts over.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Box(i)->IsRevealed()) << i;
    EXPECT_FALSE(Box(i)->IsHighlightVisible()) << i;
    // With the index back at 0 no day counts as claimed, and nothing is lit because today's bonus
    // has just been taken.
    EXPECT_FALSE(Card(i)->IsCheckmarkVisible()) << i;
  }
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Object()->ActiveSelf());
  EXPECT_EQ(Coins::Value(), 247);
  EXPECT_EQ(Profile::BombFreeUses(), 3);
  EXPECT_TRUE(Profile::BombLocked());
}

TEST_F(DailyRewardPanelTest, EightDaysInARowGoRoundTheWholeCycle) {
  // The eighth entry is day one again. Together the eight days give 530 coins.
  const std::vector<int> coinsPerDay = {20, 30, 40, 50, 60, 70, 240, 20};
  int expectedCoins = 0;
  for (int day = 0; day < 8; ++day) {
    SCOPED_TRACE(day);
    Open();
    // Read before the tap, because the claim moves the stored index at once.
    const int index = Profile::DailyRewardIndex();
    ASSERT_EQ(index, day % 7);
    if (index < 6) {
      ASSERT_TRUE(TapCard(index));
    } else {
      // The final day has no card, so it is claimed through a box.
      ASSERT_TRUE(TapBox(0));
    }
    RunUntilHidden();
    ASSERT_FALSE(panel->IsClaiming());
    expectedCoins += coinsPerDay[day];
    EXPECT_EQ(Coins::Value(), expectedCoins);
    // Once a day: reopening the same day gives nothing.
    Open();
    if (index < 6) {
      // Taps the card after the one just claimed, which is the stored day now but not due until
      // midnight. After day six there is no such card, so index 5 wraps to card 0.
      EXPECT_TRUE(TapCard((index + 1) % 6));
    }
    RunSeconds(0.5f);
    EXPECT_FALSE(panel->IsClaiming());
    // Nothing was claimed this time, so the panel does not hide by itself and has to be closed
    // with its button.
    ASSERT_TRUE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Press());
    RunUntilHidden();
    clock->Advance(TimeSpan(1, 0, 0, 0));
  }
  // Eight claims from 0 end at 8 - 7 = 1.
  EXPECT_EQ(Profile::DailyRewardIndex(), 1);
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 1);
  // One pair of scissors comes from day six and four from the final day. The eighth day adds no
  // ability, since day one gives only coins.
  EXPECT_EQ(Profile::ScissorsFreeUses(), 1 + 4);
  EXPECT_EQ(Profile::BombFreeUses(), 3);
}

}  // namespace
}  // namespace game
