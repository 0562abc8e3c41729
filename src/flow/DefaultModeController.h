#pragma once
// The default mode ("none"): it owns the game from the main menu to the end of a game. It offers
// the level choice and Play, starts a new game or loads the saved one behind the full-screen fade,
// forwards frame time to the turns, the spawning and the abilities while a game runs, reacts to the
// board (score, settled moves, new rows, game over), saves after settled moves and new rows,
// unlocks abilities as turns pass, and pauses, restarts and ends games. A first launch plays the
// tutorial game instead of showing the menu.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "abilities/Ability.h"
#include "flow/BaseModeController.h"
#include "flow/GameStartSettingsData.h"
#include "flow/ILinkable.h"
#include "flow/MergeResultProcessor.h"
#include "flow/ModeConfig.h"
#include "flow/ModeLinkTypes.h"

namespace game {

class BaseGameplayController;
class GameOverController;
class InGameRewards;
struct GameSave;
struct TableData;

class DefaultModeController final : public BaseModeController,
                                    public ILinkable<Table>,
                                    public ILinkable<TurnController>,
                                    public ILinkable<ComboTracker>,
                                    public ILinkable<TimePanel>,
                                    public ILinkable<MainPanel>,
                                    public ILinkable<GameplayPanel>,
                                    public ILinkable<CoinsPanel>,
                                    public ILinkable<AbilityController>,
                                    public ILinkable<PausePanel>,
                                    public ILinkable<GameOverPanel>,
                                    public ILinkable<FreeCoinsPanel>,
                                    public ILinkable<DifficultyController>,
                                    public ILinkable<ContinueGamePanel>,
                                    public ILinkable<ClaimRewardPanel>,
                                    public ILinkable<CongratulationsPanel>,
                                    public ILinkable<TableHighlightPanel>,
                                    public ILinkable<WheelPanel>,
                                    public ILinkable<TutorialController>,
                                    public ILinkable<MilestoneCongratulationsPanel>,
                                    public ILinkable<QuitConfirmationPanel> {
 public:
  // How long a bought bonus time holds the turn timer.
  static constexpr float BONUS_TIME_SECONDS = 15.0f;

  DefaultModeController();
  ~DefaultModeController() override;

  std::unique_ptr<BaseGameplayController> gameplayController;
  Table* table = nullptr;
  TurnController* turnController = nullptr;
  ComboTracker* comboTracker = nullptr;
  AbilityController* abilityController = nullptr;
  DifficultyController* difficultyController = nullptr;
  TutorialController* tutorialController = nullptr;
  TimePanel* timePanel = nullptr;
  MainPanel* mainPanel = nullptr;
  GameplayPanel* gameplayPanel = nullptr;
  CoinsPanel* coinsPanel = nullptr;
  PausePanel* pausePanel = nullptr;
  GameOverPanel* gameOverPanel = nullptr;
  FreeCoinsPanel* freeCoinsPanel = nullptr;
  ContinueGamePanel* continueGamePanel = nullptr;
  ClaimRewardPanel* claimRewardPanel = nullptr;
  CongratulationsPanel* congratulationsPanel = nullptr;
  WheelPanel* wheelPanel = nullptr;
  TableHighlightPanel* highlightPanel = nullptr;
  MilestoneCongratulationsPanel* milestoneCongratulationsPanel = nullptr;
  // The "Are you sure?" dialog, linked by the application: asked before a game is thrown away.
  QuitConfirmationPanel* quitConfirmationPanel = nullptr;
  bool preventMainMenuDoubleClick = false;
  bool canWatchAdToContinue = false;
  bool isUpdatingGameplay = false;
  bool GameRunning() const { return _gameRunning; }
  GameConfig currentGameConfig;
  GameStartSettingsData gameStartSettings;
  std::unique_ptr<MergeResultProcessor> mergeResultProcessor;
  float secondsPlayed = 0.0f;

  // The lost game's flow: the continue offer, the game-over screen, play again and home.
  std::unique_ptr<GameOverController> gameOverController;
  // The running game's rewards: flying coins, the gained-reward bar, the free-coins payout.
  std::unique_ptr<InGameRewards> inGameRewards;

  // The developer panel's choice: the next new game is configured by it instead of by its level.
  std::optional<GameConfig> pendingDevConfig;

  // --- BaseModeController ---
  std::string ModeId() const override { return "none"; }
  void Activate() override;
  void Deactivate() override;
  void Tick(float dt) override;
  float GetSeconds() const override { return secondsPlayed; }
  int GetMinutes() const override { return static_cast<int>(secondsPlayed / 60.0f); }

  // --- links ---
  void Link(Table* target) override { table = target; }
  void Link(TurnController* target) override { turnController = target; }
  void Link(ComboTracker* target) override { comboTracker = target; }
  void Link(TimePanel* target) override { timePanel = target; }
  void Link(MainPanel* target) override { mainPanel = target; }
  void Link(GameplayPanel* target) override { gameplayPanel = target; }
  void Link(CoinsPanel* target) override { coinsPanel = target; }
  void Link(AbilityController* target) override { abilityController = target; }
  void Link(PausePanel* target) override { pausePanel = target; }
  void Link(GameOverPanel* target) override { gameOverPanel = target; }
  void Link(FreeCoinsPanel* target) override { freeCoinsPanel = target; }
  void Link(DifficultyController* target) override { difficultyController = target; }
  void Link(ContinueGamePanel* target) override { continueGamePanel = target; }
  void Link(ClaimRewardPanel* target) override { claimRewardPanel = target; }
  void Link(CongratulationsPanel* target) override { congratulationsPanel = target; }
  void Link(TableHighlightPanel* target) override { highlightPanel = target; }
  void Link(WheelPanel* target) override { wheelPanel = target; }
  void Link(TutorialController* target) override { tutorialController = target; }
  void Link(MilestoneCongratulationsPanel* target) override { milestoneCongratulationsPanel = target; }
  void Link(QuitConfirmationPanel* target) override { quitConfirmationPanel = target; }

  // --- flows (public for the host's tools and for tests) ---
  // The level choice: "continue", "easy", "medium", "hard", "infinity"; anything else throws
  // NotImplementedError("unexpected value '<id>'").
  void SelectMode(const std::string& value);
  // Whether the balance covers the level's start price; logs the refusal when not.
  // After a load: keeps a copy of the save file when the board could not place all of it.
  void KeepSaveWithSkippedEntries(const GameSave& save);
  bool CanPayStartPrice(const GameStartSettingsData& settings) const;
  void OnPlayButtonPress();
  void StartNewGame(GameStartSettingsData& settings);
  void LoadGame(const GameSave& save);
  void Restart();
  void GameEndPoint(std::function<void()> onComplete = nullptr);
  void ShowMainPanel();
  void SetupGameConfig(const std::string& mode);
  void SetupMergeResultProcessor(int index);

  // The gameplay screen's four ability actions: the star's cross explosion (it spends one of the
  // game's stars), scissors and the bomb (each hands back its use's record, finished when the
  // use is over) and bonus time (prepared at once; the returned action starts it).
  void UseStarAbility();
  Ability::UseDataPtr UseScissorsAbility();
  Ability::UseDataPtr UseBombAbility();
  std::function<void()> UseBonusTimeAbility();

 private:
  void StartTutorial();
  void OnTutorialComplete();
  // A check for what a game leaves to call back later (an ability's end, a continue's blast):
  // true while the game that was running when it was made is still the one running.
  std::function<bool()> ThisGame();
  void FadeToNewGame();
  void FadeToSavedGame();
  void OnTurnOutOfTime();
  void OnNewTurnStart();
  void OnScoreUpdate(int score);
  void OnRecursiveCheckFinish();
  void OnRowSpawnFinish();
  void OnGameOverConditionMet();
  void OnInterventOverlapMerge(Table* source, GridElement* element, std::function<void()> onRelease);
  void OnPauseButtonClick();
  void OnPauseClose();
  void OnPauseRestart();
  void OnPauseEnd();
  // Asks before the game in `data` is thrown away; `discard` runs only on the confirm. Without the
  // dialog, or with nothing worth asking about (the tutorial), it runs at once.
  void AskBeforeDiscarding(const TableData* data, const std::string& confirmText, const std::string& declineText,
                           std::function<void()> discard);
  void CloseDiscardQuestion();
  void RestartFromPause();
  void EndFromPause();
  void SaveGame();
  void RefreshContinueChoice();
  void SubscribePanels();
  void UnsubscribePanels();

  bool _activated = false;
  bool _fadingIntoGame = false;
  // The owner of the discard question's handlers on the dialog; set while a confirmed Play runs.
  int _discardQuestion = 0;
  bool _discardConfirmed = false;
  bool _discardAsked = false;
  // From the start (or load) of a game to its end point: only then is the game saved and do the
  // board's row pushes start turns.
  bool _gameRunning = false;
  // Counts game starts and ends: a callback made in one game knows it is late by it.
  int _gameNumber = 0;
  void BeginGame();
  // Whether the game running (or the one just ended) is the tutorial's: its restart plays the
  // tutorial again on its own board.
  bool _tutorialGame = false;
  // The board as the save file holds it (its elements and links only), once the game has been
  // saved or loaded: a settling that made no further pass is saved when the board differs.
  std::shared_ptr<const GameSave> _savedBoard;
  void KeepSavedBoard(const GameSave& save);
};

}  // namespace game
