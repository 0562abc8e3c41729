/*
 * Runs the standard game from the menu through play to its end, joining the board, turn clock,
 * panels, abilities, saves and the game-over and reward helpers. Activate wires the events and
 * leads to the tutorial or the menu; SelectMode fills gameStartSettings, Play fades into
 * StartNewGame or LoadGame, and GameEndPoint closes the game. Board events then drive saving,
 * turns, scores and unlocks. _gameRunning and _gameNumber tie late callbacks to the game they came
 * from, so BeginGame and GameEndPoint have to bracket each game. SetupGameConfig has to come
 * before SetupMergeResultProcessor, which positions the processor built by the former.
 */
#include "flow/DefaultModeController.h"
#include "abilities/AbilityController.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/GameOverPanel.h"
#include "ui/menu/MainPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/game/TimePanel.h"

#include "board/Chip.h"
#include "board/Table.h"
#include "flow/ComboTracker.h"
#include "difficulty/ConfigLoader.h"
#include "flow/DefaultMergeResultProcessor.h"
#include "difficulty/DifficultyController.h"
#include "flow/GameOverController.h"
#include "flow/InGameRewards.h"
#include "flow/MilestoneMergeResultProcessor.h"
#include "flow/Transition.h"
#include "turns/TurnController.h"
#include "flow/TutorialController.h"
#include "ui/game/GameplayPanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "saving/GameSaveManager.h"
#include "persistence/Coins.h"
#include "persistence/Persistence.h"
#include "persistence/Profile.h"
#include "persistence/ProfileUtils.h"
#include "platform/core/Current.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/DateTime.h"
#include "presentation/IconsBank.h"
#include "services/AdManager.h"
#include "services/EventLogger.h"
#include "services/RemoteConfig.h"
#include "spawning/BaseGameplayController.h"
#include "spawning/GameplayServices.h"
#include "presentation/ChipsBank.h"

namespace game {

namespace {

// Does nothing when no AdManager is current, so callers can ask at any point without checking for
// the service.
void TryShowAd(const char* placement) {
  if (auto* ads = engine::Current<AdManager>::TryGet()) ads->TryShowAd(placement);
}

template <typename P>
void SetObjectActive(P* component, bool active) {
  // Both the component and its scene object may be absent; either case is skipped, which lets
  // callers pass optional panels and the board directly.
  if (component != nullptr && component->Object() != nullptr) component->Object()->SetActive(active);
}

int RemoteOr(int (*getter)(), int fallback) {
  // The getter is called only while a RemoteConfig is current; otherwise the level keeps its
  // built-in price, such as 20 for medium or 40 for hard.
  return engine::Current<RemoteConfig>::TryGet() != nullptr ? getter() : fallback;
}

std::optional<GameSave> LoadSave() { return GameSaveManager::Load(); }

// The start settings of a new game of a level (its price read now); false for an unknown id.
bool SetLevelSettings(const std::string& level, GameStartSettingsData& s) {
  if (level == "easy") {
    s.startPrice = 0;
    s.averageNumber = 5;
    s.difficulty = Difficulty::VeryEasy;
  } else if (level == "medium") {
    s.startPrice = RemoteOr(&RemoteConfig::GetCostOfMediumMode, 20);
    s.averageNumber = 10;
    s.difficulty = Difficulty::Medium;
  } else if (level == "hard") {
    s.startPrice = RemoteOr(&RemoteConfig::GetCostOfHardMode, 40);
    s.averageNumber = 15;
    s.difficulty = Difficulty::Hard;
  } else if (level == "infinity") {
    s.startPrice = RemoteOr(&RemoteConfig::GetCostOfInfinityMode, 0);
    s.averageNumber = 6;
    s.difficulty = Difficulty::VeryEasy;
  } else {
    // Nothing in s has been written on this path, so the caller keeps its earlier settings.
    // SelectMode turns the false into an error, while LoadGame accepts the unknown id and copies
    // only the mode.
    return false;
  }
  s.startMode = level;
  return true;
}

}  // namespace

DefaultModeController::DefaultModeController() = default;

DefaultModeController::~DefaultModeController() {
  // The handlers and host callbacks capture this object, so they have to be taken off before it
  // goes.
  if (_activated) Deactivate();
}

// ---------------------------------------------------------------------------------------------
// Activation

void DefaultModeController::Activate() {
  // Set before the wiring starts, so that the destructor also undoes a half-finished Activate if
  // one of the later steps throws.
  _activated = true;
  // Made before the rest because the board is given a raw pointer to it below, and SetupGameConfig
  // writes the target number into it and lets the milestone processor spawn through it.
  gameplayController =
      std::make_unique<BaseGameplayController>(ChipsBank::Instance(), table, this, [](int) { return 1; });
  // The subscriptions here and in SubscribePanels use this object as their owner key, which is
  // what the RemoveAll(this) calls in Deactivate and UnsubscribePanels look for. A handler added
  // under another key would outlive the mode.
  if (turnController != nullptr) {
    turnController->TurnOutOfTime.Add([this](TurnController&) { OnTurnOutOfTime(); }, this);
    turnController->NewTurnStart.Add([this](TurnController&) { OnNewTurnStart(); }, this);
  }
  if (table != nullptr) {
    // The coin flight, the reward meter and the wheel found on the board are the in-game
    // rewards' (below); the mode draws the star meter itself.
    table->StarFill.Add(
        [this](engine::Vec3 position, float value) {
          if (gameplayPanel != nullptr) gameplayPanel->SetStarFillWithEffect(position, value);
        },
        this);
    table->ScoreUpdate.Add([this](TableScoreUpdateData data) { OnScoreUpdate(data.newValue); }, this);
    table->RowSpawnFinish.Add([this](Table*) { OnRowSpawnFinish(); }, this);
    table->RecursiveCheckFinish.Add([this](Table*) { OnRecursiveCheckFinish(); }, this);
    table->GridElementSelect.Add([this](Table*, GridElement*) { CallWaitForInput(false); }, this);
    table->GameOverConditionMet.Add([this](Table*) { OnGameOverConditionMet(); }, this);
    table->InterventOverlapMerge.Add(
        [this](Table* source, GridElement* element, std::function<void()> onRelease) {
          OnInterventOverlapMerge(source, element, std::move(onRelease));
        },
        this);
    table->SetGridElementProcessor(gameplayController.get());
  }
  if (auto* icons = engine::Current<IconsBank>::TryGet()) {
    const std::string sprite = icons->GetSpriteByKey("target_20").value_or("target_20");
    if (gameplayPanel != nullptr) gameplayPanel->SetTargetImageIcon(sprite);
  }
  SubscribePanels();
  GameOverController::Host host;
  host.table = table;
  host.turnController = turnController;
  host.continueGamePanel = continueGamePanel;
  host.gameOverPanel = gameOverPanel;
  host.freeCoinsPanel = freeCoinsPanel;
  // This and the next line pass addresses, not copies: the game-over controller and the mode read
  // and write the same two flags.
  host.isUpdatingGameplay = &isUpdatingGameplay;
  host.canWatchAdToContinue = &canWatchAdToContinue;
  host.waitForInput = [this](bool value) { CallWaitForInput(value); };
  host.activateBomb = [this](int pivotY, int rowsDelta, std::function<void()> done) {
    if (abilityController == nullptr) {
      engine::Log::Error("No ability controller: the continue goes on without clearing rows");
      // done is called even though no row is cleared, because the continue waits for it to go on.
      if (done) done();
      return;
    }
    abilityController->Bomb().Activate(pivotY, rowsDelta, std::move(done));
  };
  host.gameEndPoint = [this](std::function<void()> onComplete) { GameEndPoint(std::move(onComplete)); };
  host.thisGame = [this] { return ThisGame(); };
  host.hideMainMenuContinue = [this] {
    if (mainPanel != nullptr) mainPanel->SetContinueButtonHiddenAndDeselect();
  };
  host.invalidateSave = [] { return GameSaveManager::MakeLatestSaveInvalid(); };
  host.resetDifficultyScore = [this] {
    if (difficultyController != nullptr) difficultyController->IncreaseCurrentScore(0);
  };
  host.clearTableAnimated = [this](std::function<void()> onCleared) {
    if (table != nullptr) {
      table->ClearTable(std::move(onCleared));
    } else if (onCleared) {
      // Without a board there is nothing to clear, so the callback runs at once and the steps
      // waiting behind it still happen.
      onCleared();
    }
  };
  // The settings are read when the callback runs, not now, so a level picked on the game-over
  // panel in the meantime is the one that starts and is paid for.
  host.startNewGame = [this] { StartNewGame(gameStartSettings); };
  host.showMainMenu = [this] { ShowMainPanel(); };
  gameOverController = std::make_unique<GameOverController>(std::move(host));
  gameOverController->Activate();

  InGameRewards::Host rewardsHost;
  rewardsHost.table = table;
  rewardsHost.coinsPanel = coinsPanel;
  rewardsHost.claimRewardPanel = claimRewardPanel;
  rewardsHost.freeCoinsPanel = freeCoinsPanel;
  // These callbacks are handed over only when a gameplay panel exists now; each one checks the
  // pointer again because it is read anew at the time of the call.
  if (gameplayPanel != nullptr) {
    rewardsHost.setStarFillWithEffect = [this](engine::Vec3 position, float value) {
      if (gameplayPanel != nullptr) gameplayPanel->SetStarFillWithEffect(position, value);
    };
    rewardsHost.setGainedProgressValue = [this](float value, std::function<void()> onComplete) {
      if (gameplayPanel != nullptr) gameplayPanel->SetGainedProgressValue(value, std::move(onComplete));
    };
    rewardsHost.playGainedRewardUnlockAnimation = [this](std::function<void()> onComplete) {
      if (gameplayPanel != nullptr) gameplayPanel->PlayGainedRewardUnlockAnimation(std::move(onComplete));
    };
    rewardsHost.playGainedRewardLockedAnimation = [this] {
      if (gameplayPanel != nullptr) gameplayPanel->PlayGainedRewardLockedAnimation();
    };
  }
  rewardsHost.wheelPanel = wheelPanel;
  rewardsHost.waitForInput = [this](bool value) { CallWaitForInput(value); };
  rewardsHost.playAbilityUnlockAnimation = [this](RewardType type) {
    if (gameplayPanel == nullptr) return;
    // Only these three reward types have an unlock animation here; a different type falls through
    // without effect.
    if (type == RewardType::BonusTime) gameplayPanel->PlayBonusTimeUnlockAnimation();
    if (type == RewardType::Scissors) gameplayPanel->PlayScissorsUnlockAnimation();
    if (type == RewardType::Bomb) gameplayPanel->PlayBombUnlockAnimation();
  };
  inGameRewards = std::make_unique<InGameRewards>(std::move(rewardsHost));
  // The mode draws the star meter itself.
  inGameRewards->Activate(false);

  gameStartSettings = GameStartSettingsData{};
  // A player who has not finished the tutorial goes straight onto its board and does not see the
  // menu. Otherwise the continue choice is settled before the menu is shown, so that it opens with
  // the right button state.
  if (!Profile::CurrentSave().tutorialComplete) {
    StartTutorial();
    return;
  }
  RefreshContinueChoice();
  if (mainPanel != nullptr) mainPanel->Show();
}

void DefaultModeController::RefreshContinueChoice() {
  bool valid = false;
  std::optional<GameSave> save = LoadSave();
  // A save that exists but has been marked invalid counts the same as no save, which is how an
  // ended game stops being offered.
  valid = save.has_value() && save->isValid;
  if (mainPanel == nullptr) {
    // Without a main panel there are no buttons to set, so the mode is chosen here directly: the
    // saved game if it is valid, otherwise a new easy one.
    SelectMode(valid ? "continue" : "easy");
    return;
  }
  if (valid) {
    if (mainPanel != nullptr) mainPanel->SetContinueButtonVisibleAndSelected();
  } else {
    if (mainPanel != nullptr) mainPanel->SetContinueButtonHiddenAndDeselect();
  }
}

void DefaultModeController::SubscribePanels() {
  // The generic parameter pack accepts and ignores whatever arguments an event passes, so such a
  // handler does not depend on the signature of the panel's event.
  auto onPause = [this](auto&&...) { OnPauseButtonClick(); };
  if (gameplayPanel != nullptr) gameplayPanel->PauseButtonClick.Add(onPause, this);
  if (gameplayPanel != nullptr) {
    gameplayPanel->ClaimGainedReward.Add(
        [this](GameplayPanel&) {
          if (inGameRewards) inGameRewards->OnClaimGainedReward();
        },
        this);
  }
  // Without the ability controller the buttons get no actions, so they sell nothing.
  if (gameplayPanel != nullptr && abilityController != nullptr) {
    // The order of the four functions matters: star, scissors, bonus time, bomb. They are plain
    // callbacks, not keyed subscriptions, so UnsubscribePanels has to replace them with nulls.
    gameplayPanel->SetAbilityImplementation([this] { UseStarAbility(); }, [this] { return UseScissorsAbility(); },
                                            [this] { return UseBonusTimeAbility(); },
                                            [this] { return UseBombAbility(); });
  }
  auto onClose = [this](auto&&...) { OnPauseClose(); };
  auto onEnd = [this](auto&&...) { OnPauseEnd(); };
  auto onRestart = [this](auto&&...) { OnPauseRestart(); };
  if (pausePanel != nullptr) pausePanel->CloseButtonClick.Add(onClose, this);
  if (pausePanel != nullptr) pausePanel->EndButtonClick.Add(onEnd, this);
  if (pausePanel != nullptr) pausePanel->RestartButtonClick.Add(onRestart, this);
  auto onModeSelect = [this](const std::string& mode) { SelectMode(mode); };
  if (gameOverPanel != nullptr) gameOverPanel->ModeSelect.Add(onModeSelect, this);
  auto onPlay = [this](auto&&...) { OnPlayButtonPress(); };
  if (mainPanel != nullptr) mainPanel->PlayButtonPress.Add(onPlay, this);
  if (mainPanel != nullptr) mainPanel->ModeSelect.Add(onModeSelect, this);
}

void DefaultModeController::UnsubscribePanels() {
  if (gameplayPanel != nullptr) gameplayPanel->PauseButtonClick.RemoveAll(this);
  if (gameplayPanel != nullptr) gameplayPanel->ClaimGainedReward.RemoveAll(this);
  // Drops the four ability callbacks, which hold this object and are not reached by RemoveAll.
  if (gameplayPanel != nullptr) gameplayPanel->SetAbilityImplementation(nullptr, nullptr, nullptr, nullptr);
  if (pausePanel != nullptr) pausePanel->CloseButtonClick.RemoveAll(this);
  if (pausePanel != nullptr) pausePanel->EndButtonClick.RemoveAll(this);
  if (pausePanel != nullptr) pausePanel->RestartButtonClick.RemoveAll(this);
  if (gameOverPanel != nullptr) gameOverPanel->HomeButtonPress.RemoveAll(this);
  if (gameOverPanel != nullptr) gameOverPanel->PlayButtonPress.RemoveAll(this);
  if (gameOverPanel != nullptr) gameOverPanel->ModeSelect.RemoveAll(this);
  if (continueGamePanel != nullptr) continueGamePanel->WatchAd.RemoveAll(this);
  if (continueGamePanel != nullptr) continueGamePanel->PayCoinsAd.RemoveAll(this);
  if (continueGamePanel != nullptr) continueGamePanel->DeclineAd.RemoveAll(this);
  if (freeCoinsPanel != nullptr) freeCoinsPanel->RewardClaimed.RemoveAll(this);
  if (mainPanel != nullptr) mainPanel->PlayButtonPress.RemoveAll(this);
  if (mainPanel != nullptr) mainPanel->ModeSelect.RemoveAll(this);
}

void DefaultModeController::Deactivate() {
  // A second call returns here, so calling Deactivate by hand and then destroying the object tears
  // things down once.
  if (!_activated) return;
  _activated = false;
  if (gameplayController) gameplayController->Destroy();
  if (table != nullptr) {
    table->StarFill.RemoveAll(this);
    table->ScoreUpdate.RemoveAll(this);
    table->RowSpawnFinish.RemoveAll(this);
    table->RecursiveCheckFinish.RemoveAll(this);
    table->GridElementSelect.RemoveAll(this);
    table->GameOverConditionMet.RemoveAll(this);
    table->InterventOverlapMerge.RemoveAll(this);
    table->MergeOccurence.RemoveAll(this);
    table->CoinGrabbed.RemoveAll(this);
    table->WheelSpinGrabbed.RemoveAll(this);
    // The mode's handlers are gone by now, so events raised while the board stops and empties can
    // no longer save, score or end a game through it.
    table->StopPlay();
    table->ClearTable();
    // The board was given a raw pointer to gameplayController in Activate; it has to be cleared
    // before the controller is destroyed.
    table->SetGridElementProcessor(nullptr);
  }
  UnsubscribePanels();
  CloseDiscardQuestion();
  // Makes the checks handed out by ThisGame return false, so an ability that finishes after this
  // point leaves the board alone.
  _gameRunning = false;
  if (turnController != nullptr) {
    turnController->TurnOutOfTime.RemoveAll(this);
    turnController->NewTurnStart.RemoveAll(this);
  }
  if (tutorialController != nullptr) tutorialController->TutorialComplete.RemoveAll(this);
  if (gameOverController) gameOverController->Deactivate();
  if (inGameRewards) inGameRewards->Deactivate();
  isUpdatingGameplay = false;
}

// ---------------------------------------------------------------------------------------------
// Level choice and Play

void DefaultModeController::SelectMode(const std::string& value) {
  // The settings are edited in place, and loadLastSave is dropped first, so picking any level
  // after "continue" turns the choice back into a new game. An unknown id throws with the other
  // fields unchanged.
  GameStartSettingsData& s = gameStartSettings;
  s.loadLastSave = false;
  if (value == "continue") {
    s.loadLastSave = true;
    s.startPrice = 0;
    s.averageNumber = 5;
    std::optional<GameSave> save = LoadSave();
    // The mode comes from the file, so it stays empty when there is no save or the save names
    // none; FadeToSavedGame falls back to "easy" in that case.
    s.startMode = save ? save->mode : std::nullopt;
  } else if (!SetLevelSettings(value, s)) {
    throw engine::NotImplementedError("unexpected value '" + value + "'");
  }
  if (mainPanel != nullptr) mainPanel->SetGameCost(s.startPrice);
  if (gameOverPanel != nullptr) gameOverPanel->SetGameCost(s.startPrice);
  int background = 0;
  // Looks at the resolved start mode and not at the argument, so continuing a saved "hard" game
  // shows background 2. Easy and an empty mode both keep 0.
  const std::string mode = s.startMode.value_or("");
  if (mode == "medium") background = 1;
  if (mode == "hard") background = 2;
  if (mode == "infinity") background = 3;
  if (mainPanel != nullptr) mainPanel->ActivateBackground(background);
}

bool DefaultModeController::CanPayStartPrice(const GameStartSettingsData& settings) const {
  // A price equal to the balance is enough: 40 coins pay for a level that costs 40, while 39 do
  // not. Free levels pass without a look at the balance.
  if (settings.startPrice <= 0 || Coins::Value() >= settings.startPrice) return true;
  // A remote price above the balance: the level is refused as it is when the player is short
  // of coins, never started for whatever the balance happens to hold.
  engine::Log::ErrorF("Not enough coins for the {0} level: it costs {1}, the balance is {2}",
                      settings.startMode.value_or("easy"), settings.startPrice, Coins::Value());
  return false;
}

// Play passes through up to three stages: the question about the saved game, the coin drop, and
// the fade. A continued game skips both the price check and the question, since it costs nothing
// and overwrites nothing.
void DefaultModeController::OnPlayButtonPress() {
  // A press that lands while the fade into a game runs, or once the game is up, starts nothing.
  if (preventMainMenuDoubleClick || _fadingIntoGame || isUpdatingGameplay) return;
  if (!gameStartSettings.loadLastSave && !CanPayStartPrice(gameStartSettings)) return;
  // _discardConfirmed is true only during the nested call made from the dialog's answer. That
  // second pass goes by the question it has just had answered, and the next ordinary press asks
  // again.
  if (!gameStartSettings.loadLastSave && quitConfirmationPanel != nullptr && !_discardConfirmed) {
    // A new game over the saved one would overwrite it: the player says so first.
    std::optional<GameSave> save = LoadSave();
    if (save.has_value() && save->isValid) {
      AskBeforeDiscarding(save->data.get(), "New game", "Back", [this] {
        _discardConfirmed = true;
        OnPlayButtonPress();
        _discardConfirmed = false;
      });
      return;
    }
  }
  // Two flags cover the way into the game: this one lasts through the coin drop, and
  // _fadingIntoGame takes over in the same call that clears it, so no press can slip in between.
  preventMainMenuDoubleClick = true;
  auto go = [this] {
    preventMainMenuDoubleClick = false;
    if (gameStartSettings.loadLastSave) {
      FadeToSavedGame();
    } else {
      FadeToNewGame();
    }
  };
  if (mainPanel != nullptr) {
    // Only the picture of paying; the balance is reduced later, in StartNewGame. The fade starts
    // from the panel's callback.
    mainPanel->DropCoins(gameStartSettings.startPrice, go);
    return;
  }
  go();
}

void DefaultModeController::FadeToNewGame() {
  _fadingIntoGame = true;
  Transition::Do(
      [this] {
        // Lowered at the start of the callback, before the game is set up. If StartNewGame then
        // refuses the price and returns to the menu, Play works again.
        _fadingIntoGame = false;
        TryShowAd(AdManager::PLACEMENTS::NEW_GAME);
        CallStateChangeHook("new_game_start");
        StartNewGame(gameStartSettings);
      },
      nullptr);
}

void DefaultModeController::FadeToSavedGame() {
  _fadingIntoGame = true;
  Transition::Do(
      [this] {
        _fadingIntoGame = false;
        TryShowAd(AdManager::PLACEMENTS::LOAD_GAME);
        CallStateChangeHook("loaded_game_start");
        // Read again here and not carried over from the menu, because the file can have changed
        // since the choice was made.
        std::optional<GameSave> save = LoadSave();
        if (save && save->isValid) {
          // LoadGame can fail after it has already placed part of the board. The handler marks the
          // save invalid and clears the board, and control then drops out of the block to the new
          // game below.
          try {
            LoadGame(*save);
            return;
          } catch (const std::exception& error) {
            // Offered again at every launch, a save that cannot be played would keep the player
            // from ever starting: it is put out of play and a new game starts.
            engine::Log::Error(std::string("The saved game could not be played: ") + error.what());
            GameSaveManager::MakeLatestSaveInvalid();
            if (table != nullptr) table->ClearTable();
          }
        }
        // The save went away between the choice and the fade (another run, a broken file): a
        // fresh game of the same level is better than a board that never appears.
        engine::Log::Error("The saved game could not be loaded; starting a new game instead");
        // A missing mode means there are no level settings to start from. SelectMode fills them
        // and also switches loadLastSave off.
        if (!gameStartSettings.startMode) SelectMode("easy");
        StartNewGame(gameStartSettings);
      },
      nullptr);
}

// ---------------------------------------------------------------------------------------------
// Configuration

void DefaultModeController::SetupGameConfig(const std::string& mode) {
  // A pending development configuration is used for one game only: it is moved into place and
  // cleared, so the next game loads its ordinary file again.
  if (pendingDevConfig) {
    currentGameConfig = *pendingDevConfig;
    pendingDevConfig.reset();
  } else {
    currentGameConfig =
        ConfigLoader::Load(mode == "infinity" ? mode_config::MILESTONE_CONFIG : mode_config::DEFAULT_CONFIG);
  }
  // DefaultMergeResultProcessor compares each merged chip with this number to recognise a goal, so
  // it has to follow the configuration before play starts.
  if (gameplayController) gameplayController->MaxChipNumber = currentGameConfig.targetNumber;
  // The outgoing processor is ended before it is replaced. Just destroying it would leave its
  // clock holds in place and its flying chips without anyone to return them to the pool.
  if (mergeResultProcessor) mergeResultProcessor->EndGame();
  if (currentGameConfig.IsMilestoneGoal()) {
    if (gameplayPanel != nullptr) gameplayPanel->SetReachMilestoneUIVisisble(true);
    if (gameplayPanel != nullptr) gameplayPanel->SetReachGoalUIVisible(false);
    BaseGameplayController* controller = gameplayController.get();
    mergeResultProcessor = std::make_unique<MilestoneMergeResultProcessor>(
        [controller] { return controller->SpawnInfinityBlock(); }, gameplayPanel, milestoneCongratulationsPanel,
        turnController, mode_config::LoadTargetNumberDatas(), this);
  } else {
    if (gameplayPanel != nullptr) gameplayPanel->SetReachMilestoneUIVisisble(false);
    if (gameplayPanel != nullptr) gameplayPanel->SetReachGoalUIVisible(true);
    mergeResultProcessor = std::make_unique<DefaultMergeResultProcessor>(gameplayController.get(), gameplayPanel,
                                                                         congratulationsPanel, turnController);
  }
}

void DefaultModeController::SetupMergeResultProcessor(int index) {
  // An index means something only for milestone games, so a default game returns here and callers
  // can pass one regardless of the level.
  if (!currentGameConfig.IsMilestoneGoal()) return;
  auto* processor = dynamic_cast<MilestoneMergeResultProcessor*>(mergeResultProcessor.get());
  if (processor == nullptr) return;
  // The list is loaded afresh before the index is checked, so the check and the label below use
  // the same list. With 5 milestones the indices 0 to 4 are valid, and a saved 5 becomes -1, the
  // value for "no milestone left".
  processor->SetTargetNumberData(mode_config::LoadTargetNumberDatas());
  if (index >= static_cast<int>(processor->targetNumberDatas.size())) {
    engine::Log::ErrorF("Milestone position {0} lies outside the list; the milestones are over", index);
    index = -1;
  }
  processor->SetCurrentIndex(index);
  if (index == -1) {
    // With no milestone left there is no number to show, and targetNumberDatas must not be read
    // with -1.
    if (gameplayPanel != nullptr) gameplayPanel->SetReachMilestoneUIVisisble(false);
  } else {
    if (gameplayPanel != nullptr) gameplayPanel->SetReachMilestoneUIVisisble(true);
    if (gameplayPanel != nullptr)
      gameplayPanel->SetMilestoneLabelValue(std::to_string(processor->targetNumberDatas[index].numberToTrigger));
  }
}

// ---------------------------------------------------------------------------------------------
// Starting, loading, the tutorial

void DefaultModeController::StartNewGame(GameStartSettingsData& settings) {
  // The price is read again here (a restart or a play-again pays once more, and a remote value
  // can change in between): one the balance cannot cover leads back to the main menu.
  if (!CanPayStartPrice(settings)) {
    // The refusal comes before any save, balance or board is touched by this method. After a
    // restart, though, GameEndPoint has already closed the earlier game, so the menu is the only
    // place left to go.
    isUpdatingGameplay = false;
    ShowMainPanel();
    return;
  }
  // The order of the two files: the game left behind is marked ended (on disk) before the
  // level's price is taken. A kill between them leaves no game and the coins untouched; the
  // other order could take the price and leave the old game to continue.
  secondsPlayed = 0.0f;
  settings.seasonalEventId = Profile::CurrentSave().activeSeasonalEventId;
  GameSaveManager::MakeLatestSaveInvalid();
  // The test also keeps a negative price from being credited to the player as coins.
  if (settings.startPrice > 0) Coins::Add(-settings.startPrice);
  // Forgets the previous game's board. With nothing to compare against, the first settling of the
  // new game counts as a change and is saved.
  _savedBoard.reset();
  // Builds the processor for the level; the next call then sets it to the first milestone, which
  // has no effect in a default game.
  SetupGameConfig(settings.startMode.value_or("easy"));
  SetupMergeResultProcessor(0);
  if (coinsPanel != nullptr) coinsPanel->SetInteractable(true);
  if (difficultyController != nullptr) difficultyController->IncreaseCurrentScore(settings.startScore);
  canWatchAdToContinue = true;
  EventLogger::SetLevel(settings.startMode.value_or("easy"));
  EventLogger::LogAdEvent(EventLogger::Events::GAME_START);

  isUpdatingGameplay = true;
  // Comes before the board and the turn clock are started, because handlers such as
  // OnRowSpawnFinish and OnNewTurnStart ignore events while no game is running.
  BeginGame();
  SetObjectActive(mainPanel, false);
  SetObjectActive(gameplayPanel, true);
  if (gameplayPanel != nullptr)
    gameplayPanel->PreparePanel(Profile::HighScore(), ProfileUtils::GetActualTodaysBestScore(), 0, settings.startScore);
  if (gameplayPanel != nullptr) gameplayPanel->SetCoinsValue(Coins::Value());
  if (gameplayPanel != nullptr) gameplayPanel->SetStarFillValue(0.0f);
  if (gameplayPanel != nullptr) gameplayPanel->SetStarsNumber(0);
  if (gameplayPanel != nullptr) gameplayPanel->ResetGainedProgress();

  if (engine::Current<RemoteConfig>::TryGet() != nullptr) {
    const std::string document = RemoteConfig::GetDifficultySettings();
    // The settings document is loaded before the level's difficulty is set below, so the choice is
    // made after the remote values are in.
    if (difficultyController != nullptr) difficultyController->LoadFromFile(document);
  }
  if (difficultyController != nullptr) difficultyController->SetDifficulty(settings.difficulty);

  if (table != nullptr) {
    SetObjectActive(table, true);
    TableStartSettings start;
    start.startMode = settings.startMode;
    start.averageNumber = settings.averageNumber;
    start.startScore = settings.startScore;
    start.seasonalEventId = settings.seasonalEventId;
    start.difficulty = static_cast<int>(settings.difficulty);
    table->StartNewGame(start);
  }
  if (turnController != nullptr) turnController->PrepareToStartFromTurnOne();
  if (gameplayPanel != nullptr) gameplayPanel->PrepareForNewGame();
}

void DefaultModeController::LoadGame(const GameSave& savedGame) {
  // A working copy, because the next call corrects out-of-range values in place and the caller's
  // save is const.
  GameSave save = savedGame;
  BringSavedGameIntoRange(save);
  // Continuing cost nothing, but a restart or a play-again of the continued game is a new game
  // of its level: it gets that level's settings and pays that level's price, as one started with
  // Play does. The choice stays "continue", so the menu shown after this game asks the save again.
  if (!SetLevelSettings(save.mode.value_or("easy"), gameStartSettings)) {
    gameStartSettings.startMode = save.mode;
  }
  if (gameOverPanel != nullptr) gameOverPanel->SetGameCost(gameStartSettings.startPrice);
  secondsPlayed = save.secondsPlayed;
  // A save without board data gets a default TableData, so the reads of score, stars and progress
  // below need no null checks.
  std::shared_ptr<TableData> data = save.data ? save.data : std::make_shared<TableData>();
  SetupGameConfig(save.mode.value_or("easy"));
  EventLogger::SetLevel(save.mode.value_or("easy"));
  // Resumes at the saved milestone; an index beyond the current list ends the milestones instead
  // of failing the load.
  SetupMergeResultProcessor(data->targetMilestoneIndex);
  if (coinsPanel != nullptr) coinsPanel->SetInteractable(true);
  if (engine::Current<RemoteConfig>::TryGet() != nullptr) {
    const std::string document = RemoteConfig::GetDifficultySettings();
    if (difficultyController != nullptr) difficultyController->LoadFromFile(document);
  }
  // Sets the score as a starting point, where a new game raises it through IncreaseCurrentScore.
  if (difficultyController != nullptr) difficultyController->SetStartingCurrentScore(data->score);
  canWatchAdToContinue = true;
  isUpdatingGameplay = true;
  BeginGame();

  SetObjectActive(mainPanel, false);
  SetObjectActive(gameplayPanel, true);
  if (gameplayPanel != nullptr) gameplayPanel->SetCoinsValue(Coins::Value());
  if (gameplayPanel != nullptr)
    gameplayPanel->PreparePanel(Profile::HighScore(), ProfileUtils::GetActualTodaysBestScore(), data->times20reached,
                                data->score);
  if (gameplayPanel != nullptr) gameplayPanel->SetStarFillValue(data->starCompleteValue);
  if (gameplayPanel != nullptr) gameplayPanel->SetStarsNumber(data->availableStars);
  const float progress = data->gainRewardProgress;
  if (gameplayPanel != nullptr) gameplayPanel->SetGainedProgressValue(progress, nullptr);
  // The reward counts as ready only at exactly 1.0; a saved 0.99 shows a nearly full meter that
  // cannot be claimed yet.
  if (gameplayPanel != nullptr) gameplayPanel->ForceSetGainedRewardAvailable(progress == 1.0f);

  if (table != nullptr) {
    SetObjectActive(table, true);
    GameSave copy = save;
    // The board gets the data that is never null, while save itself stays as corrected for the two
    // comparisons that follow.
    copy.data = data;
    table->LoadGame(copy);
    // Has to run before the first save of the continued game, which would write only the placed
    // entries over the file that is to be copied.
    KeepSaveWithSkippedEntries(save);
    // Remembers the board as the file had it, not as it was rebuilt. If entries were skipped, the
    // next settling sees a difference and saves.
    KeepSavedBoard(save);
  }
  if (turnController != nullptr) turnController->PrepareToStartTurn(save.currentTurn);
  // The clock waits for the player, and selecting an element on the board ends the wait through
  // the GridElementSelect handler.
  CallWaitForInput(true);
  EventLogger::Log(EventLogger::Events::GAME_LOAD);
}

void DefaultModeController::KeepSaveWithSkippedEntries(const GameSave& save) {
  // The board skips entries it cannot place (with a line each); the next save writes only what
  // it placed, so the file as the player had it is kept beside it.
  std::optional<GameSave> rebuilt = table->GetSaveData();
  if (!rebuilt) return;
  // Adds up the connections over all groups: groups with 3 and 2 links count as 5, so a group that
  // came back with fewer links is noticed even if the number of groups is the same.
  const auto links = [](const std::vector<GroupSave>& groups) {
    std::size_t count = 0;
    for (const GroupSave& group : groups) count += group.connectionSaves.size();
    return count;
  };
  if (rebuilt->chips.size() < save.chips.size() || links(rebuilt->groups) < links(save.groups)) {
    // The sizes are unsigned, so the minimum keeps a difference from wrapping round when one of
    // the two counts did not shrink. With 40 chips saved and 38 placed, the line reports 2 of 40.
    engine::Log::ErrorF("The saved game was continued without {0} of its {1} elements and {2} of its {3} links",
                        save.chips.size() - std::min(save.chips.size(), rebuilt->chips.size()), save.chips.size(),
                        links(save.groups) - std::min(links(save.groups), links(rebuilt->groups)), links(save.groups));
    GameSaveManager::KeepCopy("skipped");
  }
}

void DefaultModeController::StartTutorial() {
  EventLogger::SetLevel("tutorial");
  secondsPlayed = 0.0f;
  _savedBoard.reset();
  // Gives the later restart or play-again valid settings. The tutorial does not go through
  // StartNewGame, so no price is taken and the existing save is not marked invalid here.
  SelectMode("easy");
  SetupGameConfig("easy");
  SetupMergeResultProcessor(0);
  if (tutorialController != nullptr) tutorialController->Activate(table, highlightPanel, 20);
  if (coinsPanel != nullptr) coinsPanel->SetInteractable(false);
  isUpdatingGameplay = true;
  BeginGame();
  // Has to follow BeginGame, which clears the flag. It is what lets a restart come back to the
  // tutorial and a quit go through without a question.
  _tutorialGame = true;
  SetObjectActive(mainPanel, false);
  SetObjectActive(gameplayPanel, true);
  if (gameplayPanel != nullptr)
    gameplayPanel->PreparePanel(Profile::HighScore(), ProfileUtils::GetActualTodaysBestScore(), 0, 0);
  if (table != nullptr) {
    SetObjectActive(table, true);
    table->enableDropdownOnXOffset = false;
    table->currentTableData->mode = "easy";
  }
  if (tutorialController != nullptr) {
    // The handler lasts for one tutorial only: it is removed on completion, in GameEndPoint and in
    // Deactivate, so a repeated tutorial does not complete twice.
    tutorialController->TutorialComplete.Add([this](TutorialController&) { OnTutorialComplete(); }, this);
  }
  if (difficultyController != nullptr) difficultyController->SetDifficulty(Difficulty::VeryEasy);
  if (turnController != nullptr) {
    turnController->PrepareToStartFromTurnOne();
    // The clock stands still under the tutorial controller's key until OnTutorialComplete calls Go
    // with the same key.
    turnController->Pause(tutorialController);
  }
  // Without a tutorial controller nothing would ever report completion, so the pause just taken is
  // given back at once and the game runs as an ordinary easy one.
  if (tutorialController == nullptr) OnTutorialComplete();
}

void DefaultModeController::OnTutorialComplete() {
  // The board stays in play and the game simply goes on. From now on it counts as a normal game,
  // so leaving it asks first and restarting it starts a new easy level.
  _tutorialGame = false;
  if (tutorialController != nullptr) tutorialController->TutorialComplete.RemoveAll(this);
  if (turnController != nullptr) turnController->Go(tutorialController);
}

// ---------------------------------------------------------------------------------------------
// Per frame and the board's events

void DefaultModeController::Tick(float dt) {
  if (timePanel != nullptr) timePanel->Tick(dt);
  if (turnController != nullptr) turnController->Tick(dt);
  secondsPlayed += dt;
  if (turnController != nullptr && turnController->CurrentTurn() != nullptr) {
    // The panel is given what is left of the turn: a quarter of the way through, 0.25 becomes
    // 0.75.
    if (timePanel != nullptr) timePanel->SetTimeProgress(1.0f - turnController->CurrentTime01());
    const float bonus = abilityController != nullptr ? abilityController->BonusTime().CurrentTime01() : 0.0f;
    if (timePanel != nullptr) timePanel->SetBonusProgress(bonus);
  }
  // Only the board's controller and the abilities stop with this flag. The turn clock above is
  // still ticked and is held through its own Pause and Go calls.
  if (isUpdatingGameplay) {
    if (gameplayController) gameplayController->Tick(dt);
    if (abilityController != nullptr) abilityController->Tick(dt);
  }
}

// The four abilities behind the gameplay screen's buttons

void DefaultModeController::UseStarAbility() {
  if (abilityController == nullptr) return;
  // The star is not taken on the button press but in this callback. ThisGame is evaluated at the
  // press, so if that game has ended by then, the next game neither loses a star nor has its board
  // dropped.
  abilityController->CrossExplode().Activate([this, game = ThisGame()] {
    if (table == nullptr || !game()) return;
    if (table->currentTableData != nullptr) {
      if (table->currentTableData->availableStars > 0) --table->currentTableData->availableStars;
      if (gameplayPanel != nullptr) gameplayPanel->SetStarsNumber(table->currentTableData->availableStars);
    }
    table->DropdownAndMerge(MergeSource::Auto);
  });
}

Ability::UseDataPtr DefaultModeController::UseScissorsAbility() {
  if (abilityController == nullptr) return nullptr;
  // The button receives this object at once and learns of the end through its finished event. The
  // callback holds a share of it, so it lives until then even if the button lets go.
  auto use = std::make_shared<Ability::UseData>();
  abilityController->Scissors().Activate([this, use, game = ThisGame()] {
    EventLogger::Log("use_scissors");
    // Raised even when the game has changed in the meantime, so the button is not left waiting;
    // only the board step below depends on the game.
    use->finished.Invoke();
    if (table != nullptr && game()) table->DropdownAndMerge(MergeSource::Auto);
  });
  return use;
}

Ability::UseDataPtr DefaultModeController::UseBombAbility() {
  // A null result tells the caller that no use has begun.
  if (abilityController == nullptr) return nullptr;
  auto use = std::make_shared<Ability::UseData>();
  abilityController->Bomb().Activate(1, [this, use, game = ThisGame()] {
    EventLogger::Log("use_bomb");
    if (table != nullptr && game()) table->DropdownAndMerge(MergeSource::Auto);
    use->finished.Invoke();
  });
  return use;
}

std::function<void()> DefaultModeController::UseBonusTimeAbility() {
  if (abilityController == nullptr) return nullptr;
  // Bonus time works in two steps: it is prepared now, and the returned function starts it when
  // the caller decides to. That function looks at the controller again because it may run much
  // later.
  abilityController->BonusTime().Prepare();
  return [this] {
    EventLogger::Log("use_bonus_time");
    if (abilityController != nullptr) abilityController->BonusTime().Activate(BONUS_TIME_SECONDS);
  };
}

void DefaultModeController::SaveGame() {
  // A game that has ended keeps its save invalid: late board events write nothing.
  if (!_gameRunning) return;
  // These three are all needed to describe a game, so without any one of them nothing is written.
  if (table == nullptr || turnController == nullptr || difficultyController == nullptr) return;
  // Only a board at rest is saved: a chip still held by the finger (a settling runs while it is
  // carried across columns), falling or about to merge would come back after a kill hanging
  // where it was, unmerged. The file keeps the last settled board; the settling under way ends
  // in a save of its own (OnRecursiveCheckFinish compares the board with the one saved).
  if (!table->IsSettled()) return;
  // A profile that could not be written (a full disk) is tried again at each save moment of
  // the game, not only at its next change.
  if (Persistence::LastSaveFailed(Profile::FILE_PATH)) Profile::Save();
  GameSave written;
  if (GameSaveManager::Save(currentGameConfig, *table, *turnController, *difficultyController, *this, &written)) {
    // Remembered only after a successful save. After a failed one the old board stays as the
    // reference, so the next settling still sees a difference and tries again.
    KeepSavedBoard(written);
    // Coins earned during a carry, now that the saved board no longer holds their badges: the
    // board's file is asked for first, so a kill between leaves them unpaid, never paid twice.
    if (const int owed = table->TakeOwedCoins(); owed > 0) gameplay_services::AddCoins(owed);
  }
}

void DefaultModeController::OnRecursiveCheckFinish() {
  if (table == nullptr) return;
  // A dirty board is saved without comparison. The comparison below is for settlings that did not
  // set the flag.
  if (table->isDirty) {
    SaveGame();
    return;
  }
  // A settling of one pass can still have changed the board (a chip moved to an empty cell, two
  // stars merged where nothing falls): the save follows, or a close would take the move back.
  if (!_gameRunning) return;
  const std::optional<GameSave> now = table->GetSaveData();
  // Saves when there is no remembered board or when it differs from the present one; a settling
  // that changed nothing causes no write.
  if (now && !(_savedBoard && GameSaveManager::SameBoard(*now, *_savedBoard))) SaveGame();
}

// Keeps only the chips and groups, since the copy serves solely as the reference in
// OnRecursiveCheckFinish. It lacks the score, turn and mode and cannot be used to load a game.
void DefaultModeController::KeepSavedBoard(const GameSave& save) {
  GameSave board;
  board.chips = save.chips;
  board.groups = save.groups;
  _savedBoard = std::make_shared<const GameSave>(std::move(board));
}

void DefaultModeController::OnRowSpawnFinish() {
  if (!_gameRunning) return;
  // Saved before the turn moves on, so the file is written while the turn controller still stands
  // at the turn that brought the row.
  SaveGame();
  if (turnController != nullptr) turnController->ForceNextTurn();
}

void DefaultModeController::OnTurnOutOfTime() {
  if (!_gameRunning) return;
  // Ends a pending wait for a touch before the end of the turn is queued. The turn number does not
  // change here; that happens in OnRowSpawnFinish.
  CallWaitForInput(false);
  if (table != nullptr) table->QueueEndOfTurn(true);
}

void DefaultModeController::OnNewTurnStart() {
  if (!_gameRunning || turnController == nullptr || turnController->CurrentTurn() == nullptr) return;
  const int id = turnController->CurrentTurn()->id;
  // The chain opens at most one ability per turn, and the limits are minimums. A game continued at
  // turn 25 with everything locked opens bonus time at one turn start, scissors at the next and
  // the bomb at the one after, each with two free uses added.
  if (id >= 6 && Profile::BonusTimeLocked()) {
    Profile::SetBonusTimeLocked(false);
    Profile::SetBonusTimeFreeUses(engine::SaturatingAdd(Profile::BonusTimeFreeUses(), 2));
    if (gameplayPanel != nullptr) gameplayPanel->PlayBonusTimeUnlockAnimation();
  } else if (id >= 13 && Profile::ScissorsLocked()) {
    Profile::SetScissorsLocked(false);
    Profile::SetScissorsFreeUses(engine::SaturatingAdd(Profile::ScissorsFreeUses(), 2));
    if (gameplayPanel != nullptr) gameplayPanel->PlayScissorsUnlockAnimation();
  } else if (id >= 21 && Profile::BombLocked()) {
    Profile::SetBombLocked(false);
    Profile::SetBombFreeUses(engine::SaturatingAdd(Profile::BombFreeUses(), 2));
    if (gameplayPanel != nullptr) gameplayPanel->PlayBombUnlockAnimation();
  }
}

void DefaultModeController::OnScoreUpdate(int score) {
  // The two records are checked separately. With 500 as today's best and 2000 as the high score,
  // 600 changes only the first, while 2100 changes both. A score equal to a record changes
  // nothing.
  if (score > ProfileUtils::GetActualTodaysBestScore()) {
    if (gameplayPanel != nullptr) gameplayPanel->SetTodaysBestScore(score);
    ProfileUtils::SaveTodaysBestScore(score, engine::DateTime::Today());
    if (table != nullptr && table->currentTableData->canShowTodaysBestScore) {
      // Cleared before the announcement, so it appears once per board data however often the score
      // rises after that.
      table->currentTableData->canShowTodaysBestScore = false;
      CallWaitForInput(true);
      if (gameplayPanel != nullptr) gameplayPanel->NewTodaysBestScoreReached();
    }
  }
  if (score > Profile::HighScore()) {
    Profile::SetHighScore(score);
    if (gameplayPanel != nullptr) gameplayPanel->SetHighScore(score);
    if (table != nullptr) table->currentTableData->gainedNewHighScore = true;
  }
  if (gameplayPanel != nullptr) gameplayPanel->SetCurrentScore(score);
}

void DefaultModeController::OnInterventOverlapMerge(Table* source, GridElement* element,
                                                    std::function<void()> onRelease) {
  if (mergeResultProcessor && source != nullptr) {
    mergeResultProcessor->OverlapMergeProcessIntervetion(*source, element, std::move(onRelease));
  } else if (onRelease) {
    // The board waits for this call before it goes on with the merge, so without a processor it is
    // released immediately.
    onRelease();
  }
}

void DefaultModeController::OnGameOverConditionMet() {
  if (gameOverController) gameOverController->OnGameOverConditionMet();
}

// ---------------------------------------------------------------------------------------------
// Pause, restart, end

void DefaultModeController::OnPauseButtonClick() {
  TryShowAd(AdManager::PLACEMENTS::PAUSE);
  // Held under the mode's own key, apart from the holds the merge processor and the tutorial take,
  // and given back by OnPauseClose.
  if (turnController != nullptr) turnController->Pause(this);
  if (pausePanel != nullptr) pausePanel->Show();
  // A paused game is often the last thing the player does before the game is killed: its saves
  // go to the writer now, without the frame waiting for the disk.
  Persistence::HandOverSaves();
}

void DefaultModeController::OnPauseClose() {
  if (pausePanel != nullptr) {
    pausePanel->Hide([this] {
      // The clock starts again from the callback of Hide, so no turn time runs out behind the
      // closing panel.
      if (turnController != nullptr) turnController->Go(this);
    });
    return;
  }
  if (turnController != nullptr) turnController->Go(this);
}

void DefaultModeController::AskBeforeDiscarding(const TableData* data, const std::string& confirmText,
                                                const std::string& declineText, std::function<void()> discard) {
  // The tutorial's game holds nothing to lose (it starts over by itself).
  if (quitConfirmationPanel == nullptr || _tutorialGame) {
    // Without a dialog the action goes ahead directly, so callers need no second path.
    discard();
    return;
  }
  QuitConfirmationPanel* dialog = quitConfirmationPanel;
  // Clears an earlier question first. Otherwise its confirm handler would stay on the shared
  // dialog and one tap would run both actions.
  CloseDiscardQuestion();
  dialog->ViewDiscardGame(data != nullptr ? data->score : 0, data != nullptr ? data->earnedCoins : 0,
                          data != nullptr ? data->times20reached : 0, confirmText, declineText);
  // One answer per question: both handlers go with the first tap (or the back key's decline).
  dialog->ConfirmClick.Add(
      [this, discard](Panel&) {
        // The copy is needed because CloseDiscardQuestion removes the very handler that is
        // running, and the captured discard can go with it.
        std::function<void()> run = discard;
        CloseDiscardQuestion();
        run();
      },
      &_discardQuestion);
  dialog->DeclineClick.Add([this](Panel&) { CloseDiscardQuestion(); }, &_discardQuestion);
  _discardAsked = true;
  dialog->Show();
}

void DefaultModeController::CloseDiscardQuestion() {
  if (quitConfirmationPanel == nullptr) return;
  // The address of _discardQuestion serves as a key of its own, so handlers that others have on
  // the same dialog stay in place.
  quitConfirmationPanel->ConfirmClick.RemoveAll(&_discardQuestion);
  quitConfirmationPanel->DeclineClick.RemoveAll(&_discardQuestion);
  const bool asked = _discardAsked;
  _discardAsked = false;
  // Hides the dialog only if this mode opened it; a showing for some other purpose is left alone.
  if (asked && quitConfirmationPanel->isShowing) quitConfirmationPanel->Hide();
}

void DefaultModeController::OnPauseRestart() {
  AskBeforeDiscarding(table != nullptr ? table->currentTableData.get() : nullptr, "Restart", "Stay",
                      [this] { RestartFromPause(); });
}

void DefaultModeController::RestartFromPause() {
  if (pausePanel != nullptr) {
    // The restart waits for the pause panel to finish hiding; without a panel it runs straight
    // away.
    pausePanel->Hide([this] { Restart(); });
    return;
  }
  Restart();
}

void DefaultModeController::OnPauseEnd() {
  AskBeforeDiscarding(table != nullptr ? table->currentTableData.get() : nullptr, "Menu", "Stay",
                      [this] { EndFromPause(); });
}

void DefaultModeController::EndFromPause() {
  Transition::Do(
      [this] {
        // These steps run in the transition's callback, so the panel is switched off directly
        // instead of being hidden with an animation and a callback of its own.
        SetObjectActive(pausePanel, false);
        SetObjectActive(table, false);
        // The end point stops the board first, so that nothing still falling or waiting to
        // merge comes back once the chips are cleared.
        GameEndPoint();
        if (table != nullptr) table->ClearTable();
        ShowMainPanel();
      },
      nullptr);
}

void DefaultModeController::Restart() {
  // The tutorial's game starts over as the tutorial, on its own board.
  const bool tutorial = _tutorialGame;
  // Ends the old game before the price of the new one is checked. If the balance no longer covers
  // it, StartNewGame returns to the menu and the old game cannot be continued.
  GameEndPoint();
  TryShowAd(AdManager::PLACEMENTS::NEW_GAME);
  // The tutorial choice is captured by value, since the new game may start only after the board
  // has finished clearing.
  auto start = [this, tutorial] {
    if (tutorial) {
      StartTutorial();
    } else {
      StartNewGame(gameStartSettings);
    }
  };
  if (table == nullptr) {
    start();
    return;
  }
  table->ClearTable(start);
}

void DefaultModeController::BeginGame() {
  // Gives the game a fresh number, by which ThisGame tells it from earlier ones. The tutorial flag
  // is reset here, so StartTutorial has to set it afterwards.
  ++_gameNumber;
  _gameRunning = true;
  _tutorialGame = false;
}

std::function<bool()> DefaultModeController::ThisGame() {
  const int game = _gameNumber;
  const bool running = _gameRunning;
  // The check stays true only for the game in which it was made. Made in game 4, it fails after a
  // restart, because GameEndPoint moves the number to 5 and BeginGame to 6. Made while no game
  // runs, it is false for good.
  return [this, game, running] { return running && _gameRunning && _gameNumber == game; };
}

void DefaultModeController::GameEndPoint(std::function<void()> onComplete) {
  // The flags drop before anything is stopped, so events raised by the steps below find no running
  // game and SaveGame writes nothing. The number moves only if a game was running, so calling this
  // twice does not advance it again.
  isUpdatingGameplay = false;
  if (_gameRunning) ++_gameNumber;
  _gameRunning = false;
  // What the game started stops with it: its flights and celebrations, its tutorial.
  if (mergeResultProcessor) mergeResultProcessor->EndGame();
  if (tutorialController != nullptr) {
    // Removed before Stop, so that a completion reported while stopping cannot run
    // OnTutorialComplete on an ended game.
    tutorialController->TutorialComplete.RemoveAll(this);
    tutorialController->Stop();
  }
  if (table != nullptr) table->StopPlay();
  // A wait for a touch on the ended board (a continue's blast resolved behind the pause screen)
  // would hold the next game's clock until its first touch.
  CallWaitForInput(false);
  if (coinsPanel != nullptr) coinsPanel->SetInteractable(true);
  ProfileUtils::UpdateCurrentBestScoreDate();
  // Comes after the board has stopped, and with _gameRunning already false no later save can make
  // the ended game valid again.
  GameSaveManager::MakeLatestSaveInvalid();
  if (abilityController != nullptr) abilityController->BonusTime().Deactivate();
  // Runs last, when the game is fully closed, so the callback may start the next one.
  if (onComplete) onComplete();
}

void DefaultModeController::ShowMainPanel() {
  // The game just ended took its save with it: a "continue" still selected would load nothing.
  if (gameStartSettings.loadLastSave) RefreshContinueChoice();
  // The common way back to the menu: after a quit from the pause screen, from the game-over
  // controller, and when a new game's price is refused. The board and the gameplay panel are only
  // switched off here; ending the game and clearing the chips is up to the caller.
  if (mainPanel != nullptr) mainPanel->Show();
  SetObjectActive(gameplayPanel, false);
  SetObjectActive(table, false);
}

}  // namespace game
