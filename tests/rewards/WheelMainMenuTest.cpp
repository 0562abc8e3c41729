// The main menu's wheel, end to end through the frame loop: the free spin every three hours, the
// bought spins, and the payout through the real claim window and coin counter.
#include "flow/MainMenuWheel.h"

#include <gtest/gtest.h>

#include <vector>

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/menu/WheelPanel.h"
#include "WheelFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

class WheelMainMenuTest : public wheeltest::WheelFixture {
 protected:
  WheelMainMenuTest() {
    wheelPanel = WheelPanel::Create(canvas);
    claimPanel = ClaimRewardPanel::Create(canvas);
    coinsPanel = CoinsPanel::Create(canvas, {-300.0f, 850.0f});
    wheelPanel->Init();
    claimPanel->Init();
    coinsPanel->Init();
    // This handler joins before the flow exists, so SpinEnd counts one handler for the test itself
    // and two once the flow is waiting for a spin to end.
    wheelPanel->SpinEnd.Add([this](RewardType type, int value) { won.push_back({type, value}); });
  }

  void Start() {
    flow = Scene().CreateObject("Application")->AddComponent<MainMenuWheel>();
    flow->Init(wheelPanel, claimPanel, coinsPanel);
    flow->UpdateWheelPanelState();
  }
  void Open() {
    flow->OpenWheel();
    RunSeconds(0.4f);
  }
  void Close() {
    ASSERT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonClose")->Press());
    RunSeconds(0.2f);
    ASSERT_FALSE(wheelPanel->Object()->ActiveSelf());
  }
  // Presses spin and, once the wheel has slowed down to a halt, turns it to `angle` so the
  // reward is known; then runs until the claim window is up.
  void SpinTo(float angle) {
    ASSERT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());
    RunSeconds(WheelPanel::SPIN_UP_TIME);
    ASSERT_GT(wheelPanel->CurrentSpinSpeed(), 0.0f);
    RunUntil([&] { return wheelPanel->IsSpinInProgress() && wheelPanel->CurrentSpinSpeed() == 0.0f; });
    wheelPanel->SetWheelRotation(angle);
    RunUntil([&] { return claimPanel->Object()->ActiveSelf(); });
    RunSeconds(0.4f);
  }
  std::string ButtonText() { return testsupport::Widget<engine::TextLabel>(*wheelPanel, "labelSpinButton")->Text(); }
  std::string Counter() { return testsupport::Widget<engine::TextLabel>(*wheelPanel, "labelSpins")->Text(); }

  // Results in the order the spins ended, so back() is the latest one.
  std::vector<RewardTypeValue> won;
  WheelPanel* wheelPanel = nullptr;
  ClaimRewardPanel* claimPanel = nullptr;
  CoinsPanel* coinsPanel = nullptr;
  MainMenuWheel* flow = nullptr;
};

TEST_F(WheelMainMenuTest, AFreeSpinEveryThreeHoursAddedOnceHoweverOftenTheWheelIsOpened) {
  // A fresh profile has never spun: its first start gives the free spin.
  Start();
  EXPECT_EQ(Profile::WheelSpins(), 1);
  EXPECT_TRUE(Profile::DailyWheelSpinAdded());
  Open();
  Close();
  Open();
  EXPECT_EQ(Profile::WheelSpins(), 1);
  EXPECT_EQ(Counter(), "1 spin");
  EXPECT_EQ(ButtonText(), "TAP TO STOP");
  EXPECT_EQ(wheelPanel->CurrentSpinSpeed(), WheelPanel::SPIN_SPEED_MAX) << "the wheel turns, inviting a spin";
  EXPECT_FALSE(testsupport::FindWidget(*wheelPanel, "containerSpinCost")->ActiveSelf());

  SpinTo(0.0f);
  EXPECT_EQ(Profile::WheelSpins(), 0);
  EXPECT_FALSE(Profile::DailyWheelSpinAdded());
  // The spin ended past the three hours: a new period starts now (to the second).
  const DateTime spunAt = Profile::DailyWheelSpinDate();
  EXPECT_EQ(spunAt.Kind(), engine::DateTimeKind::Utc);
  EXPECT_LE((UtcNow() - spunAt).TotalSeconds(), 1.0);
  ASSERT_TRUE(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim")->Press());
  RunSeconds(0.5f);
  EXPECT_EQ(ButtonText(), "Buy 3 spins");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*wheelPanel, "labelSpinButton")->Alignment(),
            engine::TextAlignment::MiddleLeft);
  EXPECT_TRUE(testsupport::FindWidget(*wheelPanel, "containerSpinCost")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*wheelPanel, "labelSpinCost")->Text(), "100");
  Close();

  // One second short of three hours: nothing yet, and the countdown says so.
  clock->SetUtcNow(spunAt + TimeSpan(2, 59, 59));
  Open();
  EXPECT_EQ(Profile::WheelSpins(), 0);
  EXPECT_TRUE(testsupport::Widget<engine::TextLabel>(*wheelPanel, "labelTimer")->Object()->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*wheelPanel, "labelTimer")->Text(),
            "Next free spin in <color=#FFC433>00:00:01</color>");
  Close();

  clock->Advance(TimeSpan(0, 0, 1));
  Open();
  EXPECT_EQ(Profile::WheelSpins(), 1);
  EXPECT_EQ(ButtonText(), "TAP TO STOP");
  Close();
  clock->Advance(TimeSpan(5, 0, 0));
  Open();
  EXPECT_EQ(Profile::WheelSpins(), 1) << "a period that went unused gives one spin, not one per three hours";
}

TEST_F(WheelMainMenuTest, ASpinWithinThePeriodKeepsThePeriodRunning) {
  const DateTime periodStart = DateTime(2026, 6, 1, 11, 0, 0, engine::DateTimeKind::Utc);
  Profile::SetDailyWheelSpinDate(periodStart);
  Profile::SetWheelSpins(2);
  Start();
  Open();
  EXPECT_EQ(ButtonText(), "Press to spin");
  EXPECT_EQ(wheelPanel->CurrentSpinSpeed(), 0.0f);
  SpinTo(0.0f);
  EXPECT_EQ(Profile::DailyWheelSpinDate(), periodStart);
  EXPECT_EQ(Profile::WheelSpins(), 1);
  EXPECT_EQ(Counter(), "1 spin");
}

TEST_F(WheelMainMenuTest, BuyingThreeSpinsCostsAHundredCoinsAndIsRefusedWhenShort) {
  Profile::SetDailyWheelSpinDate(UtcNow());
  Coins::SetValue(99);
  Start();
  Open();
  EXPECT_EQ(ButtonText(), "Buy 3 spins");
  // A coin short: the button takes no tap, looks it and says what is missing.
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());
  EXPECT_EQ(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->GetComponent<engine::Image>()->GetColor(),
            WheelPanel::DISABLED_FACE);
  engine::SceneObject* note = wheelPanel->Object()->FindDescendant("labelSpinNote");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetComponent<engine::TextLabel>()->Text(), "1 more coin needed");
  EXPECT_TRUE(note->ActiveSelf());
  RunSeconds(0.5f);
  EXPECT_EQ(Coins::Value(), 99);
  EXPECT_EQ(Profile::WheelSpins(), 0);
  EXPECT_EQ(Counter(), "0 spins");
  EXPECT_FALSE(wheelPanel->IsSpinInProgress());

  // The balance reaches the price while the wheel is open: the button follows it.
  Coins::SetValue(100);
  EXPECT_NE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->GetComponent<engine::Image>()->GetColor(),
            WheelPanel::DISABLED_FACE);
  EXPECT_FALSE(note->ActiveSelf());
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());
  EXPECT_EQ(Coins::Value(), 0);
  EXPECT_EQ(Profile::WheelSpins(), 3);
  EXPECT_EQ(Counter(), "3 spins");
  EXPECT_EQ(ButtonText(), "Press to spin");
  EXPECT_FALSE(testsupport::FindWidget(*wheelPanel, "containerSpinCost")->ActiveSelf());
  RunSeconds(0.5f);
  EXPECT_FALSE(wheelPanel->IsSpinInProgress()) << "buying does not spin";
  EXPECT_EQ(coinsPanel->ShownValue(), 0);

  // The next press spins with a bought spin; the buttons wait for the result.
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());
  EXPECT_TRUE(wheelPanel->IsSpinInProgress());
  // Shown spent; taken from the profile with its reward, when the wheel stops.
  EXPECT_EQ(Counter(), "2 spins");
  EXPECT_EQ(Profile::WheelSpins(), 3);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonClose")->Press());
}

TEST_F(WheelMainMenuTest, TheWonRewardIsGrantedAsTheWheelStopsAndTheClaimShowsIt) {
  struct Case {
    float angle;
    RewardType type;
    int value;
  };
  // Sector k stands under the pointer when the wheel has turned k sectors clockwise.
  const std::vector<Case> cases = {
      {330.0f, RewardType::Coins, 120},
      {180.0f, RewardType::BonusTime, 2},
      {90.0f, RewardType::Scissors, 2},
      {270.0f, RewardType::Bomb, 3},
  };
  Profile::SetDailyWheelSpinDate(UtcNow());
  Profile::SetWheelSpins(static_cast<int>(cases.size()));
  Coins::SetValue(10);
  Start();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const int coinsBefore = Coins::Value();
    const int bonus = Profile::BonusTimeFreeUses();
    const int scissors = Profile::ScissorsFreeUses();
    const int bombs = Profile::BombFreeUses();
    SpinTo(c.angle);
    ASSERT_FALSE(won.empty());
    EXPECT_EQ(won.back(), RewardTypeValue(c.type, c.value));
    EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelValue")->Text(),
              "+ " + std::to_string(c.value));
    EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*claimPanel, "labelHeader")->Text(), "CONGRATULATIONS");
    // Granted as the wheel stopped, before any claim.
    RunSeconds(1.0f);
    EXPECT_EQ(Coins::Value(), coinsBefore + (c.type == RewardType::Coins ? c.value : 0));
    EXPECT_EQ(Profile::BonusTimeFreeUses() + Profile::ScissorsFreeUses() + Profile::BombFreeUses(),
              bonus + scissors + bombs + (c.type == RewardType::Coins ? 0 : c.value));

    ASSERT_TRUE(testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim")->Press());
    RunSeconds(ClaimRewardPanel::COIN_ANIMATION_END + 0.5f);
    EXPECT_FALSE(claimPanel->Object()->ActiveSelf());
    EXPECT_EQ(Coins::Value(), coinsBefore + (c.type == RewardType::Coins ? c.value : 0));
    EXPECT_EQ(Profile::BonusTimeFreeUses(), bonus + (c.type == RewardType::BonusTime ? c.value : 0));
    EXPECT_EQ(Profile::ScissorsFreeUses(), scissors + (c.type == RewardType::Scissors ? c.value : 0));
    EXPECT_EQ(Profile::BombFreeUses(), bombs + (c.type == RewardType::Bomb ? c.value : 0));
    EXPECT_EQ(coinsPanel->ShownValue(), Coins::Value());
    // The buttons take taps again, and a second tap on claim grants nothing more.
    EXPECT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->IsInteractable());
    claimPanel->ClaimButtonClick.Invoke(*claimPanel);
    EXPECT_EQ(Coins::Value(), coinsBefore + (c.type == RewardType::Coins ? c.value : 0));
  }
  // Rewards won in the menu never unlock an ability.
  EXPECT_TRUE(Profile::BonusTimeLocked());
  EXPECT_TRUE(Profile::ScissorsLocked());
  EXPECT_TRUE(Profile::BombLocked());
  // The profile on disk has it all.
  EXPECT_EQ(Profile::CurrentSave().coins, 130);
}

TEST_F(WheelMainMenuTest, RealTapsSpinTheWheelAndClaimTheReward) {
  Start();
  Open();
  engine::Camera* camera = Scene().MainCamera();
  ASSERT_NE(camera, nullptr);
  context.Frames().GetInput().QueueTap(
      camera->ScreenPointOf(*testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Object()));
  RunFrames(3);
  EXPECT_TRUE(wheelPanel->IsSpinInProgress());
  RunUntil([&] { return claimPanel->Object()->ActiveSelf(); });
  RunSeconds(0.5f);
  ASSERT_EQ(won.size(), 1u);
  context.Frames().GetInput().QueueTap(
      camera->ScreenPointOf(*testsupport::Widget<engine::Button>(*claimPanel, "buttonClaim")->Object()));
  RunSeconds(ClaimRewardPanel::COIN_ANIMATION_END + 0.5f);
  EXPECT_FALSE(claimPanel->Object()->ActiveSelf());
  const int granted =
      Coins::Value() + Profile::BonusTimeFreeUses() + Profile::ScissorsFreeUses() + Profile::BombFreeUses();
  EXPECT_EQ(granted, won[0].value);
}

TEST_F(WheelMainMenuTest, ClosingTheWheelDropsItsHandlers) {
  Profile::SetDailyWheelSpinDate(UtcNow());
  Start();
  Open();
  Open();  // opened twice before closing: still one handler
  EXPECT_EQ(wheelPanel->SpinButtonPress.Count(), 1u);
  Close();
  EXPECT_EQ(wheelPanel->SpinButtonPress.Count(), 0u);
  EXPECT_EQ(wheelPanel->HideAnimationEnd.Count(), 0u);
  Coins::SetValue(500);
  wheelPanel->SpinButtonPress.Invoke(*wheelPanel);
  EXPECT_EQ(Coins::Value(), 500);
  Open();
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());  // buys three spins
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*wheelPanel, "buttonSpin")->Press());  // and spins one
  EXPECT_EQ(Coins::Value(), 400);
  EXPECT_EQ(wheelPanel->SpinEnd.Count(), 2u);
  Scene().Destroy(flow->Object());
  RunFrames(1);
  EXPECT_EQ(wheelPanel->SpinEnd.Count(), 1u) << "only the test's own handler is left";
  EXPECT_EQ(wheelPanel->SpinButtonPress.Count(), 0u);
}

// There is no value to check: the test passes when the flow, having lost its panel, survives being
// opened, updated and finally destroyed without touching it.
TEST_F(WheelMainMenuTest, APanelDestroyedFirstIsLetGo) {
  Start();
  Open();
  Scene().Destroy(wheelPanel->Object());
  RunFrames(1);
  flow->OpenWheel();
  flow->UpdateWheelPanelState();
  Scene().Destroy(flow->Object());
  RunFrames(1);
}

}  // namespace
}  // namespace game
