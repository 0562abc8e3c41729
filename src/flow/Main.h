#pragma once
// The application's entry component. Once started it migrates settings of older versions, counts
// the launch, creates the global tick source and runs the start-up tasks (advertising, attribution,
// analytics) one after the other behind the loading bar, each with a time-out so a service that
// never answers cannot keep the game from starting. Then it builds the game and activates the
// default mode. Every frame it ticks the tick source and, unless the game waits for the player, the
// mode; it handles the back key, focus changes, ad breaks between turns and two developer keys.
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "turns/ITickable.h"
#include "flow/ModeConfig.h"
#include "flow/ModeLinkTypes.h"
#include "turns/Timer.h"
#include "platform/core/Current.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/time/DateTime.h"
#include "presentation/SoundController.h"

namespace engine {
class DataDirectory;
class IAdsSdk;
class IConsentManager;
class IAttributionService;
class IAnalyticsService;
class IPushMessagingService;
}  // namespace engine

namespace game {

class Loading;
class ModeManager;
class BaseModeController;
class TimeManager;
class TasksSequence;
class DefaultModeLinks;
class DailyRewardPanel;
class MainMenuWheel;
class QuitConfirmationPanel;
class PanelContinue;
class LoadingPanel;
class SaveFailedNotice;
class AdBreakPanel;
class DevPanel;
class TargetSelectMode;
class PushMessagingManager;

// The outside services start-up hands to the game's wrappers (owned by the application).
struct MainServices {
  engine::IAdsSdk* ads = nullptr;
  engine::IConsentManager* consent = nullptr;
  engine::IAttributionService* attribution = nullptr;
  engine::IAnalyticsService* analytics = nullptr;
  engine::IPushMessagingService* push = nullptr;
  // Told the device id once start-up knows the player's consent (empty without it), when the
  // events go to an event store.
  std::function<void(const std::string&)> analyticsDeviceId;
  // The remote configuration comes from the operator's server: start-up waits for its fetch.
  bool remoteConfigFromServer = false;
};

// What the application hands Main before it starts: the loading view, the board, the screens
// and the services (all owned by the scene or the application).
struct MainWiring {
  Loading* loading = nullptr;
  TargetSelectMode* targetSelectMode = nullptr;
  Table* table = nullptr;
  ComboTracker* comboTracker = nullptr;
  DefaultModeLinks* defaultModeLinks = nullptr;
  DifficultyController* difficultyController = nullptr;
  MainPanel* mainPanel = nullptr;
  GameplayPanel* gameplayPanel = nullptr;
  TimePanel* timePanel = nullptr;
  PausePanel* pausePanel = nullptr;
  TableHighlightPanel* tableHighlightPanel = nullptr;
  CongratulationsPanel* congratulationsPanel = nullptr;
  MilestoneCongratulationsPanel* milestoneCongratulationsPanel = nullptr;
  FeverMeterPanel* feverMeterPanel = nullptr;
  AdBreakPanel* adBreakPanel = nullptr;
  DevPanel* devPanel = nullptr;
  QuitConfirmationPanel* quitPanel = nullptr;
  LoadingPanel* loadingPanel = nullptr;
  SaveFailedNotice* saveFailedNotice = nullptr;
  // The main menu's coin counter: where the menu's rewards fly their coins to.
  CoinsPanel* coinsPanel = nullptr;
  GameOverPanel* gameOverPanel = nullptr;
  ContinueGamePanel* continueGamePanel = nullptr;
  FreeCoinsPanel* freeCoinsPanel = nullptr;
  WheelPanel* wheelPanel = nullptr;
  ClaimRewardPanel* claimRewardPanel = nullptr;
  DailyRewardPanel* dailyRewardPanel = nullptr;
  // The wheel of rewards as the main menu offers it (on the same object).
  MainMenuWheel* mainMenuWheel = nullptr;
  SoundController::Clip ost;
  MainServices services;
};

class Main final : public engine::Component {
 public:
  // How long start-up waits for each service before it goes on without it (seconds of frame time).
  static constexpr float ADVERTISING_TIMEOUT = 5.0f;
  static constexpr float ATTRIBUTION_TIMEOUT = 2.0f;
  static constexpr float ANALYTICS_TIMEOUT = 2.0f;
  // The remote configuration from the operator's server: its fetch gives up after this many
  // seconds of the wall clock (it waits on the network, not on the frames), and start-up waits
  // for it, so the first game is played with the server's values or the cached ones.
  static constexpr float REMOTE_CONFIG_TIMEOUT = 3.0f;
  static constexpr const char* RETENTION_FILE = "retention.json";
  static constexpr const char* APPLICATION_VERSION = "1.0.0";

  // From the application's wiring.
  MainServices services;

  Main();
  ~Main() override;

  // The one-time start: takes the application's wiring, then starts up.
  void Begin(const MainWiring& wiring);
  // What the application handed over (for the hosts and tests).
  const MainWiring& Wiring() const { return _wiring; }

  void WaitForInput(bool value) { _isWaitingForClick = value; }
  void ModeStateHook(const std::string& stateId);
  BaseModeController* ActivateMode(const std::string& modeId);

  // --- read-outs for the hosts and tests ---
  bool IsGameBuilt() const { return _turnController != nullptr; }
  BaseModeController* CurrentMode() const;
  TurnController* GetTurnController() const { return _turnController.get(); }
  int AdBreakCounter() const { return _mergeBeforeAdBreak; }
  // The game stands still until the player touches the board.
  bool IsWaitingForClick() const { return _isWaitingForClick; }
  // The developer key F6: the high-contrast look and back to the default one; the choice is stored
  // as the settings screen's switch stores it.
  void ToggleTheme();
  const std::string& CurrentTheme() const { return _theme; }
  // The reference date of the retention checkpoints: the first launch's UTC time.
  engine::DateTime RetentionReferenceDate() const { return _retentionReference; }
  // Tasks that had to be given up on at start-up (their ids).
  const std::vector<std::string>& TimedOutTasks() const { return _timedOutTasks; }

  // The developer panel's choice: the next new game uses this configuration.
  void ApplyDevConfig(const GameConfig& config);

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  MainWiring _wiring;
  Loading* _loading = nullptr;
  DailyRewardPanel* _panelDailyReward = nullptr;
  WheelPanel* _wheelPanel = nullptr;
  QuitConfirmationPanel* _quitPanel = nullptr;
  MainPanel* _mainPanel = nullptr;
  GameplayPanel* _gameplayPanel = nullptr;
  TimePanel* _timePanel = nullptr;
  GameOverPanel* _gameOverPanel = nullptr;
  PausePanel* _pausePanel = nullptr;
  PanelContinue* _continuePanel = nullptr;
  TableHighlightPanel* _tableHighlightPanel = nullptr;
  ContinueGamePanel* _continueGamePanel = nullptr;
  FreeCoinsPanel* _freeCoinsPanel = nullptr;
  ClaimRewardPanel* _claimRewardPanel = nullptr;
  LoadingPanel* _loadingPanel = nullptr;
  SaveFailedNotice* _saveFailedNotice = nullptr;
  CoinsPanel* _coinsPanel = nullptr;
  AdBreakPanel* _adBreakPanel = nullptr;
  Table* _table = nullptr;
  ComboTracker* _comboTracker = nullptr;
  CongratulationsPanel* _congratulationsPanel = nullptr;
  FeverMeterPanel* _feverMeterPanel = nullptr;
  SoundController::Clip _ost;
  DefaultModeLinks* defaultModeLinks = nullptr;
  MilestoneCongratulationsPanel* _milestoneCongratulationsPanel = nullptr;
  DevPanel* _devPanel = nullptr;
  bool _isUpdating = true;
  bool _isWaitingForClick = false;
  std::unique_ptr<TurnController> _turnController;
  DifficultyController* _difficultyController = nullptr;
  TargetSelectMode* _targetSelectMode = nullptr;
  AbilityController* _abilityController = nullptr;
  // The one ability controller of the run, made by InitGame.
  std::unique_ptr<AbilityController> _ownedAbilityController;
  int _mergeBeforeAdBreak = -1;
  bool _canWatchAdToContinue = false;
  std::vector<ITickable*> _globalTickables;
  std::unique_ptr<ModeManager> modeManager;
  std::unique_ptr<game::TimeManager> TimeManager;
  // The retention checkpoints noted and reported so far (kept in RETENTION_FILE with the first
  // launch's date). The first launch notes day 0 without reporting it; the second reports it.
  std::vector<int> recordedRetentionDays;
  inline static const std::vector<int> retentionDays{0, 1, 3, 7, 10, 30, 90};
  // The wheel of rewards as the main menu offers it (on the same object, set by the application).
  MainMenuWheel* _mainMenuWheel = nullptr;

  void MigrateOldSettings();
  // Applies the default or the high-contrast theme; a theme that cannot be read leaves the look
  // as it is (the default one at start-up).
  void ApplyChosenTheme(bool highContrast);
  void StartServices();
  void OnQueueFinish();
  void InitGame();
  void OnListOfActiveAdsChange();
  void OnNewTurnStart();
  void ResetAdBreakCounter();
  void TrackAdBreak();
  void CheckRetentionDay();
  // Takes the reference date and the reported days from RETENTION_FILE; false (and the file set
  // aside) when it is there but cannot be used.
  bool ReadRetentionFile(const engine::DataDirectory& data);
  void HandleBackKey();
  // Once a frame: a profile or game save that could not be written is told to the player once,
  // until saving works again.
  void CheckSavesWritten();
  void OnQuitConfirm();
  void OnQuitDecline();
  void OnFocusChanged(bool focused);
  // Wraps a task so that it finishes once: when the service answers or when its time runs out.
  std::function<void(std::function<void()>)> WithTimeout(const std::string& id, float seconds,
                                                         std::function<void(std::function<void()>)> task);

  std::unique_ptr<engine::ScopedCurrent<Timer::GlobalSettings>> _timerSettings;
  std::unique_ptr<TasksSequence> _tasks;
  std::unique_ptr<engine::ScopedCurrent<PushMessagingManager>> _pushMessagingManager;
  std::vector<std::unique_ptr<Timer>> _taskTimers;
  std::vector<std::string> _timedOutTasks;
  engine::DateTime _retentionReference;
  std::string _theme;
  engine::SubscriptionId _focusSubscription = 0;
  bool _begun = false;
  bool _quitHandlersSubscribed = false;
  bool _saveFailureTold = false;
};

}  // namespace game
