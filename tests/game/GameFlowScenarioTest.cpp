// Later launches: the menu's level choice and prices, Play, the saved game, saving, unlocks by
// turn, today's best, ad breaks, and what the player's files hold afterwards.
#include <algorithm>
#include <fstream>

#include "GameFixture.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/scene/Input.h"
#include "platform/scene/TextLabel.h"
#include "services/AdManager.h"
#include "ui/game/GameScreens.h"
#include "ui/menu/MainPanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

// Runs the game from the menu over one or more launches and compares the board, the mode's
// settings and the player's files. ReturningPlayer writes a profile with the tutorial done, Launch
// and StartUp bring up the menu, and PlayAndWait starts or continues a game. Turns are then moved
// on directly through the turn controller where the waiting itself is not under test. Files and
// the clock have to be set before the Launch that reads them, and Close comes before a file is
// changed by hand. The analytics file stays in the folder between launches, so event counts cover
// a whole test.
class GameFlowScenario : public GameFixture {
 protected:
  // A player who has done the tutorial, with some coins.
  void ReturningPlayer(int coins = 100, const std::string& more = "") {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": " + std::to_string(coins) +
                                       (more.empty() ? "" : ", " + more) + "}");
  }
  // Pushes rows until the turn counter reads `id` (each push saves and starts the next turn).
  void PlayToTurn(int id) {
    while (Turns()->CurrentTurn()->id < id) Turns()->ForceNextTurn();
  }
  // A missing file gives a null Json, so the caller's own checks decide what that means.
  engine::Json Save() { return ReadJson("table_save.json").value_or(engine::Json()); }
};

TEST_F(GameFlowScenario, SecondLaunchContinuesTheSavedBoardFrozenUntilAChipIsTouched) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
  EXPECT_EQ(Mode()->gameStartSettings.startMode.value_or(""), "easy");
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  // A row push saves the game (the turn it ended), then starts turn 2.
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  engine::Json saved = Save();
  ASSERT_TRUE(saved.value("isValid", false));
  const int savedTurn = saved["currentTurn"].get<int>();
  EXPECT_EQ(savedTurn, 1);
  EXPECT_EQ(saved["mode"].get<std::string>(), "easy");
  std::vector<int> numbers;
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 8; ++y) numbers.push_back(NumberAt(x, y));
  const int score = GetTable().currentTableData->score;
  Close();

  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(Mode()->gameStartSettings.loadLastSave);
  EXPECT_EQ(Mode()->gameStartSettings.startPrice, 0);
  EXPECT_EQ(Mode()->gameStartSettings.startMode.value_or(""), "easy");
  ASSERT_TRUE(PlayAndWait());
  std::vector<int> loaded;
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 8; ++y) loaded.push_back(NumberAt(x, y));
  EXPECT_EQ(loaded, numbers);
  EXPECT_EQ(GetTable().currentTableData->score, score);
  EXPECT_EQ(Turns()->CurrentTurn()->id, savedTurn);
  // Frozen: the mode is not ticked, so neither the play clock nor the turn moves.
  EXPECT_TRUE(GetMain().IsWaitingForClick());
  const float played = Mode()->secondsPlayed;
  RunSeconds(2.0f);
  EXPECT_EQ(Mode()->secondsPlayed, played);
  // Touching a chip lets it run.
  int x = 0;
  while (x < 6 && NumberAt(x, 0) == 0) ++x;
  ASSERT_LT(x, 6);
  Press(static_cast<float>(x), 0);
  Release();
  EXPECT_FALSE(GetMain().IsWaitingForClick());
  RunSeconds(1.0f);
  EXPECT_GT(Mode()->secondsPlayed, played);
  EXPECT_EQ(CountEvents("game_load"), 1);
}

TEST_F(GameFlowScenario, ANewLevelOverTheSavedGameIsPlayedOnlyWhenThePlayerSaysSo) {
  ReturningPlayer();
  WriteSavedBoard({{0, 0, 3}, {1, 0, 4}, {2, 0, 5}}, {.score = 209});
  Launch();
  ASSERT_TRUE(StartUp());
  // One "Continue" on the menu: the play button's.
  EXPECT_EQ(GetMain().Wiring().mainPanel->PlayButtonText(), "Continue");
  EXPECT_EQ(FindActive("button_continue"), nullptr);
  // Another level: the play button plays it, and the selector's entry leads back to the saved game.
  ChooseLevel("easy");
  EXPECT_EQ(GetMain().Wiring().mainPanel->PlayButtonText(), "Play");
  ASSERT_NE(FindActive("button_continue"), nullptr);

  // Play asks first, with what would be lost; Back keeps the saved game as it was.
  PressPlay();
  ASSERT_TRUE(RunUntil([this] { return FindActive("QuitConfirmationPanel") != nullptr; }, 60));
  RunSeconds(0.5f);
  QuitConfirmationPanel* quit = app->Screens()->quitConfirmation;
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*quit, "labelGameplayDescription")->Text(),
            "This game ends here, score 209:");
  EXPECT_EQ(quit->GetLabelButtonConfirm()->Text(), "New game");
  ASSERT_TRUE(Tap("declineButton"));
  RunSeconds(3.5f);
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  EXPECT_EQ(FindActive("QuitConfirmationPanel"), nullptr);
  EXPECT_TRUE(Save().value("isValid", false));
  EXPECT_EQ(Save()["data"]["score"].get<int>(), 209);

  // Back to the saved game through the selector: one "Continue" again, and it plays the save.
  ASSERT_TRUE(Tap("button_continue"));
  EXPECT_EQ(FindActive("button_continue"), nullptr);
  EXPECT_EQ(GetMain().Wiring().mainPanel->PlayButtonText(), "Continue");
  ChooseLevel("easy");

  // Asked again and confirmed: a new game takes the save's place.
  PressPlay();
  ASSERT_TRUE(ConfirmDiscard());
  ASSERT_TRUE(RunUntil([this] { return Mode()->isUpdatingGameplay && !Transitioning(); }, 600));
  EXPECT_EQ(GetTable().currentTableData->score, 0);
  EXPECT_FALSE(Save().value("isValid", false) && Save()["data"]["score"].get<int>() == 209)
      << "the old game is still offered";
}

TEST_F(GameFlowScenario, TheMenuTakesATapAsItShowsThroughTheLiftingCover) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  // The box and the video button are up with the board (the video loaded during start-up).
  EXPECT_NE(FindActive("RewardVideoPanel"), nullptr);
  EXPECT_NE(FindActive("GainedRewardPanel"), nullptr);
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  ASSERT_TRUE(WaitForAds());
  ASSERT_TRUE(Tap("mainButton"));
  ASSERT_TRUE(ConfirmDiscard());
  // The cover closes (1 s), holds (1 s) and lifts (1 s): half-way up, the menu is there to see.
  RunSeconds(2.5f);
  ASSERT_TRUE(Transitioning());
  ASSERT_TRUE(Tap("button_infinity"));
  EXPECT_EQ(Mode()->gameStartSettings.startMode.value_or(""), "infinity");
}

TEST_F(GameFlowScenario, PlayPressedTwiceStartsOneGameAndChargesOnce) {
  ReturningPlayer(100);
  Launch();
  ASSERT_TRUE(StartUp());
  ChooseLevel("medium");
  EXPECT_EQ(Mode()->gameStartSettings.startPrice, 20);
  // Each press runs three frames, so the second comes while the first is still fading to the game.
  // If the button is no longer active, PressPlay calls the mode's own handler, so the mode has to
  // refuse it as well.
  PressPlay();
  PressPlay();
  ASSERT_TRUE(RunUntil([this] { return Mode()->isUpdatingGameplay && !Transitioning(); }, 600));
  // A third press with the game already up. A further start would show as another "game_start" and
  // another charge.
  PressPlay();
  RunSeconds(3.5f);
  // 100 less the price of 20. A second charge would leave 60.
  EXPECT_EQ(Coins::Value(), 80);
  EXPECT_EQ(CountEvents("game_start"), 1);
  EXPECT_EQ(ReadJson("profile_save.json").value()["coins"].get<int>(), 80);
}

TEST_F(GameFlowScenario, HardOpensWithFourRowsAndARestartChargesAgain) {
  ReturningPlayer(100);
  WriteFile("remote_config.json", "{\"cost_of_hard_mode\": 40}");
  Launch();
  ASSERT_TRUE(StartUp());
  ChooseLevel("hard");
  ASSERT_TRUE(PlayAndWait());
  // The price of 40 comes from the remote file: 100 becomes 60 here, and the restart below takes
  // it to 20.
  EXPECT_EQ(Coins::Value(), 60);
  EXPECT_EQ(Mode()->gameStartSettings.difficulty, Difficulty::Hard);
  EXPECT_EQ(GetTable().currentTableData->averageNumber, 15);
  // Rows 0 to 3 are full in all six columns and rows 4 to 7 are empty, which makes the 24 chips
  // counted after the restart.
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 4; ++y) EXPECT_NE(GetTable().Grid()(x, y, Table::CHIP_INDEX), nullptr) << x << "," << y;
    for (int y = 4; y < 8; ++y) EXPECT_EQ(GetTable().Grid()(x, y, Table::CHIP_INDEX), nullptr) << x << "," << y;
  }
  ASSERT_TRUE(Settle());
  Mode()->Restart();
  // The second charge serves as the sign that the restart has gone through.
  ASSERT_TRUE(RunUntil([] { return Coins::Value() == 20; }, 300));
  ASSERT_TRUE(Settle());
  // 24 again and not 48, so the old board was cleared before the new one was filled.
  EXPECT_EQ(ChipCount(), 24);
  // A restart is no game started from the menu: no state hook, no second "game_start" hook reset.
  EXPECT_EQ(CountEvents("game_start"), 2);
}

// A continued game costs nothing, but a restart of it starts a new game of the saved level: it
// pays that level's price as a restart of a game started with Play does, or is refused.
class ContinuedGameRestart : public GameFlowScenario {
 protected:
  // A saved medium game continued from the menu, then Restart on its pause screen, confirmed.
  void ContinueMediumAndRestart(int coins) {
    ReturningPlayer(coins);
    engine::Json saved = SavedGame({{0, 0, 3}, {1, 0, 4}, {2, 0, 5}});
    saved["mode"] = "medium";
    saved["data"]["mode"] = "medium";
    saved["data"]["averageNumber"] = 10;
    WriteFile("table_save.json", saved.dump(2));
    Launch();
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(PlayAndWait());
    EXPECT_EQ(Coins::Value(), coins) << "continuing is free";
    EXPECT_EQ(GetTable().currentTableData->mode.value_or(""), "medium");
    GetMain().WaitForInput(false);
    ASSERT_TRUE(Tap("buttonPause"));
    RunSeconds(0.5f);
    ASSERT_TRUE(WaitForAds());
    ASSERT_TRUE(Tap("restartButton"));
    ASSERT_TRUE(ConfirmDiscard());
    RunSeconds(3.0f);
  }
};

TEST_F(ContinuedGameRestart, PaysTheSavedLevelsPriceAndStartsThatLevel) {
  ContinueMediumAndRestart(100);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Coins::Value(), 80);
  EXPECT_EQ(ReadJson("profile_save.json").value_or(engine::Json()).value("coins", -1), 80);
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
  EXPECT_EQ(GetTable().currentTableData->mode.value_or(""), "medium");
  EXPECT_EQ(GetTable().currentTableData->averageNumber, 10);
  EXPECT_EQ(Mode()->gameStartSettings.difficulty, Difficulty::Medium);
  EXPECT_EQ(Turns()->CurrentTurn()->id, 1);
}

TEST_F(ContinuedGameRestart, IsRefusedAsAPlayIsWhenTheBalanceIsShort) {
  engine::LogCapture log;
  ContinueMediumAndRestart(10);
  EXPECT_EQ(Coins::Value(), 10);
  EXPECT_EQ(ReadJson("profile_save.json").value_or(engine::Json()).value("coins", -1), 10);
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  EXPECT_NE(FindActive("MainPanel"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring("Not enough coins for the medium level: it costs 20, the balance is 10"));
}

TEST_F(GameFlowScenario, AbilitiesUnlockAtTurnsSixThirteenAndTwentyOneOnePerTurn) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  // Each ability is checked on the turn before its unlock and on the turn itself, so an unlock
  // that comes a turn early or late fails.
  PlayToTurn(5);
  EXPECT_TRUE(Profile::BonusTimeLocked());
  PlayToTurn(6);
  EXPECT_FALSE(Profile::BonusTimeLocked());
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 2);
  PlayToTurn(12);
  EXPECT_TRUE(Profile::ScissorsLocked());
  PlayToTurn(13);
  EXPECT_FALSE(Profile::ScissorsLocked());
  PlayToTurn(20);
  EXPECT_TRUE(Profile::BombLocked());
  PlayToTurn(21);
  EXPECT_FALSE(Profile::BombLocked());
  // Read while the game is still running: the unlocks are in the file without waiting for a close.
  engine::Json profile = ReadJson("profile_save.json").value();
  EXPECT_FALSE(profile["bonusTimeLocked"].get<bool>());
  EXPECT_FALSE(profile["scissorsLocked"].get<bool>());
  EXPECT_FALSE(profile["bombLocked"].get<bool>());
  EXPECT_EQ(profile["bombUseCount"].get<int>(), 2);
}

TEST_F(GameFlowScenario, AGameLoadedAtTurnTwentyOneUnlocksOneAbilityPerTurn) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  // A real row push makes the record, so everything in it but the turn comes from the game itself.
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  Close();
  // The player's save, as if they had played on to turn 21 in an older version.
  engine::Json saved = Save();
  saved["currentTurn"] = 21;
  WriteFile("table_save.json", saved.dump(2));
  // Written after Close, so the first run cannot overwrite it. The fresh profile leaves out
  // everything that run had stored.
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
  ASSERT_TRUE(PlayAndWait());
  // Turn 21 meets all three conditions at once, yet only the first ability opens. The next two
  // turns, 22 and 23, open scissors and then the bomb.
  EXPECT_FALSE(Profile::BonusTimeLocked());
  EXPECT_TRUE(Profile::ScissorsLocked());
  EXPECT_TRUE(Profile::BombLocked());
  Turns()->ForceNextTurn();
  EXPECT_FALSE(Profile::ScissorsLocked());
  EXPECT_TRUE(Profile::BombLocked());
  Turns()->ForceNextTurn();
  EXPECT_FALSE(Profile::BombLocked());
}

TEST_F(GameFlowScenario, SettledMovesSaveOnlyWhenTheBoardChanged) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(FileExists("table_save.json"));
  const std::string before = Save().dump();

  // A settling with nothing to merge and nothing to fall: the file stays as it was.
  GetTable().isDirty = false;
  GetTable().RecursiveCheckFinish.Invoke(&GetTable());
  EXPECT_EQ(Save().dump(), before);
  // One that changed the board writes it.
  GetTable().currentTableData->score += 5;
  GetTable().isDirty = true;
  GetTable().RecursiveCheckFinish.Invoke(&GetTable());
  EXPECT_EQ(Save()["data"]["score"].get<int>(), GetTable().currentTableData->score);
}

// A fast player touches the next chip right after a merge and holds it: the merge's save is on
// disk as soon as the merge has settled, not at the next settle or the turn's end.
TEST_F(GameFlowScenario, AMergeIsSavedWhenItSettlesWhileTheNextTouchIsHeld) {
  ReturningPlayer();
  WriteSavedBoard({{0, 0, 2}, {1, 0, 2}, {2, 0, 4}, {3, 0, 4}, {4, 0, 6}, {5, 0, 6}});
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(PastTheOpeningAd());
  ASSERT_TRUE(Settle());
  struct Case {
    int left;  // the pair (left, 0) + (left + 1, 0), which makes `made` at (left + 1, 0)
    int made;
    int delay;  // frames from the release to the next touch
  };
  for (const Case& c : {Case{0, 3, 0}, Case{2, 5, 12}, Case{4, 7, 30}}) {
    SCOPED_TRACE("the next touch " + std::to_string(c.delay) + " frames after the release");
    const int scoreBefore = GetTable().currentTableData->score;
    Drag({{static_cast<float>(c.left), 0.0f}, {static_cast<float>(c.left + 1), 0.0f}});
    Frame(c.delay);
    Press(static_cast<float>(c.left + 1), 0.0f);  // the chip just made, held
    ASSERT_TRUE(RunUntil([this] { return !GetTable().RecursiveDropdownActive(); }, 600));
    Frame(2);
    WaitForWrites();
    const engine::Json saved = Save();
    EXPECT_GT(saved["data"]["score"].get<int>(), scoreBefore) << "the merge's score is not saved yet";
    bool made = false;
    for (const auto& chip : saved["chips"]) {
      // (in its column: the turn's last move may push a row up under it)
      made |= chip["gridIndex"]["x"] == c.left + 1 &&
              chip["payload"].get<std::string>() == "{\"number\":" + std::to_string(c.made) + "}";
    }
    EXPECT_TRUE(made) << saved["chips"].dump();
    Release();
    ASSERT_TRUE(Settle());
  }
}

// A move that merges nothing still changes the board: the chip moved to an empty cell is where
// the player put it when the game is continued after a close.
TEST_F(GameFlowScenario, AChipMovedToAnEmptyCellIsThereWhenTheGameIsContinued) {
  ReturningPlayer();
  // A bottom row 1..6 and a 7 on the 1: the 7 can go right, onto the 2, and nothing falls.
  engine::Json chips = engine::Json::array();
  const auto add = [&chips](int x, int y, int number) {
    chips.push_back({{"id", static_cast<int>(chips.size()) + 1},
                     {"gridIndex", {{"x", x}, {"y", y}}},
                     {"chipType", "number"},
                     {"payload", "{\"number\":" + std::to_string(number) + "}"}});
  };
  for (int x = 0; x < 6; ++x) add(x, 0, x + 1);
  add(0, 1, 7);
  const engine::Json save = {{"isValid", true},
                             {"mode", "easy"},
                             {"configId", "default"},
                             {"currentTurn", 3},
                             {"difficulty", 0},
                             {"data",
                              {{"availableStars", 0},
                               {"averageNumber", 5},
                               {"canShowTodaysBestScore", false},
                               {"earnedCoins", 0},
                               {"gainedNewHighScore", false},
                               {"gainRewardProgress", 0.0},
                               {"mode", "easy"},
                               {"reached15AtLeastOnce", false},
                               {"score", 40},
                               {"seasonalEventId", "none"},
                               {"starCompleteValue", 0.0},
                               {"targetMilestoneIndex", 0},
                               {"times20reached", 0},
                               {"uniqueNumberMerged", engine::Json::array()}}},
                             {"chipIdCounter", static_cast<int>(chips.size())},
                             {"chips", chips},
                             {"groups", engine::Json::array()},
                             {"secondsPlayed", 30.0}};
  WriteFile("table_save.json", save.dump(2));
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(Mode()->gameStartSettings.loadLastSave);
  ASSERT_TRUE(PlayAndWait());
  ASSERT_EQ(NumberAt(0, 1), 7);

  std::vector<bool> dirtyAtFinish;
  GetTable().RecursiveCheckFinish.Add([&](Table* t) { dirtyAtFinish.push_back(t->isDirty); }, this);
  Drag({{0.0f, 1.0f}, {1.0f, 1.0f}});
  ASSERT_TRUE(Settle());
  GetTable().RecursiveCheckFinish.RemoveAll(this);
  ASSERT_EQ(NumberAt(1, 1), 7);
  ASSERT_EQ(NumberAt(0, 1), 0);
  ASSERT_FALSE(dirtyAtFinish.empty());
  ASSERT_EQ(std::count(dirtyAtFinish.begin(), dirtyAtFinish.end(), true), 0) << "nothing merged or fell";
  Close();

  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  EXPECT_EQ(NumberAt(1, 1), 7);
  EXPECT_EQ(NumberAt(0, 1), 0);
}

TEST_F(GameFlowScenario, TodaysBestFreezesOncePerGame) {
  ReturningPlayer(100, "\"bestScore\": 300, \"bestScoreDate\": \"2026-06-01T00:00:00\"");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(PastTheOpeningAd());
  Table& table = GetTable();
  table.OnScoreUpdate(TableScoreUpdateData(0, 300));
  EXPECT_FALSE(GetMain().IsWaitingForClick());
  EXPECT_EQ(Profile::BestScore(), 300);
  table.OnScoreUpdate(TableScoreUpdateData(300, 301));
  EXPECT_TRUE(GetMain().IsWaitingForClick());
  EXPECT_EQ(Profile::BestScore(), 301);
  EXPECT_FALSE(table.currentTableData->canShowTodaysBestScore);
  GetMain().WaitForInput(false);
  table.OnScoreUpdate(TableScoreUpdateData(301, 400));
  EXPECT_FALSE(GetMain().IsWaitingForClick());
  EXPECT_EQ(ReadJson("profile_save.json").value()["bestScore"].get<int>(), 400);
  EXPECT_EQ(ReadJson("profile_save.json").value()["highScore"].get<int>(), 400);
  EXPECT_TRUE(table.currentTableData->gainedNewHighScore);
}

TEST_F(GameFlowScenario, AdBreaksComeEveryIntervalTurnsOfAGameFromTheMenu) {
  ReturningPlayer();
  WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 3}");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(RunUntil([] { return AdManager::Instance().GetCanShowAndIsLoaded("BLOCKS_MERGE"); }));
  EXPECT_EQ(GetMain().AdBreakCounter(), -1);
  ASSERT_TRUE(PlayAndWait());
  EXPECT_EQ(GetMain().AdBreakCounter(), 3);
  std::vector<int> breaks;
  for (int turn = 2; turn <= 10; ++turn) {
    ASSERT_TRUE(RunUntil([] { return AdManager::Instance().GetCanShowAndIsLoaded("BLOCKS_MERGE"); }));
    GetMain().WaitForInput(false);
    Turns()->ForceNextTurn();
    if (!GetMain().IsWaitingForClick()) continue;
    breaks.push_back(turn);
    // Let the ad break (and its ad) play out before the next turn.
    RunSeconds(3.0f);
    RunUntil(
        [] { return !AdManager::Instance().GetIsDisplayingFullScreenAd() && AdManager::Instance().activeAds.empty(); });
  }
  EXPECT_EQ(breaks, (std::vector<int>{4, 7, 10}));
}

TEST_F(GameFlowScenario, NoAdBreakWithAdsSwitchedOffOrAZeroInterval) {
  ReturningPlayer();
  WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(PastTheOpeningAd());
  for (int turn = 2; turn <= 6; ++turn) {
    Turns()->ForceNextTurn();
    EXPECT_FALSE(GetMain().IsWaitingForClick()) << turn;
  }
}

TEST_F(GameFlowScenario, OldSettingsMoveIntoTheProfileAndSkipTheTutorial) {
  {
    // An engine context without the application writes the old settings. The block ends its life
    // before Launch opens the same folder.
    engine::EngineOptions options;
    options.dataDir = data.Path().string();
    engine::EngineContext old(std::move(options));
    old.Settings().SetInt("coins", 250);
    old.Settings().SetInt("best_score", 1200);
    old.Settings().SetInt("tutorial_complete", 1);
  }
  Launch();
  ASSERT_TRUE(StartUp());
  // The old tutorial_complete value alone is enough to go to the menu without the tutorial
  // starting.
  EXPECT_FALSE(app->Tutorial().IsRunning());
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  engine::Json profile = ReadJson("profile_save.json").value();
  EXPECT_EQ(profile["coins"].get<int>(), 250);
  EXPECT_EQ(profile["highScore"].get<int>(), 1200);
  EXPECT_TRUE(profile["tutorialComplete"].get<bool>());
  EXPECT_EQ(profile["appLaunchCount"].get<int>(), 1);
  // The old keys are removed once moved, so a later launch finds nothing to copy over newer
  // profile values.
  EXPECT_FALSE(context->Settings().HasKey("coins"));
  EXPECT_FALSE(context->Settings().HasKey("best_score"));
  EXPECT_FALSE(context->Settings().HasKey("tutorial_complete"));
}

TEST_F(GameFlowScenario, EachRetentionCheckpointIsReportedOnce) {
  ReturningPlayer();
  // The first launch only notes day 0; the second one of that day reports it, a third does not.
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(CountEvents("Retention_D0"), 0);
  Close();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(CountEvents("Retention_D0"), 1);
  Close();
  Launch();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(CountEvents("Retention_D0"), 1);
  Close();
  // The clock is handed to the engine inside Launch, so a new time takes effect only from the next
  // launch.
  clockUtc = engine::DateTime::ParseIso("2026-06-02T13:00:00Z");
  Launch();
  ASSERT_TRUE(StartUp());
  Close();
  clockUtc = engine::DateTime::ParseIso("2026-06-02T20:00:00Z");
  Launch();
  ASSERT_TRUE(StartUp());
  // Two launches were made on this day, at different hours, and together they give one event.
  EXPECT_EQ(CountEvents("Retention_D1"), 1);
  Close();
  clockUtc = engine::DateTime::ParseIso("2026-06-04T13:00:00Z");
  Launch();
  ASSERT_TRUE(StartUp());
  // Day 2 had no launch. Day 3 is still reported, so a skipped day does not hold up the later
  // ones.
  EXPECT_EQ(CountEvents("Retention_D3"), 1);
  engine::Json retention = ReadJson("retention.json").value();
  EXPECT_EQ(retention["firstLaunchDate"].get<std::string>().substr(0, 10), "2026-06-01");
  // Day 0 stands twice, once noted by the first launch and once by the second, which reported it.
  // The third launch of that day added nothing.
  EXPECT_EQ(retention["recordedRetentionDays"], engine::Json::parse("[0, 0, 1, 3]"));
  // The analytics task enables push tokens only from the second launch on.
  EXPECT_GE(ReadJson("profile_save.json").value()["appLaunchCount"].get<int>(), 5);
}

TEST_F(GameFlowScenario, TheRemasterShellReplacesTheDefaultModeAndOnlyCounts) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PastTheOpeningAd());
  EXPECT_GT(ChipCount(), 0);
  BaseModeController* remaster = GetMain().ActivateMode("remaster");
  EXPECT_EQ(remaster->ModeId(), "remaster");
  EXPECT_EQ(ChipCount(), 0);
  EXPECT_EQ(GetTable().GridElementProcessor(), nullptr);
  RunSeconds(60.5f);
  EXPECT_EQ(remaster->GetMinutes(), 1);
  EXPECT_THROW(GetMain().ActivateMode("arcade"), engine::NotImplementedError);
}

TEST_F(GameFlowScenario, AnAdvertisingServiceThatNeverAnswersDoesNotHoldUpStartUp) {
  ReturningPlayer();
  engine::LocalServicesOptions services = FastServices();
  // An hour, far longer than the test runs, so the service in effect never gets ready.
  services.ads.initDelaySeconds = 3600.0;
  Launch(services);
  // Five seconds of frames, then the game goes on without the advertising service.
  RunSeconds(4.5f);
  // Just before the five seconds are over the start still waits, which shows that the limit is
  // what ends the wait and not a start that skips it.
  EXPECT_FALSE(GetMain().IsGameBuilt());
  ASSERT_TRUE(StartUp());
  // The service is named as the only task that ran out of time, so the others finished normally.
  EXPECT_EQ(GetMain().TimedOutTasks(), (std::vector<std::string>{"advertising"}));
  EXPECT_NE(FindActive("MainPanel"), nullptr);
  ASSERT_TRUE(PlayAndWait());
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
}

TEST_F(GameFlowScenario, AnUnknownLevelIsRefused) {
  ReturningPlayer();
  Launch();
  ASSERT_TRUE(StartUp());
  try {
    // Asks the mode directly, as the menu has no button for this level. The try block is used so
    // that the text of the error can be compared too.
    Mode()->SelectMode("expert");
    // Reached only when nothing was thrown, so an accepted level fails the test.
    FAIL() << "no error";
  } catch (const engine::NotImplementedError& error) {
    EXPECT_STREQ(error.what(), "unexpected value 'expert'");
  }
}

}  // namespace game::gametest
