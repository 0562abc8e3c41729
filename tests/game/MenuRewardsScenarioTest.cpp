// The main menu's rewards as a player reaches them: the wheel (a free spin, the won reward in the
// claim window, paid out when claimed) and the daily rewards (today's card, its coins and the
// profile's progress, the countdown on the menu afterwards).
#include <memory>

#include "GameFixture.h"
#include "flow/MainMenuWheel.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "rewards/DailyBonusController.h"
#include "rewards/RewardType.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/rewards/DailyRewardPanel.h"
#include "ui/game/GameScreens.h"
#include "ui/menu/MainPanel.h"
#include "ui/menu/WheelPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

namespace {

struct Won {
  bool ended = false;
  RewardType type = RewardType::Coins;
  int value = 0;
};

}  // namespace

class MenuRewardsScenario : public GameFixture {
 protected:
  void ReturningPlayer(const std::string& more = "") {
    WriteFile("profile_save.json",
              "{\"tutorialComplete\": true, \"coins\": 100" + (more.empty() ? "" : ", " + more) + "}");
  }
  // A tap at the middle of `object` through the input queue, whatever it is named.
  void TapObject(engine::SceneObject* object) {
    ASSERT_NE(object, nullptr);
    context->Frames().GetInput().QueueTap(app->GetCamera().ScreenPointOf(*object));
    Frame(3);
  }
  bool Shown(engine::Component* panel) { return panel != nullptr && panel->Object()->ActiveInHierarchy(); }
  int FreeUses(RewardType type) {
    switch (type) {
      case RewardType::BonusTime:
        return Profile::BonusTimeFreeUses();
      case RewardType::Scissors:
        return Profile::ScissorsFreeUses();
      case RewardType::Bomb:
        return Profile::BombFreeUses();
      default:
        return Coins::Value();
    }
  }
  engine::Json SavedProfile() { return ReadJson("profile_save.json").value_or(engine::Json()); }
};

TEST_F(MenuRewardsScenario, WheelButtonOpensTheWheelAndAFreeSpinPaysOutThroughTheClaimWindow) {
  // The last free-spin period began long ago: opening the wheel adds its free spin.
  ReturningPlayer("\"wheelSpins\": 0, \"dailyWheelSpinDate\": \"2026-05-31T00:00:00Z\"");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_NE(app->Screens(), nullptr);
  WheelPanel* wheel = GetMain().Wiring().wheelPanel;
  ClaimRewardPanel* claim = GetMain().Wiring().claimRewardPanel;
  ASSERT_NE(wheel, nullptr);
  ASSERT_NE(claim, nullptr);
  // The menu's own coin counter is the one the menu's rewards fly to.
  ASSERT_NE(GetMain().Wiring().coinsPanel, nullptr);
  EXPECT_EQ(GetMain().Wiring().coinsPanel, app->Screens()->main->GetCoinPanel());

  ASSERT_TRUE(Tap("buttonWheel"));
  ASSERT_TRUE(RunUntil([&] { return Shown(wheel); }, 120));
  RunSeconds(1.0f);
  EXPECT_EQ(Profile::WheelSpins(), 1);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*wheel, "labelSpinButton")->Text(), "TAP TO STOP");
  // Opening again does not add a second spin for the same period.
  GetMain().Wiring().mainMenuWheel->UpdateWheelPanelState();
  EXPECT_EQ(Profile::WheelSpins(), 1);

  auto won = std::make_shared<Won>();
  wheel->SpinEnd.Add([won](RewardType type, int value) { *won = {true, type, value}; }, won.get());
  const int coinsBefore = Coins::Value();
  const std::vector<int> usesBefore = {Profile::BonusTimeFreeUses(), Profile::ScissorsFreeUses(),
                                       Profile::BombFreeUses()};
  ASSERT_TRUE(Tap("buttonSpin"));
  EXPECT_TRUE(wheel->IsSpinInProgress());
  // No tap is taken while the wheel turns and runs down, and the buttons look it.
  auto greyed = [](engine::Button* button) {
    return button->GetComponent<engine::Image>()->GetColor() == WheelPanel::DISABLED_FACE;
  };
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*wheel, "buttonSpin")->IsInteractable());
  EXPECT_TRUE(greyed(testsupport::Widget<engine::Button>(*wheel, "buttonSpin")));
  EXPECT_TRUE(greyed(testsupport::Widget<engine::Button>(*wheel, "buttonClose")));
  // The spin leaves the profile with the reward it wins, when the wheel stops.
  EXPECT_EQ(Profile::WheelSpins(), 1);
  ASSERT_TRUE(RunUntil([&] { return won->ended && Shown(claim); }, 60 * 20));
  wheel->SpinEnd.RemoveAll(won.get());
  ASSERT_GT(won->value, 0);
  EXPECT_EQ(Profile::WheelSpins(), 0);
  RunSeconds(1.0f);

  // The claim window lies over the wheel: a tap where the spin button is reaches the window, not
  // the wheel (with no spins left that tap would buy three for 100 coins).
  const int coinsWon = Coins::Value();
  TapObject(testsupport::Widget<engine::Button>(*wheel, "buttonSpin")->Object());
  EXPECT_EQ(Coins::Value(), coinsWon);
  EXPECT_EQ(Profile::WheelSpins(), 0);

  EXPECT_FALSE(greyed(testsupport::Widget<engine::Button>(*wheel, "buttonSpin")))
      << "the wheel has stopped: its buttons take taps again";
  TapObject(testsupport::Widget<engine::Button>(*claim, "buttonClaim")->Object());
  // The window goes with the tap (its fade), not after the coins' flight.
  Frame(9);
  EXPECT_FALSE(Shown(claim));
  if (won->type == RewardType::Coins) {
    EXPECT_NE(FindActive("claimCoinFlight"), nullptr) << "the coins fly on after the window";
    EXPECT_EQ(Coins::Value(), coinsBefore + won->value) << "credited at the spin's end, not by the flight";
  }
  RunSeconds(4.5f);
  if (won->type == RewardType::Coins) {
    EXPECT_EQ(Coins::Value(), coinsBefore + won->value);
    EXPECT_EQ(GetMain().Wiring().coinsPanel->ShownValue(), coinsBefore + won->value);
  } else {
    EXPECT_EQ(FreeUses(won->type), usesBefore[static_cast<int>(won->type) - 1] + won->value);
    EXPECT_EQ(Coins::Value(), coinsBefore);
  }
  // The wheel stays up, ready for the next spin (bought: no spins are left).
  EXPECT_TRUE(Shown(wheel));
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*wheel, "labelSpinButton")->Text(), "Buy 3 spins");
  // What was won is in the player's file.
  engine::Json saved = SavedProfile();
  EXPECT_EQ(saved.value("wheelSpins", -1), 0);
  EXPECT_EQ(saved.value("coins", -1), Coins::Value());
}

TEST_F(MenuRewardsScenario, DailyButtonShowsTheDailyRewardsAndAClaimReachesTheProfile) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_NE(app->Screens(), nullptr);
  DailyRewardPanel* daily = GetMain().Wiring().dailyRewardPanel;
  MainPanel* menu = app->Screens()->main;
  ASSERT_NE(daily, nullptr);
  // Nothing claimed yet: the bonus is there and the menu shows no countdown for it.
  ASSERT_TRUE(DailyBonusController::IsDailyBonusAvailable());
  Frame(2);
  EXPECT_FALSE(testsupport::FindWidget(*menu, "dailyBonusLabelBG")->ActiveInHierarchy());

  ASSERT_TRUE(Tap("buttonDailyBonus"));
  ASSERT_TRUE(RunUntil([&] { return Shown(daily); }, 120));
  RunSeconds(1.0f);
  const int coinsBefore = Coins::Value();
  ASSERT_TRUE(Tap("generalReward0"));
  EXPECT_TRUE(daily->IsClaiming());
  ASSERT_TRUE(RunUntil([&] { return !daily->IsClaiming() && !Shown(daily); }, 60 * 10));

  // Day one is 20 coins, counted into the balance and the menu's counter.
  EXPECT_EQ(Coins::Value(), coinsBefore + 20);
  EXPECT_EQ(GetMain().Wiring().coinsPanel->ShownValue(), coinsBefore + 20);
  EXPECT_EQ(DailyBonusController::CurrentIndex(), 1);
  EXPECT_FALSE(DailyBonusController::IsDailyBonusAvailable());
  engine::Json saved = SavedProfile();
  EXPECT_EQ(saved.value("dailyRewardIndex", -1), 1);
  EXPECT_EQ(saved.value("coins", -1), coinsBefore + 20);
  // The menu now counts down to tomorrow's bonus.
  Frame(2);
  EXPECT_TRUE(testsupport::FindWidget(*menu, "dailyBonusLabelBG")->ActiveInHierarchy());

  // Opened again the same day, today's card is ticked and a second tap grants nothing.
  ASSERT_TRUE(Tap("buttonDailyBonus"));
  ASSERT_TRUE(RunUntil([&] { return Shown(daily); }, 120));
  RunSeconds(1.0f);
  ASSERT_TRUE(Tap("generalReward0"));
  ASSERT_TRUE(Tap("generalReward1"));
  EXPECT_FALSE(daily->IsClaiming());
  RunSeconds(4.0f);
  EXPECT_EQ(Coins::Value(), coinsBefore + 20);
  EXPECT_EQ(DailyBonusController::CurrentIndex(), 1);
}

}  // namespace game::gametest
