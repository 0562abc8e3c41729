// The wheel of rewards found on the board, in the running game: a merge grabs the wheel badge,
// the game freezes, the wheel grows out of the chip, a watched video pays for the spin, and the
// reward is claimed in the claim window.
#include "GameFixture.h"
#include "board/ChipAttachment.h"
#include "flow/InGameRewards.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/menu/WheelPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

class BoardWheelScenario : public GameFixture {
 protected:
  // A fresh player past the tutorial, with every ability still locked, on a cleared board.
  void StartGame(engine::LocalServicesOptions services = FastServices(), int coins = 100) {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": " + std::to_string(coins) + "}");
    WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
    Launch(services);
    ASSERT_TRUE(StartUp());
    ChooseLevel("easy");
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
    // Wait for the video to be ready, as a player would before a wheel turns up.
    ASSERT_TRUE(RunUntil([] { return AdManager::Instance().GetCanShowAd(AdManager::PLACEMENTS::WHEEL_SPIN_PRESENT); }));
    GetTable().ClearTable();
    wheel = context->GetScene().FindFirst<WheelPanel>(true);
    ASSERT_NE(wheel, nullptr);
  }
  // Two equal chips side by side, the left one with a wheel badge; dragged together.
  void GrabAWheel() {
    Chip* left = Put(0, 0, 4);
    Put(1, 0, 4);
    ChipsBank::Instance()->LinkCoin(left, ChipAttachmentType::WheelSpin);
    Audio().ClearPlayed();
    Drag({{0, 0}, {1, 0}});
    ASSERT_TRUE(RunUntil([this] { return wheel->Object()->ActiveInHierarchy(); }, 120));
  }
  // Until the wheel has grown into the middle and its buttons take taps.
  bool WheelReady() {
    return RunUntil(
        [this] {
          return testsupport::Widget<engine::Button>(*wheel, "buttonSpin")->Interactable() &&
                 wheel->GetFadeGroup()->Alpha() == 1.0f;
        },
        300);
  }
  bool Played(const std::string& clip) {
    for (const std::string& name : Audio().PlayedClips()) {
      if (name == clip) return true;
    }
    return false;
  }
  engine::HeadlessAudioDevice& Audio() { return *context->Audio().DeviceAs<engine::HeadlessAudioDevice>(); }
  bool Up(const std::string& name) { return FindActive(name) != nullptr; }
  // The claim window's own claim button (the gained-reward box has one of the same name).
  void TapClaim() {
    auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
    context->Frames().GetInput().QueueTap(
        app->GetCamera().ScreenPointOf(*testsupport::Widget<engine::Button>(*claim, "buttonClaim")->Object()));
    Frame(3);
  }

  WheelPanel* wheel = nullptr;
};

TEST_F(BoardWheelScenario, AWheelMergedGrowsOutOfTheChipAVideoPaysTheSpinAndTheRewardIsClaimed) {
  StartGame();
  GrabAWheel();
  EXPECT_TRUE(Played("collect_wheel"));
  EXPECT_TRUE(GetMain().IsWaitingForClick());
  // The gameplay layout: six sectors under the video header, no spin counter, no countdown.
  ASSERT_TRUE(wheel->PopulationData().has_value());
  EXPECT_EQ(wheel->PopulationData()->entries.size(), 6u);
  EXPECT_TRUE(Up("panelHeaderAd"));
  EXPECT_FALSE(Up("panelHeaderSpins"));
  EXPECT_FALSE(Up("labelTimer"));
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*wheel, "labelSpinButton")->Text(), "TAP TO STOP");
  EXPECT_GT(wheel->CurrentSpinSpeed(), 0.0f);
  // It starts small at the chip and ends at full size, and only then takes taps.
  EXPECT_LT(wheel->GetWheelGroup()->Object()->LocalScale().x, 0.3f);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*wheel, "buttonSpin")->Interactable());
  ASSERT_TRUE(WheelReady());
  EXPECT_FLOAT_EQ(wheel->GetWheelGroup()->Object()->LocalScale().x, 1.0f);

  // The spin button plays the video; watched to the end, the wheel spins without its buttons.
  const int spins = Profile::WheelSpins();
  ASSERT_TRUE(Tap("buttonSpin"));
  ASSERT_TRUE(RunUntil([this] { return wheel->IsSpinInProgress(); }, 1200));
  EXPECT_FALSE(Up("buttonSpin"));
  EXPECT_FALSE(Up("buttonClose"));
  // Where it stops is chance; this test turns it to sector 0 as it comes to rest: bonus time 1.
  ASSERT_TRUE(RunUntil([this] { return wheel->CurrentSpinSpeed() == 0.0f; }, 600));
  wheel->SetWheelRotation(0.0f);
  ASSERT_TRUE(RunUntil([this] { return Up("ClaimRewardPanel") && !wheel->IsSpinInProgress(); }, 300));
  auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*claim, "labelValue")->Text(), "+ 1");
  // Won during a game, bonus time is unlocked at once (long before turn 6), and the reward is
  // in the profile before the claim.
  EXPECT_FALSE(Profile::BonusTimeLocked());
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 1);
  EXPECT_EQ(Profile::WheelSpins(), spins);
  RunSeconds(0.5f);
  TapClaim();
  EXPECT_FALSE(Profile::BonusTimeLocked());
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 1);
  RunSeconds(1.0f);
  EXPECT_FALSE(wheel->Object()->ActiveInHierarchy());
  EXPECT_FALSE(claim->Object()->ActiveInHierarchy());
  EXPECT_FALSE(Mode()->inGameRewards->IsWheelOpen());
  // The game stays frozen until the player touches a chip.
  EXPECT_TRUE(GetMain().IsWaitingForClick());
}

TEST_F(BoardWheelScenario, WonCoinsFlyToTheCounterAndAreCreditedOnce) {
  StartGame();
  GrabAWheel();
  ASSERT_TRUE(WheelReady());
  ASSERT_TRUE(Tap("buttonSpin"));
  ASSERT_TRUE(RunUntil([this] { return wheel->IsSpinInProgress(); }, 1200));
  ASSERT_TRUE(RunUntil([this] { return wheel->CurrentSpinSpeed() == 0.0f; }, 600));
  wheel->SetWheelRotation(300.0f);  // sector 1: coins 30
  ASSERT_TRUE(RunUntil([this] { return Up("ClaimRewardPanel") && !wheel->IsSpinInProgress(); }, 300));
  RunSeconds(0.5f);
  EXPECT_EQ(Coins::Value(), 130) << "credited as the wheel stopped";
  TapClaim();
  ASSERT_TRUE(RunUntil([this] { return !wheel->Object()->ActiveInHierarchy(); }, 600));
  EXPECT_EQ(Coins::Value(), 130);
  RunSeconds(1.0f);
  EXPECT_EQ(Coins::Value(), 130);
}

TEST_F(BoardWheelScenario, ACancelledVideoKeepsTheButtonsAndClosingTheWheelLeavesNoHandlers) {
  engine::LocalServicesOptions services = FastServices();
  services.ads.behaviour = engine::AdBehaviour::Cancel;
  StartGame(services);
  GrabAWheel();
  ASSERT_TRUE(WheelReady());
  ASSERT_TRUE(Tap("buttonSpin"));
  // The video is shown and closed early: no spin, the buttons are there to try again.
  ASSERT_TRUE(RunUntil(
      [this] {
        const std::vector<std::string> shown = app->Services().ads.ShowRequests();
        return !shown.empty() && shown.back().find("WHEEL_SPIN_PRESENT") != std::string::npos &&
               !AdManager::Instance().GetIsDisplayingFullScreenAd();
      },
      600));
  RunSeconds(0.2f);
  EXPECT_FALSE(wheel->IsSpinInProgress());
  EXPECT_TRUE(Up("buttonSpin"));
  EXPECT_TRUE(Up("buttonClose"));
  EXPECT_TRUE(wheel->Object()->ActiveInHierarchy());

  // Closing the wheel removes the flow's handlers: the button no longer reaches it.
  ASSERT_TRUE(Tap("buttonClose"));
  ASSERT_TRUE(RunUntil([this] { return !wheel->Object()->ActiveInHierarchy(); }, 300));
  EXPECT_FALSE(Mode()->inGameRewards->IsWheelOpen());
  EXPECT_FALSE(wheel->SpinButtonPress.HasSubscribers());
  EXPECT_FALSE(wheel->HideAnimationEnd.HasSubscribers());

  // A later wheel starts clean: one handler of each kind again.
  GetTable().ClearTable();
  RunSeconds(0.2f);
  GrabAWheel();
  EXPECT_EQ(wheel->SpinButtonPress.Count(), 1u);
  EXPECT_EQ(wheel->HideAnimationEnd.Count(), 1u);
}

// The video paid for the spin: what it wins is the player's whether or not the claim is tapped,
// and a game closed while the wheel turns keeps the spin for the main menu's wheel.
TEST_F(BoardWheelScenario, AGameClosedAfterTheVideoKeepsTheSpinOrWhatItWon) {
  for (bool waitForTheResult : {false, true}) {
    SCOPED_TRACE(waitForTheResult ? "closed on the claim window" : "closed mid-spin");
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    StartGame();
    GrabAWheel();
    ASSERT_TRUE(WheelReady());
    const int spins = Profile::WheelSpins();
    ASSERT_TRUE(Tap("buttonSpin"));
    ASSERT_TRUE(RunUntil([this] { return wheel->IsSpinInProgress(); }, 1200));
    if (waitForTheResult) {
      ASSERT_TRUE(RunUntil([this] { return wheel->CurrentSpinSpeed() == 0.0f; }, 600));
      wheel->SetWheelRotation(300.0f);  // sector 1: coins 30
      ASSERT_TRUE(RunUntil([this] { return Up("ClaimRewardPanel") && !wheel->IsSpinInProgress(); }, 300));
    }
    Close();
    Launch();
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Coins::Value(), waitForTheResult ? 130 : 100);
    EXPECT_EQ(Profile::WheelSpins(), waitForTheResult ? spins : spins + 1);
    Close();
  }
}

// Near the largest balance the count-up stops there; it never wraps round to a negative number.
TEST_F(BoardWheelScenario, CoinsWonNearTheLargestBalanceCountUpToItAndNoFurther) {
  StartGame(FastServices(), 2147483640);
  GrabAWheel();
  ASSERT_TRUE(WheelReady());
  ASSERT_TRUE(Tap("buttonSpin"));
  ASSERT_TRUE(RunUntil([this] { return wheel->IsSpinInProgress(); }, 1200));
  ASSERT_TRUE(RunUntil([this] { return wheel->CurrentSpinSpeed() == 0.0f; }, 600));
  wheel->SetWheelRotation(300.0f);  // coins 30
  ASSERT_TRUE(RunUntil([this] { return Up("ClaimRewardPanel") && !wheel->IsSpinInProgress(); }, 300));
  RunSeconds(0.5f);
  EXPECT_EQ(Coins::Value(), 2147483647);
  TapClaim();
  CoinsPanel* counter = context->GetScene().FindFirst<CoinsPanel>();
  ASSERT_NE(counter, nullptr);
  int lowest = counter->ShownValue();
  for (int frame = 0; frame < 60 * 5; ++frame) {
    Frame();
    lowest = std::min(lowest, counter->ShownValue());
  }
  EXPECT_GE(lowest, 2147483640);
  EXPECT_EQ(counter->ShownValue(), 2147483647);
}

// Badges live in the saved game: a continued game has them where they were, and a save whose
// badge is unknown or not a name brings the chip back plain, with a warning.
TEST_F(BoardWheelScenario, BadgesComeBackWithAContinuedGame) {
  StartGame();
  ChipsBank::Instance()->LinkCoin(Put(0, 0, 4), ChipAttachmentType::WheelSpin);
  ChipsBank::Instance()->LinkCoin(Put(2, 0, 5), ChipAttachmentType::Coin);
  Put(4, 0, 3);
  Put(5, 0, 3);
  Drag({{4, 0}, {5, 0}});
  ASSERT_TRUE(Settle());
  Close();
  const auto badgeAt = [this](int x, int y) -> std::string {
    GridElement* e = GetTable().Grid()(x, y, Table::CHIP_INDEX);
    if (e == nullptr) return "no chip";
    const ChipAttachment* badge = e->Object()->GetComponentInChildren<ChipAttachment>();
    if (badge == nullptr) return "none";
    return badge->AttachmentType() == ChipAttachmentType::Coin ? "coin" : "wheel";
  };
  const auto continueGame = [this] {
    Launch();
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
    ASSERT_TRUE(PlayAndWait());
  };
  std::optional<engine::Json> saved = ReadJson("table_save.json");
  ASSERT_TRUE(saved);
  continueGame();
  EXPECT_EQ(badgeAt(0, 0), "wheel");
  EXPECT_EQ(badgeAt(2, 0), "coin");
  EXPECT_EQ(badgeAt(5, 0), "none");
  Close();

  for (const engine::Json& bad : {engine::Json("star"), engine::Json(7)}) {
    SCOPED_TRACE(bad.dump());
    engine::Json edited = *saved;
    for (engine::Json& chip : edited["chips"]) {
      if (chip.contains("badge")) chip["badge"] = bad;
    }
    WriteFile("table_save.json", edited.dump(2));
    engine::LogCapture log;
    continueGame();
    EXPECT_EQ(badgeAt(0, 0), "none");
    EXPECT_EQ(badgeAt(2, 0), "none");
    EXPECT_EQ(NumberAt(2, 0), 5);
    EXPECT_TRUE(log.ContainsSubstring("comes back without one"));
    Close();
  }
}

}  // namespace game::gametest
