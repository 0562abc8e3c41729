// Inside a running game: the back key, pause and its three ways out, a lost game, the goal and
// milestone celebrations, and the developer panel's configuration.
#include <fmt/format.h>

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
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/game/GameScreens.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

// Plays a launched game through taps, keys and frames, then checks both the live state and the
// JSON saves left in the data folder. Most tests begin with StartGame, which prepares the files,
// launches and leaves a settled board; tests that need exact chips then empty it and place their
// own. Steps with a known outcome wait on a condition, while animations get a fixed span of
// seconds. The celebration tests call the merge processors directly and count a release callback,
// which shows when the held merge may go on.
class InGameScenario : public GameFixture {
 protected:
  // Brings the game to a settled first turn of `level`. `coins` is the balance before the level's
  // price is taken: 100 with "medium" leaves 80. A failed ASSERT here returns from this helper
  // alone, so the calling test still runs on.
  void StartGame(int coins = 100, const std::string& level = "easy") {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": " + std::to_string(coins) + "}");
    // No ad breaks between these turns (they have a test of their own).
    WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
    // Both files have to be in place before the launch for this start to use them.
    Launch();
    ASSERT_TRUE(StartUp());
    // The level is chosen before Play, which starts whatever is chosen at that moment.
    ChooseLevel(level);
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
  }
  // Empties the table so that the chips a test puts down afterwards are the only ones on it.
  void ClearBoard() { GetTable().ClearTable(); }
  // A null label reads as empty text, so a missing label fails its comparison instead of crashing
  // the test.
  std::string LabelText(engine::TextLabel* label) { return label != nullptr ? label->Text() : std::string(); }
  // The question before the running game is thrown away: up, with the game's score, its coins
  // not yet paid and its twenties, and the two answers.
  void ExpectDiscardQuestion(const std::string& confirm, const std::string& decline) {
    // Waits for the panel because the tap that asks the question may need some frames to bring it
    // up.
    ASSERT_TRUE(RunUntil([this] { return FindActive("QuitConfirmationPanel") != nullptr; }, 60)) << "no question";
    RunSeconds(0.3f);
    QuitConfirmationPanel* quit = app->Screens()->quitConfirmation;
    // One panel serves two questions through two groups. ActiveSelf reads each group's own switch,
    // so the result doesn't depend on whether its parents are shown.
    EXPECT_TRUE(testsupport::FindWidget(*quit, "gameplayGroup")->ActiveSelf());
    EXPECT_FALSE(testsupport::FindWidget(*quit, "mainGroup")->ActiveSelf());
    // The expected figures come from the running table, not from literals, so the helper fits a
    // game with any score. It relies on the game still being there while the question is up.
    const TableData& data = *GetTable().currentTableData;
    EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*quit, "labelGameplayDescription")),
              fmt::format("This game ends here, score {0}:", data.score));
    EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*quit, "labelCoinValue")),
              std::to_string(data.earnedCoins));
    EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*quit, "label20Value")),
              std::to_string(data.times20reached));
    EXPECT_EQ(LabelText(quit->GetLabelButtonConfirm()), confirm);
    EXPECT_EQ(LabelText(quit->GetLabelButtonDecline()), decline);
    // Asking must not end the game by itself: callers go on to decline and expect to find it as it
    // was.
    EXPECT_TRUE(Mode()->isUpdatingGameplay) << "the game ended before the answer";
  }
  // A queued key is handled by later frames, so a few are run before the caller looks at the
  // result.
  void PressKey(engine::Key key) {
    context->Frames().GetInput().QueueKeyPress(key);
    Frame(3);
  }
};

TEST_F(InGameScenario, BackTwiceShowsThenHidesTheQuitQuestionAndTheGameStaysFrozen) {
  StartGame();
  QuitConfirmationPanel* quit = app->Screens()->quitConfirmation;
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(3);
  EXPECT_TRUE(quit->isShowing);
  // The first Back does two things: it shows the question and puts the game into its wait for a
  // touch.
  EXPECT_TRUE(GetMain().IsWaitingForClick());
  EXPECT_EQ(LabelText(quit->GetLabelButtonConfirm()), "Quit");
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*quit, "labelDescription")), "Your progress is kept.");
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(3);
  RunSeconds(0.5f);
  // The panel's flag and its object's activity are checked apart; a panel that cleared the flag
  // but stayed up would pass the first check and fail the second.
  EXPECT_FALSE(quit->isShowing);
  EXPECT_FALSE(quit->Object()->ActiveInHierarchy());
  // Closing the question does not resume play. The wait begun by the first Back lasts on, and
  // quitting has not been requested either.
  EXPECT_TRUE(GetMain().IsWaitingForClick());
  EXPECT_FALSE(context->Frames().QuitRequested());
  // Confirming quits.
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  // The second Back closed the question, so this third one opens it again; the half second lets it
  // come up before its button is tapped.
  Frame(3);
  RunSeconds(0.5f);
  ASSERT_TRUE(Tap("confirmButton"));
  EXPECT_TRUE(context->Frames().QuitRequested());
}

TEST_F(InGameScenario, LosingFocusFreezesUntilAChipIsTouched) {
  StartGame();
  // Losing and regaining focus get a frame each, so the game sees two separate changes.
  context->Frames().GetInput().QueueFocus(false);
  Frame();
  context->Frames().GetInput().QueueFocus(true);
  Frame();
  EXPECT_TRUE(GetMain().IsWaitingForClick());
  // The clock is compared exactly: a frozen clock adds nothing, so even one counted frame during
  // the next second would show.
  const float played = Mode()->secondsPlayed;
  RunSeconds(1.0f);
  EXPECT_EQ(Mode()->secondsPlayed, played);
  Press(0, 0);
  Release();
  EXPECT_FALSE(GetMain().IsWaitingForClick());
}

TEST_F(InGameScenario, PauseHoldsTheClockAndEndGameGoesBackToTheMenu) {
  StartGame();
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  // An ad that comes with the pause has to be gone before the card's buttons can be tapped.
  ASSERT_TRUE(WaitForAds());
  EXPECT_TRUE(Turns()->IsBlocked());
  ASSERT_TRUE(FindActive("PausePanel") != nullptr);
  ASSERT_TRUE(Tap("closeButton"));
  RunSeconds(0.5f);
  // Closing the card must lift the block on the turns that the pause set.
  EXPECT_FALSE(Turns()->IsBlocked());
  EXPECT_EQ(FindActive("PausePanel"), nullptr);

  // A row push leaves a valid save; ending the game from the pause screen invalidates it.
  Turns()->TimeoutTurn();
  // Turn id 2 shows that the timed-out turn 1 has given way to the next; the board then settles
  // before the save is read.
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  // Checked first so that the false found at the end of the test is known to be a change made by
  // ending the game.
  ASSERT_TRUE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  ASSERT_TRUE(WaitForAds());
  // Menu asks first; Stay keeps the game as it was, paused.
  ASSERT_TRUE(Tap("mainButton"));
  ExpectDiscardQuestion("Menu", "Stay");
  ASSERT_TRUE(Tap("declineButton"));
  // After Stay the question is gone but the pause card below it is still up, the game still counts
  // as running and its save is still valid.
  RunSeconds(0.5f);
  EXPECT_EQ(FindActive("QuitConfirmationPanel"), nullptr);
  EXPECT_NE(FindActive("PausePanel"), nullptr);
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
  EXPECT_TRUE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  // The back key declines the question as Stay does.
  ASSERT_TRUE(Tap("mainButton"));
  ExpectDiscardQuestion("Menu", "Stay");
  PressKey(engine::Key::Back);
  RunSeconds(0.5f);
  EXPECT_EQ(FindActive("QuitConfirmationPanel"), nullptr);
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
  // Menu, then the confirm: the game ends.
  ASSERT_TRUE(Tap("mainButton"));
  ASSERT_TRUE(ConfirmDiscard());
  // Leaves time for the way back to the menu before the game's state is read.
  RunSeconds(3.5f);
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  EXPECT_NE(FindActive("MainPanel"), nullptr);
  EXPECT_EQ(FindActive("Table"), nullptr);
  EXPECT_EQ(ChipCount(), 0);
  // The save's flag on disk and the choice held in memory are both checked, since the menu must
  // not offer to continue a game that was ended.
  EXPECT_FALSE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
}

TEST_F(InGameScenario, RestartFromPauseStartsAFreshGameOfTheSameLevel) {
  StartGame(100, "medium");
  // The level's price is 20: 100 - 20 = 80.
  EXPECT_EQ(Coins::Value(), 80);
  // Taken after the first start, to compare with the counter after the restart: a fresh game has
  // to begin from the same value.
  const int resetCounter = GetMain().AdBreakCounter();
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.5f);
  ASSERT_TRUE(WaitForAds());
  ASSERT_TRUE(Tap("restartButton"));
  ExpectDiscardQuestion("Restart", "Stay");
  EXPECT_EQ(Coins::Value(), 80) << "nothing is charged before the answer";
  ASSERT_TRUE(Tap("confirmButton"));
  RunSeconds(2.0f);
  ASSERT_TRUE(Settle());
  // A restart pays for the level again, once: 80 - 20 = 60.
  EXPECT_EQ(Coins::Value(), 60);
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
  EXPECT_EQ(GetTable().currentTableData->mode.value_or(""), "medium");
  EXPECT_EQ(Turns()->CurrentTurn()->id, 1);
  // The block came from the pause card, so the restart has to lift it or the new game's clock
  // would stand still.
  EXPECT_FALSE(Turns()->IsBlocked());
  EXPECT_EQ(GetMain().AdBreakCounter(), resetCounter);
}

TEST_F(InGameScenario, ALostGameDeclinedEndsOnTheMenuWithTheSaveInvalid) {
  StartGame();
  // One turn is played out first so that the game has a save to invalidate.
  Turns()->TimeoutTurn();
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id == 2; }, 600));
  ASSERT_TRUE(Settle());
  // Raises the table's game-over event directly, which spares the test from filling the board.
  GetTable().GameOverConditionMet.Invoke(&GetTable());
  GameOverController& over = *Mode()->gameOverController;
  RunSeconds(1.0f);
  EXPECT_TRUE(over.IsOfferOpen());
  EXPECT_FALSE(Mode()->isUpdatingGameplay);
  // Declining and going home are two steps: the first answers the offer, the second leaves for the
  // menu, with time for the screens in between.
  over.OnDecline();
  RunSeconds(3.0f);
  over.OnHomeButtonPress();
  RunSeconds(4.0f);
  EXPECT_NE(FindActive("MainPanel"), nullptr);
  EXPECT_FALSE(ReadJson("table_save.json").value()["isValid"].get<bool>());
  EXPECT_FALSE(Mode()->gameStartSettings.loadLastSave);
}

TEST_F(InGameScenario, ALostGameContinuedForCoinsClearsTheBottomFiveRowsAndResumes) {
  // Enough coins to pay the price of continuing.
  StartGame(1000);
  ClearBoard();
  // A column of different numbers from the bottom up to row 6, so nothing merges.
  for (int y = 0; y <= 6; ++y) Put(0, y, y + 1);
  ASSERT_EQ(ChipCount(), 7);
  GetTable().GameOverConditionMet.Invoke(&GetTable());
  GameOverController& over = *Mode()->gameOverController;
  RunSeconds(1.0f);
  ASSERT_TRUE(over.IsOfferOpen());
  // Balance and price are both read before paying, so the check holds whatever the price is.
  const int coins = Coins::Value();
  const int cost = GameOverController::ContinueCost();
  over.OnPayCoins();
  // The price is taken within the call itself, before the bomb has run.
  EXPECT_EQ(Coins::Value(), coins - cost);
  // The game resumes once the bomb is done.
  ASSERT_TRUE(RunUntil([this] { return Mode()->isUpdatingGameplay; }, 600));
  EXPECT_FALSE(over.IsOfferOpen());
  // Rows 0..4 burst; the two chips above them are all that is left.
  EXPECT_EQ(ChipCount(), 2);
  // The chip in row y has number y + 1, so rows 5 and 6 held 6 and 7. Counting by number finds
  // these two even if they have moved down since.
  int survivors = 0;
  GetTable().ForEachGridElement([&survivors](GridElement* e) {
    if (e->IsChip() && e->AsChip()->number >= 6) ++survivors;
  });
  EXPECT_EQ(survivors, 2);
  // Checked again after the resume: neither the bomb nor the resume may change the balance.
  EXPECT_EQ(Coins::Value(), coins - cost);
  EXPECT_EQ(FindActive("GameOverPanel"), nullptr);
}

TEST_F(InGameScenario, MergingTwoCoinChipsPaysOnTheMergeAndAgainAsTheirCoinsLand) {
  StartGame();
  ClearBoard();
  // Two equal numbers side by side, each with a coin attached, so that one drag merges them.
  Chip* left = Put(0, 0, 3);
  Chip* right = Put(1, 0, 3);
  ChipsBank::Instance()->LinkCoin(left, ChipAttachmentType::Coin);
  ChipsBank::Instance()->LinkCoin(right, ChipAttachmentType::Coin);
  const int coins = Coins::Value();
  Drag({{0, 0}, {1, 0}});
  // Stops at the first rise of the balance, while the coins are still in flight; a fixed wait
  // could run past that moment.
  ASSERT_TRUE(RunUntil([coins] { return Coins::Value() > coins; }, 120));
  EXPECT_EQ(Coins::Value(), coins + 2);
  ASSERT_TRUE(Mode()->inGameRewards);
  // From a balance of 100, the merge makes it 102 with two coins in the air, and their landing
  // makes it 104.
  EXPECT_EQ(Mode()->inGameRewards->FlyingCoinCount(), 2);
  RunSeconds(1.2f);
  EXPECT_EQ(Coins::Value(), coins + 4);
  EXPECT_EQ(Mode()->inGameRewards->FlyingCoinCount(), 0);
}

TEST_F(InGameScenario, TheGameplayScreensRewardVideoButtonOpensTheClaimWindow) {
  StartGame();
  // The button is up with the board (the video loaded during start-up).
  ASSERT_NE(FindActive("iconRewardAvailable"), nullptr);
  ASSERT_TRUE(Tap("iconRewardAvailable"));
  RunSeconds(0.4f);
  // The pointer is kept for the whole test, since the same window is read again after it has
  // closed.
  auto* claim = context->GetScene().FindFirst<ClaimRewardPanel>(true);
  ASSERT_NE(claim, nullptr);
  EXPECT_TRUE(claim->Object()->ActiveInHierarchy());
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*claim, "labelHeader")), "Free reward")
      << "an offer: nothing earned yet";
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*claim, "labelBody")), "View ad to get reward!");
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*claim, "labelValue")), "+ 25");
  // The video watched: the coins are the player's before the window shows them.
  const int before = Coins::Value();
  // The same button serves twice: this tap starts the video, and the later one, once the body text
  // has changed, claims and closes.
  ASSERT_TRUE(Tap("buttonClaim"));
  ASSERT_TRUE(WaitForAds());
  ASSERT_TRUE(RunUntil(
      [&] { return LabelText(testsupport::Widget<engine::TextLabel>(*claim, "labelBody")) == "Claim your reward!"; },
      600));
  EXPECT_EQ(Coins::Value(), before + 25);
  // The reward is in the profile file too before the second tap, so it does not depend on the
  // player pressing Claim.
  EXPECT_EQ(ReadJson("profile_save.json").value()["coins"].get<int>(), before + 25);
  // Claim: the window goes with the tap, and the coins fly on to the counter.
  RunSeconds(0.4f);
  ASSERT_TRUE(Tap("buttonClaim"));
  // Long enough for the window to go and short enough that the coins are still flying.
  Frame(9);
  EXPECT_FALSE(claim->Object()->ActiveInHierarchy());
  EXPECT_NE(FindActive("claimCoinFlight"), nullptr);
  EXPECT_EQ(Coins::Value(), before + 25) << "the flight credits nothing more";
  RunSeconds(4.5f);
  EXPECT_EQ(FindActive("claimCoinFlight"), nullptr);
  EXPECT_EQ(Coins::Value(), before + 25);
}

TEST_F(InGameScenario, TheFirstFifteenAndTheGoalAreCelebratedAndTheGoalChipFliesAway) {
  StartGame();
  ClearBoard();
  Table& table = GetTable();
  CongratulationsPanel* panel = app->Screens()->congratulations;
  // Counts the calls that let a merge go on. Each intervention must make exactly one, so the total
  // goes 1, 2, 3, 4 over the four below.
  int released = 0;
  auto release = [&released] { ++released; };

  Chip* fifteen = Put(0, 0, 15);
  // The placed chip is handed over as if a merge had just made it, so no chips need to be dragged.
  Mode()->mergeResultProcessor->OverlapMergeProcessIntervetion(table, fifteen, release);
  // This flag is what separates the first 15 from later ones; it is set as the message opens.
  EXPECT_TRUE(table.currentTableData->reached15AtLeastOnce);
  EXPECT_TRUE(Turns()->IsBlocked());
  EXPECT_TRUE(panel->Object()->ActiveInHierarchy());
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*panel, "labelNumberValue")), "15");
  // The merge is held while the message is up and let go by the click.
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
  // No merge counted this goal, so the test sets the count itself: 1 leads to the message, 2
  // further down to the flight alone.
  table.currentTableData->times20reached = 1;
  Mode()->mergeResultProcessor->OverlapMergeProcessIntervetion(table, goal, release);
  EXPECT_TRUE(Turns()->IsBlocked());
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*panel, "labelNumberValue")), "20");
  panel->Click();
  EXPECT_FALSE(Turns()->IsBlocked());  // the first goal's clock runs again as the chip flies
  // The cell is free as soon as the flight begins, not when it ends.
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
  // A short list with each kind of step: 5 pays nothing, 10 pays 50 coins, and 99 is the last.
  std::vector<TargetNumberData> list = {
      {5, false, RewardType::Coins, 0}, {10, true, RewardType::Coins, 50}, {99, false, RewardType::Coins, 0}};
  BaseGameplayController* controller = Mode()->gameplayController.get();
  // The test builds its own processor to use this list. The lambda holds a plain pointer to the
  // mode's controller, which has to outlive the processor.
  auto processor = std::make_unique<MilestoneMergeResultProcessor>(
      [controller] { return controller->SpawnInfinityBlock(); }, Mode()->gameplayPanel, panel, Turns(), list, Mode());
  processor->SetCurrentIndex(0);
  int released = 0;
  auto release = [&released] { ++released; };

  // A 10 made while the milestone is 5 is not celebrated.
  processor->OverlapMergeProcessIntervetion(table, Put(0, 0, 10), release);
  // A number that is not the current milestone is let go at once, and the index stays on 5.
  EXPECT_EQ(released, 1);
  EXPECT_EQ(processor->currentTargetNumberDataIndex, 0);

  processor->OverlapMergeProcessIntervetion(table, Put(1, 0, 5), release);
  EXPECT_TRUE(Turns()->IsBlocked());
  RunSeconds(2.0f);
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*panel, "labelMainButton")), "Continue");
  EXPECT_EQ(LabelText(panel->GetLabelNextGoalValue()), "10");
  // The index moves on when the celebration opens, and the table's data follows it, while the
  // merge stays held until Continue.
  EXPECT_EQ(processor->currentTargetNumberDataIndex, 1);
  EXPECT_EQ(table.currentTableData->targetMilestoneIndex, 1);
  EXPECT_EQ(released, 1);
  panel->MainButtonClick.Invoke(*panel);
  EXPECT_EQ(released, 2);
  EXPECT_FALSE(Turns()->IsBlocked());

  const int coins = Coins::Value();
  processor->OverlapMergeProcessIntervetion(table, Put(2, 0, 10), release);
  RunSeconds(4.5f);
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*panel, "labelMainButton")), "Claim");
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*panel, "labelRewardValue")), "50");
  // The reward is shown but not yet paid; the balance rises by 50 with the Claim click.
  EXPECT_EQ(Coins::Value(), coins);
  panel->MainButtonClick.Invoke(*panel);
  EXPECT_EQ(Coins::Value(), coins + 50);
  EXPECT_EQ(released, 3);

  processor->OverlapMergeProcessIntervetion(table, Put(3, 0, 99), release);
  RunSeconds(2.0f);
  EXPECT_EQ(LabelText(testsupport::Widget<engine::TextLabel>(*panel, "labelFooter")),
            "Continue to advance high score!");
  // The block is looked up in the grid because the element in the cell is no longer the chip that
  // was put there.
  GridElement* block = table.Grid()(3, 0, Table::CHIP_INDEX);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->IsInfinity());
  // -1 stands for no milestone left, in the processor and in the table's data alike.
  EXPECT_EQ(processor->currentTargetNumberDataIndex, -1);
  EXPECT_EQ(table.currentTableData->targetMilestoneIndex, -1);
  panel->MainButtonClick.Invoke(*panel);
  // After the last milestone a 99 turns at once, without a celebration.
  processor->OverlapMergeProcessIntervetion(table, Put(4, 0, 99), release);
  // Three releases so far, a fourth from the click on the 99's panel, and a fifth here without any
  // click.
  EXPECT_EQ(released, 5);
  EXPECT_TRUE(table.Grid()(4, 0, Table::CHIP_INDEX)->IsInfinity());
}

TEST_F(InGameScenario, TheMilestoneDocumentRisesAndEndsWithNinetyNine) {
  const auto list = mode_config::ParseTargetNumberDatas(
      R"([{"numberToTrigger": 5}, {"numberToTrigger": 4}, "x", {"numberToTrigger": 12, "giveReward": true,
          "rewardType": 9, "rewardValue": 3}, {"numberToTrigger": 30, "giveReward": true, "rewardType": 2, "rewardValue": 1}])");
  // Of the five entries, 5 and 30 stay. The 4 does not rise above 5, "x" is not an object, and the
  // 12 has a reward type of 9 and is dropped. The closing 99 is added by the parser, which makes
  // three.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].numberToTrigger, 5);
  EXPECT_EQ(list[1].numberToTrigger, 30);
  EXPECT_EQ(list[1].rewardType, RewardType::Scissors);
  EXPECT_EQ(list[2].numberToTrigger, 99);
  // The shipped list rises, ends with 99 and pays something along the way.
  const auto shipped = mode_config::ParseTargetNumberDatas(std::string(
      (std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(MERGE_ASSETS_DIR "/target_number_merges.json"))),
      std::istreambuf_iterator<char>()));
  // An ASSERT, because back() on an empty list would be undefined.
  ASSERT_GE(shipped.size(), 5u);
  EXPECT_EQ(shipped.back().numberToTrigger, 99);
  int rewards = 0;
  for (const auto& m : shipped) rewards += m.giveReward ? 1 : 0;
  EXPECT_GE(rewards, 5);
}

// StartGame is not used here: the configuration has to be applied after the start-up and before
// Play.
TEST_F(InGameScenario, TheDeveloperConfigurationConfiguresTheNextNewGame) {
  WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}");
  Launch();
  ASSERT_TRUE(StartUp());
  GameConfig config;
  config.id = "dev_short";
  config.targetNumber = 12;
  GetMain().ApplyDevConfig(config);
  ASSERT_TRUE(PlayAndWait());
  // The controller's highest number comes from the configuration's targetNumber.
  EXPECT_EQ(Mode()->gameplayController->MaxChipNumber, 12);
  EXPECT_EQ(Mode()->currentGameConfig.id.value_or(""), "dev_short");
  Mode()->Restart();
  RunSeconds(2.0f);
  // The configuration serves one new game; after the restart the highest number is 20 again.
  EXPECT_EQ(Mode()->gameplayController->MaxChipNumber, 20);
}

}  // namespace game::gametest
