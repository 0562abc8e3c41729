// Inside a running game: the back key, pause and its three ways out, a lost game, the goal and
// milestone celebrations, and the developer panel's configuration.
#include <fstream>

#include "GameFixture.h"
#include "board/Unique.h"
#include "flow/DefaultMergeResultProcessor.h"
#include "flow/GameOverController.h"
#include "flow/InGameRewards.h"
#include "flow/MilestoneMergeResultProcessor.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Input.h"
#include "platform/scene/TextLabel.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"
#include "ui/ClaimRewardPanel.h"
#include "ui/CongratulationsPanel.h"
#include "ui/GameScreens.h"
#include "ui/MilestoneCongratulationsPanel.h"
#include "ui/QuitConfirmationPanel.h"

namespace game::gametest {

class InGameScenario : public GameFixture {
 protected:
  void StartGame(int coins = 100, const std::string& level = "easy") {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": " + std::to_string(coins) + "}");
    // No ad breaks between these turns (they have a test of their own).
    WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
    Launch();
    ASSERT_TRUE(StartUp());
    ChooseLevel(level);
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
  }
  void ClearBoard() { GetTable().ClearTable(); }
  std::string LabelText(engine::TextLabel* label) { return label != nullptr ? label->Text() : std::string(); }
};

TEST_F(InGameScenario, BackTwiceShowsThenHidesTheQuitQuestionAndTheGameStaysFrozen) {
  StartGame();
  QuitConfirmationPanel* quit = app->Screens()->quitConfirmation;
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(3);
  EXPECT_TRUE(quit->isShowing);
  EXPECT_TRUE(GetMain()._isWaitingForClick);
  EXPECT_EQ(LabelText(quit->_labelButtonConfirm), "Quit");
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(3);
  RunSeconds(0.5f);
  EXPECT_FALSE(quit->isShowing);
  EXPECT_FALSE(quit->Object()->ActiveInHierarchy());
  EXPECT_TRUE(GetMain()._isWaitingForClick);
  EXPECT_FALSE(context->Frames().QuitRequested());
  // Confirming quits.
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(3);
  RunSeconds(0.5f);
  ASSERT_TRUE(Tap("confirmButton"));
  EXPECT_TRUE(context->Frames().QuitRequested());
}

TEST_F(InGameScenario, LosingFocusFreezesUntilAChipIsTouched) {
  StartGame();
  context->Frames().GetInput().QueueFocus(false);
  Frame();
  context->Frames().GetInput().QueueFocus(true);
  Frame();
  EXPECT_TRUE(GetMain()._isWaitingForClick);
  const float played = Mode()->secondsPlayed;
  RunSeconds(1.0f);
  EXPECT_EQ(Mode()->secondsPlayed, played);
  Press(0, 0);
  Release();
  EXPECT_FALSE(GetMain()._isWaitingForClick);
}

TEST_F(InGameScenario, PauseHoldsTheClockAndEndGameGoesBackToTheMenu) {
  StartGame();
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  ASSERT_TRUE(WaitForAds());
  EXPECT_TRUE(Turns()->IsBlocked());
  ASSERT_TRUE(FindActive("PausePanel") != nullptr);
  ASSERT_TRUE(Tap("closeButton"));
  RunSeconds(0.5f);
  EXPECT_FALSE(Turns()->IsBlocked());
  EXPECT_EQ(FindActive("PausePanel"), nullptr);

  // A row push leaves a valid save; ending the game from the pause screen invalidates it.
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  ASSERT_TRUE(WaitForAds());
  ASSERT_TRUE(Tap("mainButton"));
  RunSeconds(3.5f);
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  EXPECT_NE(FindActive("MainPanel"), nullptr);
  EXPECT_EQ(FindActive("Table"), nullptr);
  EXPECT_EQ(ChipCount(), 0);
  EXPECT_FALSE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
}

TEST_F(InGameScenario, RestartFromPauseStartsAFreshGameOfTheSameLevel) {
  StartGame(100, "medium");
  EXPECT_EQ(Coins::Value(), 80);
  const int resetCounter = GetMain().AdBreakCounter();
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  ASSERT_TRUE(WaitForAds());
  ASSERT_TRUE(Tap("restartButton"));
  RunSeconds(2.0f);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Coins::Value(), 60);
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
  EXPECT_EQ(GetTable().currentTableData->mode.value_or(""), "medium");
  EXPECT_EQ(Turns()->CurrentTurn()->id, 1);
  EXPECT_FALSE(Turns()->IsBlocked());
  EXPECT_EQ(GetMain().AdBreakCounter(), resetCounter);
}

TEST_F(InGameScenario, ALostGameDeclinedEndsOnTheMenuWithTheSaveInvalid) {
  StartGame();
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  GetTable().GameOverConditionMet.Invoke(&GetTable());
  GameOverController& over = *Mode()->gameOverController;
  RunSeconds(1.0f);
  EXPECT_TRUE(over.IsOfferOpen());
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  over.OnDecline();
  RunSeconds(3.0f);
  over.OnHomeButtonPress();
  RunSeconds(4.0f);
  EXPECT_NE(FindActive("MainPanel"), nullptr);
  EXPECT_FALSE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
}

TEST_F(InGameScenario, ALostGameContinuedForCoinsClearsTheBottomFiveRowsAndResumes) {
  StartGame(1000);
  ClearBoard();
  // A column of different numbers from the bottom up to row 6, so nothing merges.
  for (int y = 0; y <= 6; ++y) Put(0, y, y + 1);
  ASSERT_EQ(ChipCount(), 7);
  GetTable().GameOverConditionMet.Invoke(&GetTable());
  GameOverController& over = *Mode()->gameOverController;
  RunSeconds(1.0f);
  ASSERT_TRUE(over.IsOfferOpen());
  const int coins = Coins::Value();
  const int cost = GameOverController::ContinueCost();
  over.OnPayCoins();
  EXPECT_EQ(Coins::Value(), coins - cost);
  // The game resumes once the bomb is done.
  ASSERT_TRUE(RunUntil([this] { return Mode()->isUpdatingGameplay; }, 600));
  EXPECT_FALSE(over.IsOfferOpen());
  // Rows 0..4 burst; the two chips above them are all that is left.
  EXPECT_EQ(ChipCount(), 2);
  int survivors = 0;
  GetTable().ForEachGridElement([&survivors](GridElement* e) {
    if (e->IsChip() && e->AsChip()->number >= 6) ++survivors;
  });
  EXPECT_EQ(survivors, 2);
  EXPECT_EQ(Coins::Value(), coins - cost);
  EXPECT_EQ(FindActive("GameOverPanel"), nullptr);
}

TEST_F(InGameScenario, MergingTwoCoinChipsPaysOnTheMergeAndAgainAsTheirCoinsLand) {
  StartGame();
  ClearBoard();
  Chip* left = Put(0, 0, 3);
  Chip* right = Put(1, 0, 3);
  ChipsBank::Instance()->LinkCoin(left, ChipAttachmentType::Coin);
  ChipsBank::Instance()->LinkCoin(right, ChipAttachmentType::Coin);
  const int coins = Coins::Value();
  Drag({{0, 0}, {1, 0}});
  ASSERT_TRUE(RunUntil([coins] { return Coins::Value() > coins; }, 120));
  EXPECT_EQ(Coins::Value(), coins + 2);
  ASSERT_TRUE(Mode()->inGameRewards);
  EXPECT_EQ(Mode()->inGameRewards->FlyingCoinCount(), 2);
  RunSeconds(1.2f);
  EXPECT_EQ(Coins::Value(), coins + 4);
  EXPECT_EQ(Mode()->inGameRewards->FlyingCoinCount(), 0);
}

TEST_F(InGameScenario, TheGameplayScreensRewardVideoButtonOpensTheClaimWindow) {
  StartGame();
  // The button is up once a video is ready (at the latest with the screen's 10 s check).
  ASSERT_TRUE(RunUntil([this] { return FindActive("iconRewardAvailable") != nullptr; }, 1200));
  ASSERT_TRUE(Tap("iconRewardAvailable"));
  RunSeconds(0.4f);
  auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
  ASSERT_NE(claim, nullptr);
  EXPECT_TRUE(claim->Object()->ActiveInHierarchy());
  EXPECT_EQ(LabelText(claim->_labelBody), "View ad to get reward!");
  EXPECT_EQ(LabelText(claim->_labelValue), "+ 25");
}

TEST_F(InGameScenario, TheFirstFifteenAndTheGoalAreCelebratedAndTheGoalChipFliesAway) {
  StartGame();
  ClearBoard();
  Table& table = GetTable();
  CongratulationsPanel* panel = app->Screens()->congratulations;
  int released = 0;
  auto release = [&released] { ++released; };

  Chip* fifteen = Put(0, 0, 15);
  Mode()->mergeResultProcessor->OverlapMergeProcessIntervetion(table, fifteen, release);
  EXPECT_TRUE(table.currentTableData->reached15AtLeastOnce);
  EXPECT_TRUE(Turns()->IsBlocked());
  EXPECT_TRUE(panel->Object()->ActiveInHierarchy());
  EXPECT_EQ(LabelText(panel->_labelNumberValue), "15");
  EXPECT_EQ(released, 0);
  ASSERT_TRUE(panel->Click);
  panel->Click();
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(Turns()->IsBlocked());
  // A second 15 opens nothing.
  Mode()->mergeResultProcessor->OverlapMergeProcessIntervetion(table, fifteen, release);
  EXPECT_EQ(released, 2);

  // The first goal: the message, then the flight; the chip leaves the board.
  RunSeconds(0.5f);
  Chip* goal = Put(1, 0, 20);
  table.currentTableData->times20reached = 1;
  Mode()->mergeResultProcessor->OverlapMergeProcessIntervetion(table, goal, release);
  EXPECT_TRUE(Turns()->IsBlocked());
  EXPECT_EQ(LabelText(panel->_labelNumberValue), "20");
  panel->Click();
  EXPECT_FALSE(Turns()->IsBlocked());  // the first goal's clock runs again as the chip flies
  EXPECT_EQ(table.Grid()(1, 0, Table::CHIP_INDEX), nullptr);
  RunSeconds(2.0f);
  EXPECT_EQ(released, 3);
  EXPECT_FALSE(Turns()->IsBlocked());
  // A later goal flies at once.
  Chip* second = Put(2, 0, 20);
  table.currentTableData->times20reached = 2;
  Mode()->mergeResultProcessor->OverlapMergeProcessIntervetion(table, second, release);
  EXPECT_TRUE(Turns()->IsBlocked());  // a later goal holds it while the chip flies
  RunSeconds(2.0f);
  EXPECT_FALSE(Turns()->IsBlocked());
  EXPECT_EQ(released, 4);
  EXPECT_EQ(table.Grid()(2, 0, Table::CHIP_INDEX), nullptr);
}

TEST_F(InGameScenario, MilestonesAreCelebratedInOrderAndNinetyNineBecomesAnInfinityBlock) {
  StartGame(100, "infinity");
  ClearBoard();
  Table& table = GetTable();
  MilestoneCongratulationsPanel* panel = app->Screens()->milestoneCongratulations;
  std::vector<TargetNumberData> list = {{5, false, RewardType::Coins, 0}, {10, true, RewardType::Coins, 50},
                                        {99, false, RewardType::Coins, 0}};
  BaseGameplayController* controller = Mode()->gameplayController.get();
  auto processor = std::make_unique<MilestoneMergeResultProcessor>(
      [controller] { return controller->SpawnInfinityBlock(); }, Mode()->gameplayPanel, panel, Turns(), list, Mode());
  processor->SetCurrentIndex(0);
  int released = 0;
  auto release = [&released] { ++released; };

  // A 10 made while the milestone is 5 is not celebrated.
  processor->OverlapMergeProcessIntervetion(table, Put(0, 0, 10), release);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(processor->currentTargetNumberDataIndex, 0);

  processor->OverlapMergeProcessIntervetion(table, Put(1, 0, 5), release);
  EXPECT_TRUE(Turns()->IsBlocked());
  RunSeconds(2.0f);
  EXPECT_EQ(LabelText(panel->_labelMainButton), "Continue");
  EXPECT_EQ(LabelText(panel->_labelNextGoalValue), "10");
  EXPECT_EQ(processor->currentTargetNumberDataIndex, 1);
  EXPECT_EQ(table.currentTableData->targetMilestoneIndex, 1);
  EXPECT_EQ(released, 1);
  panel->MainButtonClick.Invoke(*panel);
  EXPECT_EQ(released, 2);
  EXPECT_FALSE(Turns()->IsBlocked());

  const int coins = Coins::Value();
  processor->OverlapMergeProcessIntervetion(table, Put(2, 0, 10), release);
  RunSeconds(4.5f);
  EXPECT_EQ(LabelText(panel->_labelMainButton), "Claim");
  EXPECT_EQ(LabelText(panel->_labelRewardValue), "50");
  EXPECT_EQ(Coins::Value(), coins);
  panel->MainButtonClick.Invoke(*panel);
  EXPECT_EQ(Coins::Value(), coins + 50);
  EXPECT_EQ(released, 3);

  processor->OverlapMergeProcessIntervetion(table, Put(3, 0, 99), release);
  RunSeconds(2.0f);
  EXPECT_EQ(LabelText(panel->_labelFooter), "Continue to advance high score!");
  GridElement* block = table.Grid()(3, 0, Table::CHIP_INDEX);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->IsInfinity());
  EXPECT_EQ(processor->currentTargetNumberDataIndex, -1);
  EXPECT_EQ(table.currentTableData->targetMilestoneIndex, -1);
  panel->MainButtonClick.Invoke(*panel);
  // After the last milestone a 99 turns at once, without a celebration.
  processor->OverlapMergeProcessIntervetion(table, Put(4, 0, 99), release);
  EXPECT_EQ(released, 5);
  EXPECT_TRUE(table.Grid()(4, 0, Table::CHIP_INDEX)->IsInfinity());
}

TEST_F(InGameScenario, TheMilestoneDocumentRisesAndEndsWithNinetyNine) {
  const auto list = mode_config::ParseTargetNumberDatas(
      R"([{"numberToTrigger": 5}, {"numberToTrigger": 4}, "x", {"numberToTrigger": 12, "giveReward": true,
          "rewardType": 9, "rewardValue": 3}, {"numberToTrigger": 30, "giveReward": true, "rewardType": 2, "rewardValue": 1}])");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].numberToTrigger, 5);
  EXPECT_EQ(list[1].numberToTrigger, 30);
  EXPECT_EQ(list[1].rewardType, RewardType::Scissors);
  EXPECT_EQ(list[2].numberToTrigger, 99);
  // The shipped list rises, ends with 99 and pays something along the way.
  const auto shipped = mode_config::ParseTargetNumberDatas(
      std::string((std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(MERGE_ASSETS_DIR "/target_number_merges.json"))),
                  std::istreambuf_iterator<char>()));
  ASSERT_GE(shipped.size(), 5u);
  EXPECT_EQ(shipped.back().numberToTrigger, 99);
  int rewards = 0;
  for (const auto& m : shipped) rewards += m.giveReward ? 1 : 0;
  EXPECT_GE(rewards, 5);
}

TEST_F(InGameScenario, TheDeveloperConfigurationConfiguresTheNextNewGame) {
  WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}");
  Launch();
  ASSERT_TRUE(StartUp());
  GameConfig config;
  config.id = "dev_short";
  config.targetNumber = 12;
  GetMain().ApplyDevConfig(config);
  ASSERT_TRUE(PlayAndWait());
  EXPECT_EQ(Mode()->gameplayController->MaxChipNumber, 12);
  EXPECT_EQ(Mode()->currentGameConfig.id.value_or(""), "dev_short");
  Mode()->Restart();
  RunSeconds(2.0f);
  EXPECT_EQ(Mode()->gameplayController->MaxChipNumber, 20);
}

}  // namespace game::gametest
