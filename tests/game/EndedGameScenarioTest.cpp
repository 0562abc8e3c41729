// A game that has ended stays ended, a saved game with any values in it can be continued and
// played, and rewards reach the player's file before their show is over (and never for free).
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "flow/GameOverController.h"
#include "flow/MainMenuWheel.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "rewards/DailyBonusController.h"
#include "rewards/RewardType.h"
#include "rewards/RewardTypeValue.h"
#include "abilities/AbilityController.h"
#include "spawning/BaseGameplayController.h"
#include "support/BoardInvariants.h"
#include "support/ControllerPools.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/rewards/DailyRewardPanel.h"
#include "ui/menu/WheelPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

namespace {

// Reads what the player holds now: for Coins that is the balance, for the other three the number
// of free uses. Tests take it before and after an action, so a reward of 20 coins and one of 2
// bombs are checked with the same sum, before plus value.
int FreeUses(RewardType type) {
  switch (type) {
    case RewardType::BonusTime:
      return Profile::BonusTimeFreeUses();
    case RewardType::Scissors:
      return Profile::ScissorsFreeUses();
    case RewardType::Bomb:
      return Profile::BombFreeUses();
    case RewardType::Coins:
      return Coins::Value();
  }
  // Reached only by a type without a case above. It reads as 0 both before and after, so a
  // comparison would not notice a reward of such a type.
  return 0;
}

}  // namespace

// Shared ground for the tests below. They write the profile, the saved game and the remote values
// first and call Launch afterwards, because the game takes them from the data folder as it starts.
// Play then goes through real taps and drags, and the outcome is read from the running game, from
// the files, or from a second Launch on the same folder.
class EndedGameScenario : public GameFixture {
 protected:
  // Replaces the whole profile file. `more` is raw JSON members without braces or a leading comma:
  // Player(100, "\"wheelSpins\": 0") writes {"tutorialComplete": true, "coins": 100, "wheelSpins":
  // 0}.
  void Player(int coins, const std::string& more = "") {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": " + std::to_string(coins) +
                                       (more.empty() ? "" : ", " + more) + "}");
  }
  // Keeps the short delays of FastServices and changes only how an advertisement behaves.
  static engine::LocalServicesOptions Ads(engine::AdBehaviour behaviour) {
    engine::LocalServicesOptions services = FastServices();
    services.ads.behaviour = behaviour;
    return services;
  }
  void WriteSave(const engine::Json& save) { WriteFile("table_save.json", save.dump(2)); }
  // ReadJson flushes the writer first, so a save asked for in an earlier frame counts. A missing
  // or unreadable file gives false too: false means there is no game to continue, not that a
  // record marked invalid exists.
  bool SaveValid() {
    std::optional<engine::Json> save = ReadJson("table_save.json");
    return save && save->value("isValid", false);
  }
  // Launches, and continues the saved game from the menu.
  void ContinueSavedGame(engine::LocalServicesOptions services = FastServices()) {
    Launch(services);
    ASSERT_TRUE(StartUp());
    // Without this check a save that was turned down would go unnoticed: Play would start a new
    // game and the test would judge the wrong board. A failed ASSERT leaves only this helper, not
    // the test that called it.
    ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
    ASSERT_TRUE(PlayAndWait());
  }
  bool Shown(const char* name) { return FindActive(name) != nullptr; }
  // Pause, then the pause screen's button (its show animation over first).
  void PauseAnd(const char* button) {
    ASSERT_TRUE(Tap("buttonPause"));
    RunSeconds(0.3f);
    ASSERT_TRUE(Tap(button));
    // The close button goes back to the game and throws nothing away. The other buttons bring up
    // the question about discarding the game, which has to be confirmed before they take effect.
    if (std::string(button) != "closeButton") {
      ASSERT_TRUE(ConfirmDiscard());
    }
  }
  // A tap on the active object `child` inside the active object `parent`.
  bool TapIn(const std::string& parent, const std::string& child) {
    // Tap takes the first active object of a name in the whole scene. Searching below one parent
    // keeps a button of the same name in another window from being hit instead.
    engine::SceneObject* root = FindActive(parent);
    if (root == nullptr) return false;
    std::function<engine::SceneObject*(engine::SceneObject*)> find =
        [&](engine::SceneObject* o) -> engine::SceneObject* {
      // An inactive object hides its whole subtree from the search. The walk is depth first, so
      // the first match in child order wins, and the parent itself matches if it has the name.
      if (!o->ActiveInHierarchy()) return nullptr;
      if (o->Name() == child) return o;
      for (engine::SceneObject* c : o->Children())
        if (engine::SceneObject* hit = find(c)) return hit;
      return nullptr;
    };
    engine::SceneObject* target = find(root);
    if (target == nullptr) return false;
    // The tap is queued at the target's screen point and three frames let it be handled. The
    // result true says that the target was found, not that it reacted.
    context->Frames().GetInput().QueueTap(app->GetCamera().ScreenPointOf(*target));
    Frame(3);
    return true;
  }
  ::testing::AssertionResult BoardHolds() {
    // Built anew for each check from the controller now in use, since a new Launch replaces the
    // application and its controller.
    testing::ControllerPools pools(*Mode()->gameplayController);
    return testing::BoardInvariantsHold(GetTable(), &pools);
  }
};

// ---------------------------------------------------------------------------------------------
// A game that has ended stays ended

TEST_F(EndedGameScenario, ALostGameLeavesNoGameToContinue) {
  // Column 0 is full (1 to 8 from the bottom), so no row fits once the pair in row 0 is merged;
  // without coins or videos there is no continue offer.
  std::vector<SavedChip> chips;
  for (int y = 0; y < 8; ++y) chips.push_back({0, y, y + 1});
  chips.push_back({1, 0, 10});
  chips.push_back({2, 0, 10});
  WriteSave(SavedGame(chips));
  Player(0);
  ContinueSavedGame(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(Settle());
  Drag({{1, 0}, {2, 0}});
  // 600 frames are 10 seconds of game time; RunUntil returns as soon as the panel is up.
  ASSERT_TRUE(RunUntil([this] { return Shown("GameOverPanel"); }, 600));
  RunSeconds(1.0f);
  EXPECT_FALSE(Mode()->GameRunning());
  EXPECT_FALSE(SaveValid());

  // The second launch reads the folder the first one left, so it shows what the player would be
  // offered and not just what the file says.
  Close();
  Launch(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(StartUp());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
  EXPECT_EQ(FindActive("button_continue"), nullptr);
}

// Leaves the game while a chain of merges is still running, then waits in the menu for leftovers.
// A step that outlived the game would show up as a chip, a new turn, a changed ad counter or a
// fresh save.
TEST_F(EndedGameScenario, AGameEndedFromThePauseScreenWhileItSettlesStaysEnded) {
  // A 2 dropped on the top of 8 7 6 5 4 3 2 sets off a merge at every row on its way down.
  std::vector<SavedChip> chips;
  // Row 0 gets 8 and row 6 gets 2, which leaves row 7 free for the dragged chip.
  for (int y = 0; y < 7; ++y) chips.push_back({0, y, 8 - y});
  chips.push_back({1, 0, 2});
  WriteSave(SavedGame(chips));
  Player(0);
  ContinueSavedGame(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(Settle());
  // Both values are read before the drag, so a turn or ad count moved on by the abandoned merges
  // would differ from them.
  const int turn = Turns()->CurrentTurn()->id;
  const int counter = GetMain().AdBreakCounter();
  // Up the empty column 1 to row 7, then left onto the free cell above the column's top 2. A
  // straight line to that cell would cross the stacked chips.
  Drag({{1, 0}, {1, 7}, {0, 7}});
  Frame(10);
  // Makes sure the chain is under way when the pause comes. If it were already over, the checks
  // below would pass without testing anything.
  ASSERT_TRUE(GetTable().RecursiveDropdownActive());
  PauseAnd("mainButton");
  ASSERT_TRUE(RunUntil([this] { return Shown("MainPanel") && !Transitioning(); }, 600));
  // 240 frames in the menu, time for a delayed step of the old game to give itself away.
  RunSeconds(4.0f);

  // Nothing of the game is left, nothing of it went on in the menu.
  EXPECT_EQ(ChipCount(), 0);
  EXPECT_FALSE(GetTable().RecursiveDropdownActive());
  EXPECT_FALSE(GetTable().inputEnabled);
  for (int x = 0; x < GetTable().Width; ++x)
    for (int y = 0; y < GetTable().Height; ++y) EXPECT_EQ(GetTable().Grid()(x, y, Table::OVERLAP_INDEX), nullptr);
  EXPECT_EQ(Turns()->CurrentTurn()->id, turn);
  EXPECT_EQ(GetMain().AdBreakCounter(), counter);
  EXPECT_FALSE(SaveValid());

  Close();
  Launch(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(StartUp());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
}

// ---------------------------------------------------------------------------------------------
// Saved values cannot crash the game

struct DamagedSave {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  // Changes the record in place before it is written. The file itself stays well-formed JSON; only
  // the values inside are bad.
  std::function<void(engine::Json&)> damage;
};

class DamagedSaveScenario : public EndedGameScenario, public ::testing::WithParamInterface<DamagedSave> {};

// Each damaged record is continued and played: a merge, two row pushes and a few more touches.
TEST_P(DamagedSaveScenario, IsContinuedAndPlayedOnAConsistentBoard) {
  // Two 6s side by side in row 0 to merge, and two goal chips the damage may bring.
  engine::Json save = SavedGame({{0, 0, 6}, {1, 0, 6}, {2, 0, 3}, {3, 0, 20}, {4, 0, 20}, {5, 0, 1}, {2, 1, 4}});
  // The cases address chips by their place in the list above: 0 and 1 are the 6s, 2 is the 3, 3
  // and 4 the goal chips, 5 the 1 and 6 the 4 at (2, 1). Reordering that list changes what the
  // cases damage.
  GetParam().damage(save);
  WriteSave(save);
  Player(0);
  ContinueSavedGame(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(Settle());
  // Checked before the first move and again after each step, so a failure points to the step that
  // broke the board.
  EXPECT_TRUE(BoardHolds());

  // No resulting number is expected here, because some cases have changed these very chips.
  Drag({{0, 0}, {1, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(BoardHolds());
  // The goal chips (where the damage left them) dragged together.
  Drag({{3, 0}, {4, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(BoardHolds());
  // A damaged board may end the game early, and then there is no turn left to push, so the loop
  // asks before each round.
  for (int push = 0; push < 2 && Mode()->GameRunning(); ++push) {
    Turns()->TimeoutTurn();
    // Settle returns at once on a board that looks at rest. This time lets the pushed row get
    // going first.
    RunSeconds(1.5f);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(BoardHolds());
  }
  for (int x = 0; x < 6 && Mode()->GameRunning(); ++x) {
    Drag({{static_cast<float>(x), 0}, {static_cast<float>(x), 1}});
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(BoardHolds());
  }

  // Whatever the file held, the running game's values are in range and the goal is never passed.
  const TableData& data = *GetTable().currentTableData;
  EXPECT_GE(data.score, 0);
  // Saved averages of 0, -40 and INT_MAX must all have been brought into 3 to 16 by now.
  EXPECT_GE(data.averageNumber, 3);
  EXPECT_LE(data.averageNumber, 16);
  EXPECT_GE(data.earnedCoins, 0);
  EXPECT_GE(data.gainRewardProgress, 0.0f);
  EXPECT_LE(data.gainRewardProgress, 1.0f);
  // The counter goes up by one for a new chip. From a saved INT_MAX that would overflow, and a
  // negative value here would be the trace of it.
  EXPECT_GE(Table::GRID_ELEMENT_ID_COUNTER, 0);
  // The limit comes from the running controller, so the check follows its setting instead of
  // repeating a number.
  const int goal = Mode()->gameplayController->MaxChipNumber;
  GetTable().ForEachGridElement([goal](GridElement* e) {
    if (e->IsChip()) {
      EXPECT_GE(e->AsChip()->number, 1);
      EXPECT_LE(e->AsChip()->number, goal);
    }
  });
  // The game ran (a save was written from it) or ended cleanly on its own board.
  EXPECT_EQ(SaveValid(), Mode()->GameRunning());
}

// Each entry damages one group of values, and the last one changes nothing, so the goal chips are
// also played on an intact record. The function at the end names the tests, as in
// EveryValue/DamagedSaveScenario.IsContinuedAndPlayedOnAConsistentBoard/AverageZero.
INSTANTIATE_TEST_SUITE_P(
    EveryValue, DamagedSaveScenario,
    ::testing::Values(
        DamagedSave{"AverageZero", [](engine::Json& s) { s["data"]["averageNumber"] = 0; }},
        DamagedSave{"AverageNegative", [](engine::Json& s) { s["data"]["averageNumber"] = -40; }},
        DamagedSave{"AverageHuge", [](engine::Json& s) { s["data"]["averageNumber"] = INT_MAX; }},
        DamagedSave{"LargestNumbers",
                    [](engine::Json& s) {
                      // Both chips of the first drag get INT_MAX. They stay equal, so they still
                      // look like a pair, but one more than that number does not fit an int.
                      for (int i : {0, 1}) s["chips"][i]["payload"] = "{\"number\":2147483647}";
                    }},
        DamagedSave{"NegativeNumber", [](engine::Json& s) { s["chips"][2]["payload"] = "{\"number\":-3}"; }},
        DamagedSave{"PayloadNotJson", [](engine::Json& s) { s["chips"][2]["payload"] = "7}{"; }},
        DamagedSave{"ScoreAtTheLimit", [](engine::Json& s) { s["data"]["score"] = INT_MAX; }},
        DamagedSave{"ScoreNegative", [](engine::Json& s) { s["data"]["score"] = INT_MIN; }},
        DamagedSave{"IdCounterAtTheLimit", [](engine::Json& s) { s["chipIdCounter"] = INT_MAX; }},
        DamagedSave{"IdsAtTheLimit",
                    [](engine::Json& s) {
                      // Two chips share one id, which is also the largest int, and a third has the
                      // smallest: duplicates and both limits in one record.
                      s["chips"][0]["id"] = INT_MAX;
                      s["chips"][1]["id"] = INT_MAX;
                      s["chips"][2]["id"] = INT_MIN;
                    }},
        DamagedSave{"TurnNegative", [](engine::Json& s) { s["currentTurn"] = INT_MIN; }},
        DamagedSave{"TurnHuge", [](engine::Json& s) { s["currentTurn"] = INT_MAX; }},
        DamagedSave{"CountsAtTheLimit",
                    [](engine::Json& s) {
                      // With the counts at INT_MAX, a single addition during play would overflow.
                      s["data"]["times20reached"] = INT_MAX;
                      s["data"]["availableStars"] = INT_MAX;
                      s["data"]["earnedCoins"] = INT_MAX;
                    }},
        DamagedSave{"CountsNegative",
                    [](engine::Json& s) {
                      s["data"]["times20reached"] = -5;
                      s["data"]["availableStars"] = -5;
                      s["data"]["earnedCoins"] = -1000;
                      s["data"]["targetMilestoneIndex"] = -9;
                    }},
        DamagedSave{"MetersOutOfRange",
                    [](engine::Json& s) {
                      // 7.5 and -40 lie outside the 0 to 1 that the test demands of the reward
                      // progress at the end. The play time fits a float but is far beyond the
                      // range of an int.
                      s["data"]["starCompleteValue"] = 7.5;
                      s["data"]["gainRewardProgress"] = -40.0;
                      s["secondsPlayed"] = -1.0e30;
                    }},
        DamagedSave{"UnknownMode",
                    [](engine::Json& s) {
                      // One mode is a name that is no level, the other is JSON null, so both a
                      // wrong value and a wrong type are read.
                      s["mode"] = "sideways";
                      s["data"]["mode"] = nullptr;
                    }},
        DamagedSave{"CellsOffTheBoardAndTwice",
                    [](engine::Json& s) {
                      // The board has columns 0 to 5 and rows from 0, so (6, -1) is off it in both
                      // directions. The second line puts the 4 on (2, 0), the cell the 3 already
                      // holds.
                      s["chips"][5]["gridIndex"] = {{"x", 6}, {"y", -1}};
                      s["chips"][6]["gridIndex"] = {{"x", 2}, {"y", 0}};
                    }},
        DamagedSave{"GoalChipsOnly", [](engine::Json&) {}}),
    [](const ::testing::TestParamInfo<DamagedSave>& info) { return std::string(info.param.name); });

// Merging two 20s would make 21, which is past the goal. The cell dragged onto keeps its 20, the
// cell dragged from is empty, and neither the score nor the count of goals moves.
TEST_F(EndedGameScenario, TwoGoalChipsDraggedTogetherEndTheMergeWithAnErrorLine) {
  WriteSave(SavedGame({{0, 0, 20}, {1, 0, 20}, {2, 0, 3}}));
  Player(0);
  ContinueSavedGame(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(Settle());
  const int score = GetTable().currentTableData->score;
  // Starts after the launch, so that only what the drag logs is looked at.
  engine::LogCapture log;
  Drag({{0, 0}, {1, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Invalid increment result: 21"));
  EXPECT_EQ(NumberAt(1, 0), 20);
  EXPECT_EQ(NumberAt(0, 0), 0);
  EXPECT_EQ(GetTable().currentTableData->score, score);
  EXPECT_EQ(GetTable().currentTableData->times20reached, 0);
  EXPECT_TRUE(BoardHolds());
  EXPECT_TRUE(Mode()->GameRunning());
}

// ---------------------------------------------------------------------------------------------
// Rewards are never lost or free

struct EmptyBoxCase {
  // Goes into the remote values as the kind of claim window, and also serves as the test's name.
  const char* window;
};

class EmptyGainedRewardBox : public EndedGameScenario, public ::testing::WithParamInterface<EmptyBoxCase> {};

// Takes stock of the coins and the three abilities, tries every way to claim an empty box, and
// takes stock again. The two must be equal.
TEST_P(EmptyGainedRewardBox, PaysNothing) {
  // An interval of 0 switches ad breaks off, so none comes between the taps.
  WriteFile("remote_config.json", std::string("{\"AD_BREAK_INTERVAL\": 0, \"gained_reward_claim_window_type\": \"") +
                                      GetParam().window + "\"}");
  Player(100, "\"bonusTimeLocked\": false, \"scissorsLocked\": false, \"bombLocked\": false");
  Launch(Ads(engine::AdBehaviour::Cancel));
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(RunUntil([this] { return Shown("GainedRewardPanel"); }, 1200));
  // The test means something only with an empty box, so a box with progress in it stops it here.
  ASSERT_EQ(GetTable().currentTableData->gainRewardProgress, 0.0f);
  const std::array<int, 4> before = {FreeUses(RewardType::Coins), FreeUses(RewardType::BonusTime),
                                     FreeUses(RewardType::Scissors), FreeUses(RewardType::Bomb)};
  // The box where it is drawn, then whatever claim the window may offer (a cancelled video).
  const bool tapped = TapIn("GainedRewardPanel", "buttonClaim") || TapIn("GainedRewardPanel", "boxLocked");
  RunSeconds(0.5f);
  // Every claim button the window shows in the next seconds is pressed.
  auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
  ASSERT_NE(claim, nullptr);
  for (int second = 0; second < 8; ++second) {
    // The panel can be found while it is hidden, so its button is pressed only when it can be
    // seen. Asking again every second catches a button that appears late.
    if (testsupport::Widget<engine::Button>(*claim, "buttonClaim")->Object()->ActiveInHierarchy()) {
      context->Frames().GetInput().QueueTap(
          app->GetCamera().ScreenPointOf(*testsupport::Widget<engine::Button>(*claim, "buttonClaim")->Object()));
    }
    RunSeconds(1.0f);
  }
  ASSERT_TRUE(WaitForAds());
  // A payment could arrive some time after the video has ended, so the second count waits for it.
  RunSeconds(3.0f);
  const std::array<int, 4> after = {FreeUses(RewardType::Coins), FreeUses(RewardType::BonusTime),
                                    FreeUses(RewardType::Scissors), FreeUses(RewardType::Bomb)};
  EXPECT_EQ(after, before) << (tapped ? "tapped" : "not tapped");
}

INSTANTIATE_TEST_SUITE_P(BothWindows, EmptyGainedRewardBox,
                         ::testing::Values(EmptyBoxCase{"hidden"}, EmptyBoxCase{"multiplier"}),
                         [](const ::testing::TestParamInfo<EmptyBoxCase>& info) {
                           return std::string(info.param.window);
                         });

// Closes the game one second after the tap, while the reward is still being shown. The reward
// survives only if it was written at the tap and not at the end of the show.
TEST_F(EndedGameScenario, ADailyRewardIsKeptWhenTheGameClosesDuringItsShow) {
  Player(100);
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(Tap("buttonDailyBonus"));
  ASSERT_TRUE(RunUntil([this] { return Shown("DailyRewardPanel"); }, 120));
  RunSeconds(1.0f);
  ASSERT_TRUE(Tap("generalReward0"));
  RunSeconds(1.0f);
  Close();

  Launch();
  ASSERT_TRUE(StartUp());
  // 100 coins and the first day's 20. A total of 100 would mean the reward was lost, 140 that it
  // was paid again at the second start.
  EXPECT_EQ(Coins::Value(), 120);
  EXPECT_EQ(DailyBonusController::CurrentIndex(), 1);
  EXPECT_EQ(ReadJson("profile_save.json").value()["coins"].get<int>(), 120);
}

TEST_F(EndedGameScenario, AWheelRewardIsKeptWhenTheGameClosesOnItsClaimWindow) {
  // No stored spins, but the last daily spin is dated the day before the fixture's clock
  // (2026-06-01), so today's is still to be had.
  Player(100, "\"wheelSpins\": 0, \"dailyWheelSpinDate\": \"2026-05-31T00:00:00Z\"");
  Launch();
  ASSERT_TRUE(StartUp());
  // Both pointers belong to this launch and must not be used after Close.
  WheelPanel* wheel = GetMain().Wiring().wheelPanel;
  ClaimRewardPanel* claim = GetMain().Wiring().claimRewardPanel;
  ASSERT_TRUE(Tap("buttonWheel"));
  ASSERT_TRUE(RunUntil([&] { return wheel->Object()->ActiveInHierarchy(); }, 120));
  RunSeconds(1.0f);
  RewardType wonType = RewardType::Coins;
  int wonValue = 0;
  // The wheel decides the reward, so the test learns it from this event. The handler writes to
  // local variables and is removed below, before the game closes; `this` is the key for removing
  // it.
  wheel->SpinEnd.Add([&](RewardType type, int value) { wonType = type, wonValue = value; }, this);
  // Which reward will come is not known yet, so all four stocks are noted before the spin.
  const std::map<RewardType, int> before = {{RewardType::Coins, Coins::Value()},
                                            {RewardType::BonusTime, Profile::BonusTimeFreeUses()},
                                            {RewardType::Scissors, Profile::ScissorsFreeUses()},
                                            {RewardType::Bomb, Profile::BombFreeUses()}};
  ASSERT_TRUE(Tap("buttonSpin"));
  // A value above 0 shows that the spin has ended, and the active panel that its claim window is
  // up. The limit is 20 seconds of game time.
  ASSERT_TRUE(RunUntil([&] { return wonValue > 0 && claim->Object()->ActiveInHierarchy(); }, 60 * 20));
  wheel->SpinEnd.RemoveAll(this);
  RunSeconds(1.0f);
  // Closed on the claim window, never claimed: the reward is the player's all the same.
  Close();
  Launch();
  ASSERT_TRUE(StartUp());
  // Expects the reward exactly once: a claim paid again at the second start would fail as well as
  // a lost one.
  EXPECT_EQ(FreeUses(wonType), before.at(wonType) + wonValue) << RewardTypeName(wonType);
  EXPECT_EQ(Profile::WheelSpins(), 0);
}

// The price leaves the balance at the tap, but the ability starts only later. Leaving the game in
// between must give the coins back and cancel the start, while the second half shows the same
// purchase going through.
TEST_F(EndedGameScenario, BonusTimeBoughtJustBeforeLeavingTheGameIsNotCharged) {
  WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
  // With no free uses left, the tap has to pay with coins.
  Player(100, "\"bonusTimeLocked\": false, \"bonusTimeFreeUses\": 0");
  Launch(Ads(engine::AdBehaviour::None));
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  engine::LogCapture log;
  ASSERT_TRUE(Tap("buttonBonusTime"));
  // Proves that the purchase happened; otherwise the full balance below would say nothing about a
  // refund.
  ASSERT_LT(Coins::Value(), 100);
  PauseAnd("mainButton");
  ASSERT_TRUE(RunUntil([this] { return Shown("MainPanel") && !Transitioning(); }, 600));
  // As long as the wait that lets the ability run in the second half, so a start that was not
  // cancelled would show itself in the menu.
  RunSeconds(3.0f);
  EXPECT_EQ(Coins::Value(), 100);
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 0);
  EXPECT_EQ(CountEvents("use_bonus_time"), 0);
  EXPECT_FALSE(log.Contains("Trying to activate unprepared bonus timer ability"));

  // Bought in a game that goes on, it is charged, logged and runs.
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Tap("buttonBonusTime"));
  RunSeconds(3.0f);
  EXPECT_LT(Coins::Value(), 100);
  // The event file covers both games of this launch, so 1 also confirms that the abandoned
  // purchase was never logged.
  EXPECT_EQ(CountEvents("use_bonus_time"), 1);
  EXPECT_GT(Mode()->abilityController->BonusTime().CurrentTime01(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Remote values

class AdBreakIntervalText : public EndedGameScenario, public ::testing::WithParamInterface<const char*> {};

// The parameter is pasted into the file as raw JSON, so one case is the string "abc" and the other
// the boolean true.
TEST_P(AdBreakIntervalText, ThatIsNotANumberTurnsAdBreaksOff) {
  Player(100);
  WriteFile("remote_config.json", std::string("{\"AD_BREAK_INTERVAL\": ") + GetParam() + "}");
  Launch();
  ASSERT_TRUE(StartUp());
  // An advertisement is ready before play starts, so a missing break below comes from the interval
  // and not from a lack of ads.
  ASSERT_TRUE(RunUntil([] { return AdManager::Instance().GetCanShowAndIsLoaded("BLOCKS_MERGE"); }));
  ASSERT_TRUE(PlayAndWait());
  // The opening advertisement leaves the game waiting for a touch. That has to be cleared first,
  // or the checks in the loop would take it for an ad break.
  ASSERT_TRUE(PastTheOpeningAd());
  EXPECT_EQ(GetMain().AdBreakCounter(), 0);
  // A new game begins at turn 1, so the first forced turn is 2.
  for (int turn = 2; turn <= 4; ++turn) {
    Turns()->ForceNextTurn();
    EXPECT_FALSE(GetMain().IsWaitingForClick()) << turn;
  }
}

// No naming function is given, so the two tests are called by their index, 0 and 1.
INSTANTIATE_TEST_SUITE_P(NotANumber, AdBreakIntervalText, ::testing::Values("\"abc\"", "true"));

}  // namespace game::gametest
