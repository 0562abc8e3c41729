/*
 * Takes the game from process start to a running mode and then drives it frame by frame. Begin
 * stores the wiring, counts the launch and queues the start-up tasks; when the queue ends,
 * OnQueueFinish turns to ads and InitGame builds the controllers and panels and activates the
 * first mode. Update then ticks the time source and, through the list of tickables, the current
 * mode. One flag, set through WaitForInput, holds the mode still: the back key, a loss of focus,
 * full-screen ads and ad breaks all set it. The order matters: the tick source must exist before
 * any time-out timer, and the turn controller before the mode that is linked to it.
 */
#include "flow/Main.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/DailyRewardPanel.h"
#include "ui/game/FeverMeterPanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/GameOverPanel.h"
#include "ui/menu/LoadingPanel.h"
#include "flow/MainMenuWheel.h"
#include "ui/menu/MainPanel.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/game/TableHighlightPanel.h"
#include "ui/menu/WheelPanel.h"

#include <algorithm>

#include "abilities/AbilityController.h"
#include "abilities/TargetSelectMode.h"
#include "board/Table.h"
#include "flow/BaseModeController.h"
#include "flow/ComboTracker.h"
#include "difficulty/ConfigLoader.h"
#include "flow/DefaultModeController.h"
#include "flow/DefaultModeLinks.h"
#include "difficulty/DifficultyController.h"
#include "flow/ILinkable.h"
#include "flow/Loading.h"
#include "flow/ModeManager.h"
#include "flow/TasksSequence.h"
#include "turns/TimeManager.h"
#include "turns/TurnController.h"
#include "ui/game/GameplayPanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "ui/game/AdBreakPanel.h"
#include "ui/menu/DevPanel.h"
#include "persistence/Coins.h"
#include "persistence/Persistence.h"
#include "persistence/Profile.h"
#include "persistence/Settings.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/SettingsStore.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"
#include "platform/services/PushMessagingService.h"
#include "presentation/ThemesManager.h"
#include "rewards/DailyBonusController.h"
#include "services/AdManager.h"
#include "services/AdvertisementConfig.h"
#include "services/AttributionManager.h"
#include "services/EventLogger.h"
#include "services/PushMessagingManager.h"
#include "services/AnalyticsConsent.h"
#include "services/RemoteConfig.h"
#include "services/RetentionEventsHelper.h"
#include "services/RetentionRecord.h"
#include "saving/GameSaveManager.h"
#include "platform/core/Development.h"
#include "ui/dialogs/SaveFailedNotice.h"

namespace game {

namespace {

template <typename P>
void SetObjectActive(P* component, bool active) {
  if (component != nullptr && component->Object() != nullptr) component->Object()->SetActive(active);
}

}  // namespace

// Constructor and destructor are defined here, not in the header, because the unique_ptr members
// hold types the header only forward-declares; destroying them needs the complete types included
// above.
Main::Main() = default;

Main::~Main() = default;

// ---------------------------------------------------------------------------------------------
// Start

void Main::Begin(const MainWiring& wiring) {
  // A second call does nothing, so a launch is counted once and no handler is added twice.
  if (_begun) return;
  _begun = true;
  _wiring = wiring;
  _loading = wiring.loading;
  _targetSelectMode = wiring.targetSelectMode;
  _table = wiring.table;
  _comboTracker = wiring.comboTracker;
  defaultModeLinks = wiring.defaultModeLinks;
  _difficultyController = wiring.difficultyController;
  _mainPanel = wiring.mainPanel;
  _gameplayPanel = wiring.gameplayPanel;
  _timePanel = wiring.timePanel;
  _pausePanel = wiring.pausePanel;
  _tableHighlightPanel = wiring.tableHighlightPanel;
  _congratulationsPanel = wiring.congratulationsPanel;
  _milestoneCongratulationsPanel = wiring.milestoneCongratulationsPanel;
  _feverMeterPanel = wiring.feverMeterPanel;
  _adBreakPanel = wiring.adBreakPanel;
  _devPanel = wiring.devPanel;
  _quitPanel = wiring.quitPanel;
  _loadingPanel = wiring.loadingPanel;
  _saveFailedNotice = wiring.saveFailedNotice;
  _coinsPanel = wiring.coinsPanel;
  _gameOverPanel = wiring.gameOverPanel;
  _continueGamePanel = wiring.continueGamePanel;
  _freeCoinsPanel = wiring.freeCoinsPanel;
  _wheelPanel = wiring.wheelPanel;
  _claimRewardPanel = wiring.claimRewardPanel;
  _panelDailyReward = wiring.dailyRewardPanel;
  _mainMenuWheel = wiring.mainMenuWheel;
  _ost = wiring.ost;
  services = wiring.services;
  // Switches ads on at each start; OnQueueFinish passes the setting on to the ad manager, and
  // TrackAdBreak reads it before each countdown step.
  Settings::SetShowAds(true);
  if (auto* runtime = engine::Current<engine::Runtime>::TryGet()) {
    runtime->SetTargetFrameRate(60);
    _focusSubscription = runtime->GetInput().FocusChanged.Add([this](bool focused) { OnFocusChanged(focused); });
  }
  // Writes cut short by a kill in an earlier run leave their temporary files behind.
  if (auto* data = engine::Current<engine::DataDirectory>::TryGet()) engine::RemoveLeftoverTemporaryFiles(data->Path());
  // Must run before saveVersion is written below: the migration takes an empty saveVersion as the
  // sign of an old profile, and after that assignment it could not tell.
  MigrateOldSettings();
  ProfileSave& profile = Profile::CurrentSave();
  // Saturating addition followed by the cap: a counter at MAX_COUNTER stays there instead of
  // overflowing. The analytics task reads this count later, already raised for the current launch.
  profile.appLaunchCount = std::min(engine::SaturatingAdd(profile.appLaunchCount, 1), ProfileSave::MAX_COUNTER);
  profile.saveVersion = APPLICATION_VERSION;
  Profile::Save();

  TimeManager = std::make_unique<game::TimeManager>();
  // Makes timers run on this TimeManager by default. It has to be in place before StartServices,
  // whose time-out timers are built without naming a tick source.
  _timerSettings =
      std::make_unique<engine::ScopedCurrent<Timer::GlobalSettings>>(Timer::GlobalSettings::For(*TimeManager));
  // The look the player chose last time, and a new choice at once, from the settings screen or
  // the developer key.
  ApplyChosenTheme(Settings::HighContrastTheme());
  // The subscription is tagged with this, which lets OnDestroy remove it with RemoveAll(this).
  Settings::HighContrastThemeToggle().Add([this](bool highContrast) { ApplyChosenTheme(highContrast); }, this);
  StartServices();
}

// Moves values from the old key-value store into the profile. Each old key is deleted once its
// value has been taken over, so a later launch finds the default and does not overwrite newer
// progress. A coin count or best score of 0 reads the same as a missing key and is skipped.
void Main::MigrateOldSettings() {
  engine::SettingsStore* store = engine::Current<engine::SettingsStore>::TryGet();
  if (store == nullptr) return;
  ProfileSave& profile = Profile::CurrentSave();
  const int coins = store->GetInt(StoredSettingsKeys::COINS, 0);
  if (coins > 0) {
    Coins::SetValue(coins);
    store->DeleteKey(StoredSettingsKeys::COINS);
  }
  const int bestScore = store->GetInt(StoredSettingsKeys::BEST_SCORE, 0);
  if (bestScore > 0) {
    Profile::SetHighScore(bestScore);
    store->DeleteKey(StoredSettingsKeys::BEST_SCORE);
  }
  // A profile without a version was not yet saved by a build that records one, so cached resources
  // are dropped before anything of this run relies on them.
  if (!profile.saveVersion || profile.saveVersion->empty()) {
    if (auto* resources = engine::Current<engine::Resources>::TryGet()) resources->ClearCache();
  }
  if (store->GetInt(StoredSettingsKeys::TUTORIAL_COMPLETE, 0) == 1) {
    store->DeleteKey(StoredSettingsKeys::TUTORIAL_COMPLETE);
    Profile::CurrentSave().tutorialComplete = true;
    Profile::Save();
  }
}

// Returns a task for the sequence that starts a timer and the real task together. Both end in the
// same finishOnce, and the shared done flag lets only the first one through. With 5 seconds for
// advertising, an answer after 2 seconds moves the queue on and the timer's later end is ignored;
// with no answer the timer moves it on at 5, and an answer at 7 changes nothing. The service's own
// work is not cancelled.
std::function<void(std::function<void()>)> Main::WithTimeout(const std::string& id, float seconds,
                                                             std::function<void(std::function<void()>)> task) {
  return [this, id, seconds, task](std::function<void()> finish) {
    // Held by shared_ptr because the service may keep its copy of the callback long after this
    // function has returned.
    auto done = std::make_shared<bool>(false);
    auto finishOnce = [done, finish] {
      if (*done) return;
      *done = true;
      finish();
    };
    // Timed on the global tick source: frame time, which a window runs at the wall clock's pace
    // and a headless host faster, so no host waits longer than this for a silent service.
    auto timer = std::make_unique<Timer>(seconds);
    Timer* raw = timer.get();
    // The flag is checked before the id is noted, so a task that answered in time does not appear
    // among the timed-out ones.
    raw->TimerFinish.Add([this, id, done, finishOnce] {
      if (*done) return;
      _timedOutTasks.push_back(id);
      engine::Log::WarningF("Start-up task '{0}' did not finish in time; going on without it", id);
      finishOnce();
    });
    // The timer is stored before the task starts, since the task may call finishOnce at once, and
    // that call can run the rest of the queue before task returns.
    _taskTimers.push_back(std::move(timer));
    task(finishOnce);
  };
}

// Queues the start-up tasks in the order they are appended: the remote configuration when it comes
// from a server, then advertising, attribution and analytics. The progress and end handlers are
// added before Start because a task may finish immediately.
void Main::StartServices() {
  _tasks = std::make_unique<TasksSequence>();
  _tasks->TaskComplete.Add(
      [this](TasksSequence& sequence) {
        if (_loading != nullptr) _loading->SetValue(sequence.Progress());
      },
      this);
  _tasks->QueueFinish.Add([this](TasksSequence&) { OnQueueFinish(); }, this);

  if (_loading != nullptr) {
    _loading->Object()->SetActive(true);
    Loading* loading = _loading;
    // The bar hides itself on its own schedule: the game is built as soon as the queue ends, while
    // the bar may still be filling. From empty to full at 0.9 units per second takes about 1.1
    // seconds, plus the half-second delay. The handler removes itself, so it acts once.
    _loading->LoadingAnimationFinish.Add(
        [this, loading] {
          loading->LoadingAnimationFinish.RemoveAll(this);
          loading->Object()->SetActive(false);
        },
        this);
  }

  AdvertisementConfig config = AdvertisementConfig::LoadDefault();
  AttributionManager* attribution = nullptr;
  // Created ahead of the queue, because the advertising task needs the attribution id before it
  // initialises the ads, although the attribution task itself comes later.
  if (services.attribution != nullptr) {
    attribution = AttributionManager::Create(*services.attribution);
    attribution->Init(config.AttributionKey, config.AttributionAppId);
  }

  if (services.remoteConfigFromServer) {
    // Not timed on the frames: the fetch itself ends within REMOTE_CONFIG_TIMEOUT of the wall
    // clock, answer or not, and its completion always comes.
    _tasks->Append("remote config", [](std::function<void()> finish) { RemoteConfig::WhenFetched(finish); });
  }
  _tasks->Append(
      "advertising",
      WithTimeout("advertising", ADVERTISING_TIMEOUT, [this, config, attribution](std::function<void()> finish) {
        // Without both the ad service and the consent manager no AdManager is made. Later code
        // looks it up with TryGet and does without it.
        if (services.ads == nullptr || services.consent == nullptr) {
          finish();
          return;
        }
        // Added as a component of this object, so the scene object owns it and Main keeps no
        // pointer.
        AdManager* ads = Object()->AddComponent<AdManager>(*services.ads, *services.consent);
        if (attribution != nullptr) ads->SetAttributionId(attribution->GetAttributionId());
        ads->Init(config, [finish] { finish(); });
      }));
  _tasks->Append("attribution",
                 WithTimeout("attribution", ATTRIBUTION_TIMEOUT, [attribution](std::function<void()> finish) {
                   if (attribution != nullptr) {
                     // The task only adds the listener and finishes at once; it does not wait for
                     // the data. Conversion data that arrives during play is still passed on,
                     // provided an AdManager exists at that moment.
                     attribution->ReceiveConversionData.Add([](const std::string& data) {
                       if (auto* ads = engine::Current<AdManager>::TryGet()) ads->SetConversionData(data);
                     });
                   }
                   finish();
                 }));
  _tasks->Append("analytics", WithTimeout("analytics", ANALYTICS_TIMEOUT, [this](std::function<void()> finish) {
                   if (services.analytics == nullptr || services.push == nullptr) {
                     finish();
                     return;
                   }
                   _pushMessagingManager = std::make_unique<engine::ScopedCurrent<PushMessagingManager>>(
                       *services.analytics, *services.push);
                   // The launch was already counted in Begin, so a profile that started from 0
                   // stands at 1 here and is not asked for push permission; the second launch is
                   // the first to ask.
                   if (Profile::CurrentSave().appLaunchCount < 2) {
                     finish();
                     return;
                   }
                   _pushMessagingManager->Value().RequestPermissions([finish] { finish(); });
                 }));
  _tasks->Start();
}

// Runs once the last task has finished or been given up on, and leads from the services to the
// game itself.
void Main::OnQueueFinish() {
  _tasks->TaskComplete.RemoveAll(this);
  _tasks->QueueFinish.RemoveAll(this);
  // Timers are stopped but not destroyed: when the last task ended by time-out, this code can be
  // running inside that timer's own finish event. OnDestroy releases them.
  for (auto& timer : _taskTimers) timer->Stop();
  if (services.analyticsDeviceId) {
    // The device id goes to the event store only with the player's consent (or where no consent
    // is asked for); without it the events are sent without one.
    std::string deviceId;
    const std::optional<engine::Consent> consent =
        services.consent != nullptr ? services.consent->GetConsent() : std::nullopt;
    if (MaySendDeviceId(consent) && services.attribution != nullptr) deviceId = services.attribution->GetDeviceId();
    services.analyticsDeviceId(deviceId);
  }
  if (auto* ads = engine::Current<AdManager>::TryGet()) {
    // Subscribed before the first ads are shown, so a full-screen launch ad already reaches the
    // handler and sets the wait for a touch.
    ads->ListOfActiveAdsChange.Add([this] { OnListOfActiveAdsChange(); }, this);
    ads->SetShowAds(Settings::ShowAds());
    ads->ShowAd(AdManager::PLACEMENTS::BANNER);
    ads->TryShowAd(AdManager::PLACEMENTS::APPLICATION_LAUNCH);
  }
  InitGame();
}

// ---------------------------------------------------------------------------------------------
// Building the game

void Main::InitGame() {
  _globalTickables.clear();
  if (_ost) SoundController::Instance().PlayMusic(_ost);

  if (_devPanel != nullptr) {
    _devPanel->Init([this](const DevPanel::ChosenConfig& chosen) {
      ApplyDevConfig(ConfigLoader::FromJson(chosen.document.dump(), chosen.resourceName));
    });
  }
  modeManager = std::make_unique<ModeManager>();

  if (_milestoneCongratulationsPanel != nullptr) _milestoneCongratulationsPanel->Init();
  if (_congratulationsPanel != nullptr) _congratulationsPanel->Init();
  if (_panelDailyReward != nullptr) _panelDailyReward->Init(_coinsPanel);
  if (_panelDailyReward != nullptr) _panelDailyReward->UpdateView();
  if (_table != nullptr) _table->Init();

  if (_tableHighlightPanel != nullptr) _tableHighlightPanel->Init(_table);
  if (_comboTracker != nullptr && _table != nullptr) _comboTracker->Init(_table);
  // The wired controller comes first, the registered one is the fallback. ActivateMode later links
  // this same pointer to the mode.
  if (_difficultyController == nullptr) _difficultyController = engine::Current<DifficultyController>::TryGet();
  if (_difficultyController != nullptr) _difficultyController->Init(_table);
  if (_targetSelectMode != nullptr) _targetSelectMode->Init(_table);

  if (_wheelPanel != nullptr) _wheelPanel->Init();
  if (_mainMenuWheel != nullptr) {
    _mainMenuWheel->Init(_wheelPanel, _claimRewardPanel, _coinsPanel);
    _mainMenuWheel->UpdateWheelPanelState();
  }
  if (_quitPanel != nullptr) _quitPanel->Init();

  // From here on IsGameBuilt answers true and Update goes past its early return.
  _turnController = std::make_unique<TurnController>();
  _turnController->NewTurnStart.Add([this](TurnController&) { OnNewTurnStart(); }, this);
  // Without a table or a target selection there is no ability controller, and ActivateMode links a
  // null pointer to modes that take one.
  if (_table != nullptr && _targetSelectMode != nullptr) {
    _ownedAbilityController = std::make_unique<AbilityController>(_table, _targetSelectMode, _turnController.get());
    _abilityController = _ownedAbilityController.get();
  }

  if (_claimRewardPanel != nullptr) _claimRewardPanel->Init();
  if (_freeCoinsPanel != nullptr) _freeCoinsPanel->Init();
  if (_continueGamePanel != nullptr) _continueGamePanel->Init();
  if (_gameOverPanel != nullptr) _gameOverPanel->Init();

  if (_gameplayPanel != nullptr && _table != nullptr) {
    GameplayPanel* panel = _gameplayPanel;
    TurnController* turns = _turnController.get();
    // The callbacks hold raw pointers, so the panel must not call them once Main and its turn
    // controller are gone. Pause and Go are given the same panel pointer, which ties the resume to
    // its own pause.
    _gameplayPanel->Init(
        _table, [turns, panel] { turns->Pause(panel); }, [turns, panel] { turns->Go(panel); },
        [this](bool value) { WaitForInput(value); }, _table->UpdateMaxActionCount, _table->UpdateCurrentActionCount);
  }
  if (_pausePanel != nullptr) _pausePanel->Init();
  auto openWheel = [this](auto&&...) {
    if (_mainMenuWheel != nullptr) {
      _mainMenuWheel->OpenWheel();
    } else {
      if (_wheelPanel != nullptr) _wheelPanel->Show();
    }
  };
  auto openDaily = [this](auto&&...) {
    if (_panelDailyReward != nullptr) _panelDailyReward->UpdateView();
    if (_panelDailyReward != nullptr) _panelDailyReward->Show();
  };
  auto openDev = [this](auto&&...) {
    if (_devPanel != nullptr) _devPanel->Show();
  };
  if (_mainPanel != nullptr) _mainPanel->WheelButtonPress.Add(openWheel, this);
  if (_mainPanel != nullptr) _mainPanel->DailyButtonPress.Add(openDaily, this);
  if (_mainPanel != nullptr) _mainPanel->DevButtonPress.Add(openDev, this);
  if (_mainPanel != nullptr) {
    // Set before the panel's Init below, so both functions are there when it first builds its
    // view.
    _mainPanel->isDailyBonusAvailable = &DailyBonusController::IsDailyBonusAvailable;
    _mainPanel->timeUntilNextBonusText = &DailyBonusController::GetTimeUntilNextBonusText;
  }
  if (_mainPanel != nullptr) _mainPanel->Init();
  if (_feverMeterPanel != nullptr) _feverMeterPanel->Init();

  CheckRetentionDay();
  // Starts on the mode registered as "none"; ActivateMode links it and adds it to the tick list.
  ActivateMode("none");
}

// Switches to another mode: takes the old one off the tick list, lets the manager switch, then
// links, hooks and activates the new one. A mode opts into a controller by implementing ILinkable
// for it; the casts find out which it wants.
BaseModeController* Main::ActivateMode(const std::string& modeId) {
  // Must come before the manager's switch, after which CurrentMode returns the new mode and the
  // old pointer would stay in the list.
  if (BaseModeController* active = CurrentMode()) std::erase(_globalTickables, static_cast<ITickable*>(active));
  BaseModeController* mode = modeManager->ActivateMode(modeId);
  _globalTickables.push_back(mode);
  if (defaultModeLinks != nullptr) defaultModeLinks->Link(*mode);
  if (auto* linkable = dynamic_cast<ILinkable<DifficultyController>*>(mode)) linkable->Link(_difficultyController);
  if (auto* linkable = dynamic_cast<ILinkable<TurnController>*>(mode)) linkable->Link(_turnController.get());
  if (auto* linkable = dynamic_cast<ILinkable<AbilityController>*>(mode)) linkable->Link(_abilityController);
  if (auto* linkable = dynamic_cast<ILinkable<QuitConfirmationPanel>*>(mode)) linkable->Link(_quitPanel);
  mode->WaitForInput = [this](bool value) { WaitForInput(value); };
  mode->StateChangeHook = [this](const std::string& stateId) { ModeStateHook(stateId); };
  // Comes last because activation can already change state or ask for input, and both go through
  // the hooks set above.
  mode->Activate();
  return mode;
}

// Null until InitGame has made the mode manager, so callers check the result.
BaseModeController* Main::CurrentMode() const { return modeManager ? modeManager->currentMode() : nullptr; }

void Main::ApplyDevConfig(const GameConfig& config) {
  // Only a DefaultModeController has a pending configuration; under any other mode the choice is
  // dropped without a message.
  if (auto* mode = dynamic_cast<DefaultModeController*>(CurrentMode())) {
    mode->pendingDevConfig = config;
    engine::Log::InfoF("The next game uses the configuration '{0}'", config.id.value_or("null"));
  }
}

void Main::ModeStateHook(const std::string& stateId) {
  // A new game and a loaded one both start a full ad-break interval. Until the first of them the
  // counter keeps its initial -1, which TrackAdBreak treats as off.
  if (stateId == "new_game_start" || stateId == "loaded_game_start") {
    ResetAdBreakCounter();
    return;
  }
  engine::Log::Info("hook not specified for state '" + stateId + "'");
}

// ---------------------------------------------------------------------------------------------
// Every frame

void Main::Update(float dt) {
  // The remote configuration's fetch completes on the main thread, here.
  RemoteConfig::Update();
  CheckSavesWritten();
  // Ticked before the check for a built game, since the start-up time-outs depend on it; it also
  // goes on while the game waits for a touch.
  if (TimeManager) TimeManager->Tick(dt);
  if (!_turnController) return;
  // Only the tickables stand still during a wait; keys, the free coins panel and the waiting hint
  // below are still handled.
  if (_isUpdating && !_isWaitingForClick) {
    // A mode switch during a tick changes the list: tick a copy.
    const std::vector<ITickable*> tickables = _globalTickables;
    for (ITickable* tickable : tickables) tickable->Tick(dt);
  }
  engine::Input* input = engine::Current<engine::Input>::TryGet();
  if (input != nullptr) {
    if (input->GetKeyDown(engine::Key::Back)) HandleBackKey();
    if (input->GetKeyDown(engine::Key::F6)) ToggleTheme();
    // Developer keys, in the studio's builds only: a player's F4 would show a reward box that
    // cannot pay.
    // (The keys first: the switch is an environment look-up, too dear for every frame.)
    const bool f4 = input->GetKeyDown(engine::Key::F4);
    const bool ctrlT = input->GetKey(engine::Key::LeftControl) && input->GetKeyDown(engine::Key::T);
    if ((f4 || ctrlT) && engine::DevelopmentSwitchOn()) {
      if (f4 && _gameplayPanel != nullptr) _gameplayPanel->ForceSetGainedRewardAvailable(true);
      if (ctrlT) _turnController->ForceNextTurn();
    }
  }
  if (_freeCoinsPanel != nullptr) _freeCoinsPanel->Timestep(dt);
  if (_gameplayPanel != nullptr) _gameplayPanel->SetWaitingHintVisible(_isUpdating && _isWaitingForClick);
}

// Both save files share one flag: if the second starts to fail while the first still does, no
// second notice appears. Only a frame in which neither fails arms the notice again.
void Main::CheckSavesWritten() {
  const bool failing =
      Persistence::LastSaveFailed(Profile::FILE_PATH) || Persistence::LastSaveFailed(GameSaveManager::TABLE_SAVE_FILE);
  if (!failing) {
    _saveFailureTold = false;
    return;
  }
  if (_saveFailureTold) return;
  _saveFailureTold = true;
  engine::Log::Error("The player's progress could not be saved; told on screen, and the next save tries again");
  if (_saveFailedNotice != nullptr) _saveFailedNotice->ShowNotice();
}

// Changes only the setting; the subscription made in Begin applies the look. It compares with the
// theme really in use, so if the high-contrast one could not be applied, the next press asks for
// it again.
void Main::ToggleTheme() { Settings::SetHighContrastTheme(_theme != ThemesManager::HIGH_CONTRAST_THEME); }

void Main::ApplyChosenTheme(bool highContrast) {
  const std::string next = highContrast ? ThemesManager::HIGH_CONTRAST_THEME : ThemesManager::DEFAULT_THEME;
  // _theme changes only after a successful apply, so it names the look on screen. The fallback is
  // for start-up, when it is still empty; if that fails too, it stays empty.
  if (ThemesManager::ApplyTheme(next)) {
    _theme = next;
  } else if (_theme.empty() && ThemesManager::ApplyTheme(ThemesManager::DEFAULT_THEME)) {
    _theme = ThemesManager::DEFAULT_THEME;
  }
}

// Back either declines an open quit dialog or opens one. With no dialog showing and the turn
// controller not running it does nothing. The game is set to wait before the dialog opens, so no
// turn time passes behind it.
void Main::HandleBackKey() {
  const bool showing = (_quitPanel != nullptr ? _quitPanel->isShowing : false);
  if (showing) {
    // The dialog asks this start-up's question or another one (a game about to be thrown away):
    // back declines whichever it is.
    if (_quitHandlersSubscribed) {
      // Calls the decline handler directly when this class asked the question; otherwise the event
      // is raised so that whoever opened the dialog gets the answer.
      OnQuitDecline();
    } else {
      _quitPanel->DeclineClick.Invoke(*_quitPanel);
    }
    return;
  }
  if (!_turnController->isRunning) return;
  WaitForInput(true);
  if (_quitPanel != nullptr) {
    _quitPanel->ConfirmClick.Add([this](Panel&) { OnQuitConfirm(); }, this);
    _quitPanel->DeclineClick.Add([this](Panel&) { OnQuitDecline(); }, this);
    _quitHandlersSubscribed = true;
    _quitPanel->ViewMain("Quit");
    // The tutorial is done only at its closing tap: quit before it and it starts over.
    if (!Profile::CurrentSave().tutorialComplete) _quitPanel->SetDescription("The tutorial starts again.");
    _quitPanel->Show();
  }
}

void Main::OnQuitConfirm() {
  // The dialog is shared with other questions, so both handlers must go after either answer; a
  // confirm handler left behind would quit the application on an unrelated yes.
  if (_quitPanel != nullptr) _quitPanel->ConfirmClick.RemoveAll(this);
  if (_quitPanel != nullptr) _quitPanel->DeclineClick.RemoveAll(this);
  _quitHandlersSubscribed = false;
  // Blocks until queued saves are written, before the runtime is told to quit; otherwise the last
  // progress could be lost.
  Persistence::WaitForSaves();
  if (auto* runtime = engine::Current<engine::Runtime>::TryGet()) runtime->Quit();
}

void Main::OnQuitDecline() {
  if (_quitPanel != nullptr) _quitPanel->ConfirmClick.RemoveAll(this);
  if (_quitPanel != nullptr) _quitPanel->DeclineClick.RemoveAll(this);
  _quitHandlersSubscribed = false;
  // The wait set when the dialog opened is left on, so play resumes only when something calls
  // WaitForInput(false).
  if (_quitPanel != nullptr) _quitPanel->Hide();
}

// Sound follows the focus both ways, but the wait is only ever set here: coming back restores the
// sound, while the game stays still until the wait is lifted elsewhere.
void Main::OnFocusChanged(bool focused) {
  if (auto* sound = engine::Current<SoundController>::TryGet()) sound->SetMute(!focused);
  if (!focused) WaitForInput(true);
}

// ---------------------------------------------------------------------------------------------
// Ads

void Main::OnListOfActiveAdsChange() {
  AdManager* ads = engine::Current<AdManager>::TryGet();
  if (ads != nullptr && ads->GetIsDisplayingFullScreenAd()) {
    // A full-screen ad takes the player away as a loss of focus does: the game waits for a
    // touch under it, so no turn time is spent while the board cannot be reached.
    WaitForInput(true);
    engine::Log::Info("SHOW AD LOADING PANEL");
    if (_loadingPanel != nullptr) _loadingPanel->Show();
    if (_loadingPanel != nullptr) _loadingPanel->SetSubtext(std::string("Loading.."));
  } else {
    engine::Log::Info("HIDE AD LOADING PANEL");
    // Runs on each change that leaves no full-screen ad, a banner's included, and does not lift
    // the wait.
    if (_loadingPanel != nullptr) _loadingPanel->Hide();
    if (_loadingPanel != nullptr) _loadingPanel->SetSubtext(std::string());
  }
}

void Main::OnNewTurnStart() {
  // Without a current mode there are no minutes to log, but the turn still counts towards the ad
  // break.
  if (BaseModeController* mode = CurrentMode()) {
    EventLogger::LogRoundStart(_turnController->CurrentTurn() != nullptr ? _turnController->CurrentTurn()->id : 0,
                               mode->GetMinutes());
  }
  TrackAdBreak();
}

void Main::ResetAdBreakCounter() {
  // Without a remote configuration the interval is 1, so each new turn is a candidate for an ad
  // break. An interval of 0 or less switches the breaks off.
  _mergeBeforeAdBreak = engine::Current<RemoteConfig>::TryGet() != nullptr ? RemoteConfig::AdBreakInterval() : 1;
  engine::Log::InfoF("Reseting ad break counter to {0}", _mergeBeforeAdBreak);
}

// Counts turns down to the next ad break. With an interval of 3 the counter goes 3, 2, 1, and the
// third turn brings it to 0, restarts it at 3 and tries to show an ad.
void Main::TrackAdBreak() {
  if (!Settings::ShowAds() || _mergeBeforeAdBreak <= 0) return;
  _mergeBeforeAdBreak -= 1;
  if (_mergeBeforeAdBreak != 0) return;
  // Restarted before the ad is checked: if none is loaded, this break is skipped and the next try
  // comes a whole interval later, not on the next turn.
  ResetAdBreakCounter();
  AdManager* ads = engine::Current<AdManager>::TryGet();
  if (ads == nullptr || !ads->GetCanShowAndIsLoaded(AdManager::PLACEMENTS::BLOCKS_MERGE)) return;
  WaitForInput(true);
  if (_adBreakPanel != nullptr) {
    AdBreakPanel* panel = _adBreakPanel;
    // Each step starts the next: panel shown, animation played, ad shown, panel hidden. The ad
    // manager is looked up again after the animation because time has passed since the check
    // above; without one the panel must still be hidden, or it would stay over the board.
    panel->Show([panel](Panel&) {
      panel->PlayAnimation([panel] {
        if (auto* manager = engine::Current<AdManager>::TryGet()) {
          manager->ShowAd(AdManager::PLACEMENTS::BLOCKS_MERGE, [panel](AdShowResult) { panel->Hide(); });
        } else {
          panel->Hide();
        }
      });
    });
    return;
  }
  ads->ShowAd(AdManager::PLACEMENTS::BLOCKS_MERGE);
}

// ---------------------------------------------------------------------------------------------
// Retention

bool Main::ReadRetentionFile(const engine::DataDirectory& data) {
  const std::optional<std::filesystem::path> path = data.FilePath(RETENTION_FILE);
  if (!path) return false;
  const engine::FileReadResult read = engine::ReadDataFileResult(*path);
  if (read.status == engine::ReadStatus::Missing) return false;
  bool known = false;
  if (read.status == engine::ReadStatus::Ok) {
    if (const std::optional<RetentionRecord> record = ParseRetentionRecord(read.text)) {
      _retentionReference = record->firstLaunchDate;
      recordedRetentionDays = record->recordedDays;
      known = true;
    }
  }
  if (!known) {
    engine::Log::ErrorF("\"{0}\" is broken; retention days count from this launch", RETENTION_FILE);
    // Kept for whoever looks into it: the file written next holds this launch's date instead.
    engine::SetAsideFile(*path, read.status == engine::ReadStatus::Ok ? "corrupt" : "unreadable");
  }
  return known;
}

// Reports at most one retention checkpoint per launch and writes the record back. The first launch
// stores {0} without an event; the next one, if no later day is due, finds exactly {0}, adds a
// second 0 and reports day 0. With two entries the day 0 branch cannot run again.
void Main::CheckRetentionDay() {
  engine::DataDirectory* data = engine::Current<engine::DataDirectory>::TryGet();
  // Defaults come first, and the file replaces them only when it can be read; otherwise the days
  // count from now.
  _retentionReference = engine::DateTime::UtcNow();
  recordedRetentionDays.clear();
  if (data != nullptr) ReadRetentionFile(*data);
  const int day =
      RetentionEventsHelper::GetUnrecordedRetentionDay(retentionDays, recordedRetentionDays, _retentionReference);
  if (day > 0) {
    recordedRetentionDays.push_back(day);
    EventLogger::Log(EventLogger::RetentionEvent(day));
  } else if (recordedRetentionDays.size() == 1 && recordedRetentionDays.front() == 0) {
    // Day 0 is reported by the second launch of the first day: the first one only notes it.
    recordedRetentionDays.push_back(0);
    EventLogger::Log(EventLogger::RetentionEvent(0));
  }
  // The list is empty here only if no day above 0 was due and nothing had been recorded. A
  // negative result, which means no checkpoint, is stored as 0 to mark the first launch.
  if (recordedRetentionDays.empty()) recordedRetentionDays.push_back(day < 0 ? 0 : day);
  if (data != nullptr) {
    engine::Json out = engine::Json::object();
    out["firstLaunchDate"] = _retentionReference.ToIsoString();
    out["recordedRetentionDays"] = recordedRetentionDays;
    // At every launch: handed to the file writer when one runs, so the first frame does not wait
    // for the disk.
    engine::FileWriter* writer = engine::Current<engine::FileWriter>::TryGet();
    const std::optional<std::filesystem::path> path = data->FilePath(RETENTION_FILE);
    // The direct write is the fallback when no writer runs, the path is refused or the directory
    // cannot be prepared; only there is a failure logged by this method.
    if (writer != nullptr && path && data->Ensure()) {
      writer->Write(*path, out.dump(2));
    } else if (!data->WriteFile(RETENTION_FILE, out.dump(2))) {
      engine::Log::ErrorF("Could not write \"{0}\"", RETENTION_FILE);
    }
  }
}

void Main::OnDestroy() {
  // The settings, runtime and ad manager may already be gone at shutdown, so each is looked up
  // before its handlers are removed. Handlers left behind would call into a destroyed Main.
  if (engine::Current<Settings>::TryGet() != nullptr) Settings::HighContrastThemeToggle().RemoveAll(this);
  if (auto* runtime = engine::Current<engine::Runtime>::TryGet())
    runtime->GetInput().FocusChanged.Remove(_focusSubscription);
  if (auto* ads = engine::Current<AdManager>::TryGet()) ads->ListOfActiveAdsChange.RemoveAll(this);
  if (CurrentMode() != nullptr) CurrentMode()->Deactivate();
  // Timers go before the timer settings they were created under, the reverse of the order in which
  // they were made.
  _taskTimers.clear();
  _timerSettings.reset();
}

}  // namespace game
