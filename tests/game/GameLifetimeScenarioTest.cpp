// A game's end takes everything of it along: the flights, waits and handlers it started stop, the
// tutorial ends with its game, and the next game starts clean whatever was in the air.
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "flow/TutorialPanel.h"
#include "persistence/Profile.h"
#include "support/BoardInvariants.h"
#include "support/ControllerPools.h"

namespace game::gametest {

namespace {

engine::LocalServicesOptions NoAds() {
  engine::LocalServicesOptions services = FastServices();
  services.ads.behaviour = engine::AdBehaviour::None;
  return services;
}

}  // namespace

class GameLifetimeScenario : public GameFixture {
 protected:
  void Player(const std::string& more = "") {
    WriteFile("profile_save.json",
              "{\"tutorialComplete\": true" + (more.empty() ? ", \"coins\": 0" : ", " + more) + "}");
  }
  void ContinueSavedGame(const engine::Json& save, engine::LocalServicesOptions services = NoAds(),
                         const std::string& player = "") {
    WriteFile("table_save.json", save.dump(2));
    Player(player);
    Launch(services);
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
  }
  // Pause, then the pause screen's button (its show animation over first).
  void PauseAnd(const char* button) {
    ASSERT_TRUE(Tap("buttonPause"));
    RunSeconds(0.3f);
    ASSERT_TRUE(Tap(button));
    if (std::string(button) != "closeButton") {
      ASSERT_TRUE(ConfirmDiscard());
    }
  }
  ::testing::AssertionResult BoardHolds() {
    testing::ControllerPools pools(*Mode()->gameplayController);
    return testing::BoardInvariantsHold(GetTable(), &pools);
  }
  // Objects on the interface layer that are chips (a chip in flight sits there).
  int ChipsOnTheInterfaceLayer() {
    int count = 0;
    std::function<void(engine::SceneObject*)> walk = [&](engine::SceneObject* o) {
      if (!o->ActiveInHierarchy()) return;
      if (o->GetComponent<Chip>() != nullptr && o->Layer() == engine::RenderLayer::UI) ++count;
      for (engine::SceneObject* c : o->Children()) walk(c);
    };
    for (engine::SceneObject* root : context->GetScene().Roots()) walk(root);
    return count;
  }
  // The new game is up and in play: a fresh board with nothing of the old one on or over it.
  void ExpectFreshGameInPlay(int turnAtLeast = 1) {
    EXPECT_TRUE(Mode()->GameRunning());
    EXPECT_TRUE(Mode()->isUpdatingGameplay);
    EXPECT_FALSE(Turns()->IsBlocked()) << Turns()->BlockerCount() << " holds on the new game's clock";
    EXPECT_GE(Turns()->CurrentTurn()->id, turnAtLeast);
    EXPECT_EQ(GetTable().currentTableData->times20reached, 0);
    EXPECT_EQ(ChipsOnTheInterfaceLayer(), 0);
    EXPECT_TRUE(BoardHolds());
  }
};

// ---------------------------------------------------------------------------------------------
// Flights and waits of an ended game

TEST_F(GameLifetimeScenario, AGoalChipInFlightStopsWithItsGameOnARestart) {
  // The second goal of the game: two 19s make a 20 that flies to the counter for 1.5 s.
  ContinueSavedGame(SavedGame({{0, 0, 19}, {1, 0, 19}, {2, 0, 3}, {3, 0, 5}}, {.goalsReached = 1, .reached15 = true}));
  Drag({{0, 0}, {1, 0}});
  ASSERT_TRUE(RunUntil([this] { return ChipsOnTheInterfaceLayer() == 1; }, 120)) << "no goal chip in flight";
  // Restart at once: the new game is up before the old chip would land.
  ASSERT_TRUE(Tap("buttonPause"));
  ASSERT_TRUE(Tap("restartButton"));
  ASSERT_TRUE(ConfirmDiscard());

  // Past the flight's landing and the clear of the old board.
  RunSeconds(3.0f);
  ASSERT_TRUE(Settle());
  ExpectFreshGameInPlay();
  // The new game's board lives on: its chips merge and it settles as any other.
  Turns()->TimeoutTurn();
  RunSeconds(1.5f);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(BoardHolds());
  EXPECT_FALSE(Turns()->IsBlocked());
}

TEST_F(GameLifetimeScenario, AContinueEndedFromThePauseScreenDuringItsBlastLeavesTheNextGamePlayable) {
  // A column to the top: the next row push loses the game, and the coins pay for a continue.
  std::vector<SavedChip> chips;
  for (int y = 0; y < 8; ++y) chips.push_back({0, y, y + 1});
  ContinueSavedGame(SavedGame(chips, {.reached15 = true}), NoAds(), "\"coins\": 1000");
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return FindActive("payCoinsButton") != nullptr; }, 600)) << "no continue offer";
  RunSeconds(0.5f);
  ASSERT_TRUE(Tap("payCoinsButton"));
  // The bottom rows shake before they burst; the player leaves for the menu meanwhile.
  ASSERT_TRUE(RunUntil([this] { return FindActive("ContinueGamePanel") == nullptr; }, 120));
  ASSERT_TRUE(Tap("buttonPause"));
  ASSERT_TRUE(Tap("mainButton"));
  ASSERT_TRUE(ConfirmDiscard());
  ASSERT_TRUE(RunUntil([this] { return FindActive("MainPanel") != nullptr && !Transitioning(); }, 600));
  RunSeconds(2.0f);
  EXPECT_FALSE(Mode()->isUpdatingGameplay) << "the ended game resumed behind the menu";
  EXPECT_FALSE(Mode()->GameRunning());

  // Play starts a new game that runs.
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  ExpectFreshGameInPlay();
  const float spent = Turns()->CurrentTurn()->timeCurrent;
  RunSeconds(1.0f);
  EXPECT_GT(Turns()->CurrentTurn()->timeCurrent, spent) << "the new game's clock stands still";
}

// ---------------------------------------------------------------------------------------------
// The tutorial lives and dies with its game

class TutorialLifetimeScenario : public GameLifetimeScenario {
 protected:
  void ExpectPreparedBoard() {
    const std::vector<SavedChip> layout = {{0, 0, 2}, {1, 0, 5}, {2, 0, 2}, {4, 0, 6}, {5, 0, 3}, {5, 1, 4}};
    for (const SavedChip& c : layout) EXPECT_EQ(NumberAt(c.x, c.y), c.number) << "at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(ChipCount(), 6);
  }
  bool TutorialOnScreen() {
    return FindActive("TutorialHand") != nullptr || FindActive("TableHighlightPanel") != nullptr ||
           (app->GetTutorialPanel() != nullptr && app->GetTutorialPanel()->Object()->ActiveInHierarchy());
  }
};

TEST_F(TutorialLifetimeScenario, RestartPlaysTheTutorialAgainOnItsOwnBoard) {
  Launch(NoAds());
  ASSERT_TRUE(StartUp());
  TutorialController& tutorial = app->Tutorial();
  Drag({{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}});
  ASSERT_TRUE(Settle());
  ASSERT_EQ(tutorial.StepIndex(), 1);

  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.3f);
  // The tutorial's game holds nothing to lose: no question.
  ASSERT_TRUE(Tap("restartButton"));
  EXPECT_EQ(FindActive("QuitConfirmationPanel"), nullptr);
  ASSERT_TRUE(RunUntil([this] { return Mode()->GameRunning() && ChipCount() == 6; }, 300));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(tutorial.IsRunning());
  EXPECT_EQ(tutorial.StepIndex(), 0);
  ExpectPreparedBoard();
  EXPECT_TRUE(Turns()->IsBlocked());
  EXPECT_NE(FindActive("TutorialHand"), nullptr);

  // The steps go one a move, as the first time (no handler of the first run is left to count).
  Drag({{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(tutorial.StepIndex(), 1);
  EXPECT_EQ(NumberAt(2, 0), 3);
  Drag({{5, 1}, {4, 1}, {3, 1}, {3, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(tutorial.StepIndex(), 2);
  EXPECT_EQ(NumberAt(3, 0), 4);
  EXPECT_EQ(NumberAt(5, 1), 0);
  Drag({{5, 0}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {2, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(tutorial.StepIndex(), 3);
  EXPECT_EQ(NumberAt(2, 0), 4);
  EXPECT_TRUE(BoardHolds());
}

TEST_F(TutorialLifetimeScenario, TheMenuEndsTheTutorialAndTheNextGameIsAPlainOne) {
  Launch(NoAds());
  ASSERT_TRUE(StartUp());
  TutorialController& tutorial = app->Tutorial();
  ASSERT_TRUE(tutorial.IsRunning());
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.3f);
  ASSERT_TRUE(Tap("mainButton"));
  EXPECT_EQ(FindActive("QuitConfirmationPanel"), nullptr);
  ASSERT_TRUE(RunUntil([this] { return FindActive("MainPanel") != nullptr && !Transitioning(); }, 600));
  EXPECT_FALSE(tutorial.IsRunning());
  EXPECT_FALSE(TutorialOnScreen());
  EXPECT_FALSE(ReadJson("profile_save.json").value()["tutorialComplete"].get<bool>());

  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(tutorial.IsRunning());
  EXPECT_FALSE(TutorialOnScreen());
  ExpectFreshGameInPlay();
  EXPECT_TRUE(GetTable().enableDropdownOnXOffset);
  // Rows push and settle with no step of the old tutorial counting or putting chips back.
  for (int push = 0; push < 2; ++push) {
    Turns()->TimeoutTurn();
    RunSeconds(1.5f);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(BoardHolds());
  }
  EXPECT_EQ(tutorial.StepIndex(), 0);
  EXPECT_FALSE(TutorialOnScreen());
}

}  // namespace game::gametest
