#include "sim/SimGame.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string_view>

#include <fmt/format.h>

#include "board/BoardInvariants.h"
#include "board/Chip.h"
#include "board/GameSave.h"
#include "board/GroupManager.h"
#include "board/Table.h"
#include "flow/ComboTracker.h"
#include "flow/DefaultModeController.h"
#include "flow/GameApplication.h"
#include "flow/Main.h"
#include "flow/Transition.h"
#include "persistence/Coins.h"
#include "platform/EngineContext.h"
#include "platform/core/FileStore.h"
#include "platform/core/Files.h"
#include "platform/headless/SceneQuery.h"
#include "platform/scene/Camera.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "saving/GameSaveManager.h"
#include "persistence/Profile.h"
#include "services/RemoteConfig.h"
#include "sim/BoardCopy.h"
#include "sim/Bot.h"
#include "sim/PanelAnswers.h"
#include "spawning/BaseGameplayController.h"
#include "spawning/ControllerPools.h"
#include "turns/Turn.h"
#include "turns/TurnController.h"

namespace game::sim {

namespace {

constexpr float STEP = engine::FixedStepClock::STEP;
// A drag through three cells takes 18 frames of movement, plus one for the press and one for the
// release.
constexpr int FRAMES_PER_DRAG_CELL = 6;
// No move, no screen change and no turn for this long: the bot cannot get on.
constexpr double STUCK_SECONDS = 900.0;
// The longest single jump of the clock.
constexpr int MAX_SKIP_FRAMES = 3600;

// Replaced, never written through a link that someone left in the data folder.
void WriteText(const std::filesystem::path& path, const std::string& text) { engine::AtomicWriteFile(path, text); }

class Player final {
 public:
  Player(long index, std::uint64_t seed, const std::filesystem::path& dataDir, const SimOptions& options)
      : _options(options), _random(seed ^ 0x5eedb07ULL) {
    _record.game = index;
    _record.seed = seed;
    _record.config = options.configName;
    _record.level = options.level;
    // A bot short of full skill is reported with it ("lookahead@0.5"), so that runs of several
    // skills can be told apart and compared.
    _record.bot = options.skill < 1.0 && options.bot == "lookahead" ? fmt::format("{}@{}", options.bot, options.skill)
                                                                    : options.bot;
    _record.ads = engine::ToString(options.ads);
    if (options.filesInMemory) _files.emplace(dataDir);
    if (_files) _installed.emplace(*_files);
    std::error_code ec;
    if (!_files) std::filesystem::create_directories(dataDir, ec);
    if (!engine::FileExists(dataDir / "settings.json"))
      WriteText(dataDir / "settings.json", "{\"tutorial_complete\": 1}\n");
    if (options.remoteConfig) WriteText(dataDir / "remote_config.json", *options.remoteConfig);

    engine::EngineOptions engineOptions;
    engineOptions.dataDir = dataDir.string();
    engineOptions.seed = seed;
    engineOptions.clockUtc = engine::DateTime::ParseIso(options.clock);
    engineOptions.servicesOnFrameClock = true;
    engineOptions.fileWriter.mode = engine::FileWriterOptions::Mode::EndOfFrame;
    _context = std::make_unique<engine::EngineContext>(std::move(engineOptions));
    _context->Tweens().SetUnwatched(true);
    GameApplicationOptions appOptions;
    appOptions.services.ads.behaviour = options.ads;
    appOptions.services.attribution.deviceIdSeed = seed;
    appOptions.loadMusic = false;
    _app = std::make_unique<GameApplication>(*_context, appOptions);
    _app->GetCamera().SetScreenSize({540.0f, 960.0f});
    _bot = MakeBot(options.bot, BotSettings{options.skill, options.thinkSeconds});

    Table& table = _app->GetTable();
    table.ChipNumberCombined.Add(
        [this](Chip* chip, int) {
          ++_record.merges;
          if (chip != nullptr) _record.highestNumber = std::max(_record.highestNumber, chip->number);
        },
        this);
    table.StarFill.Add([this](engine::Vec3, float) { ++_record.stars; }, this);

    for (ComboTracker* combo : _context->GetScene().FindAll<ComboTracker>(true)) {
      combo->HighestComboStreakValueUpdate.Add(
          [this](ComboTracker*, Table*, int streak) {
            if (streak >= 2) ++_record.combos;
          },
          this);
    }
    _coins = Coins::Value();
    Coins::ValueUpdate().Add(
        [this](int value) {
          if (value > _coins) (_granting ? _record.coinsGranted : _record.coinsEarned) += value - _coins;
          if (value < _coins) _record.coinsSpent += _coins - value;
          _coins = value;
        },
        this);
  }

  ~Player() {
    _copy.reset();  // its own instances go before the game's
    if (_app) {
      _app->GetTable().ChipNumberCombined.RemoveAll(this);
      _app->GetTable().StarFill.RemoveAll(this);
      _app->GetTable().RecursiveCheckFinish.RemoveAll(this);
      _app->GetTable().RowSpawnFinish.RemoveAll(this);
      Coins::ValueUpdate().RemoveAll(this);
    }
    _app.reset();
    _context.reset();
  }

  GameRecord Play() {
    if (!_bot) return Finish("stuck", "unknown bot \"" + _options.bot + "\"");
    _lastProgress = Now();
    while (true) {
      if (_options.interrupted && _options.interrupted()) return Finish("interrupted", "");
      const double now = Now();
      Observe();
      if (_started && now - _playStart > _options.maxGameSeconds) return Finish("time_limit", State());
      if (now - _lastProgress > STUCK_SECONDS) return Finish("stuck", "nothing moved; " + State());
      if (_soakProblem) return Finish("soak_failure", *_soakProblem);
      if (_started && Active("GameOverPanel")) return Finish("game_over", "");
      if (_options.probe && _levelKnown && BoardIdle()) {
        // Every value read once, so the game's checks of each (its ranges, its documents) speak
        // now rather than when a game first needs the value.
        (void)RemoteConfig::GetFreeCoinsTimer();
        (void)RemoteConfig::GetRewardVideoTimer();
        (void)RemoteConfig::GetRewardVideoCoinValue();
        (void)RemoteConfig::GetContinueGameCoinCost();
        (void)RemoteConfig::GetChanceOfStarIncrease();
        (void)RemoteConfig::GetChanceOfCoinIncrease();
        (void)RemoteConfig::GetChanceOfCoin();
        (void)RemoteConfig::CostOfBonusTimeAbility();
        (void)RemoteConfig::CostOfScissorsAbility();
        (void)RemoteConfig::CostOfBombAbility();
        (void)RemoteConfig::RewardedVideoType();
        (void)RemoteConfig::GainedRewardIncrease();
        (void)RemoteConfig::GainedRewardPanelType();
        (void)RemoteConfig::AdBreakInterval();
        (void)RemoteConfig::GetPumpkinSpawnChance();
        (void)RemoteConfig::MaxPumpkinsAtOnce();
        (void)RemoteConfig::TurnsToGrowPumpkin();
        (void)RemoteConfig::GetValueOfPumpkinReward();
        (void)RemoteConfig::GetCostOfMediumMode();
        (void)RemoteConfig::GetCostOfHardMode();
        (void)RemoteConfig::GetCostOfInfinityMode();
        (void)RemoteConfig::GetCurrentSeasonalEventId();
        (void)RemoteConfig::GetValueChristmasSummMerges();
        if (_options.remoteKeys != nullptr) {
          for (const auto& entry : RemoteConfig::BuildDefaults()) _options.remoteKeys->push_back(entry.key);
        }
        return Finish("probe", "");
      }

      if (AdScreenUp()) {
        Idle(std::numeric_limits<double>::infinity());
        continue;
      }
      if (AnswerDialog()) continue;
      if (Active("ContinueGamePanel")) {
        if (AnswerContinueOffer()) continue;
        Step();
        continue;
      }
      if (!_started || MenuReady()) {
        // (Back on the menu after a bot left its game: Play again.)
        if (MenuReady()) {
          // Back after leaving a game: the next one is paid from the balance, and a level the
          // menu would refuse is said at once rather than after the stuck timer's minutes.
          if (DefaultModeController* mode = _app->Mode();
              _started && mode != nullptr && Coins::Value() < mode->gameStartSettings.startPrice) {
            return Finish("stuck", fmt::format("back on the menu short of the {} level's price: it costs {}, the "
                                               "balance is {}",
                                               _options.level, mode->gameStartSettings.startPrice, Coins::Value()));
          }
          GrantStartPrice();
          Tap("button_" + _options.level);
          if (Tap("MainPanel/buttonPlay") && !_started) {
            if (_options.soak) WatchSaves();
            _started = true;
            _playStart = Now();
            _lastProgress = _playStart;
          }
          continue;
        }
        Idle(std::numeric_limits<double>::infinity());
        continue;
      }
      if (LeaveIfTheBotWants()) continue;
      if (BoardIdle()) {
        if (_leftGame) {
          _leftGame = false;
          if (auto problem = CheckAfterLeaving()) return Finish("soak_failure", *problem);
        }
        if (!_thinkUntil) {
          if (_options.soak && _movedSinceCheck) {
            _movedSinceCheck = false;
            if (auto problem = SoakCheck()) return Finish("soak_failure", *problem);
          }
          const Decision decision = _bot->Decide(View(), Surroundings(), CopyOfBoard(), _random);
          _choice = decision.action;
          _thinkUntil = now + decision.thinkSeconds;
        }
        if (now + 1e-9 >= *_thinkUntil) {
          _thinkUntil.reset();
          if (_choice) {
            Act(*_choice);
            _choice.reset();
            _lastProgress = Now();
          } else {
            Step();  // nothing to merge: the turn runs out (looked at again after the think time)
          }
          continue;
        }
        Idle(*_thinkUntil);
        continue;
      }
      _thinkUntil.reset();
      Step();
    }
  }

 private:
  double Now() { return _context->Frames().Time(); }
  engine::Scene& GetScene() { return _context->GetScene(); }

  // Whether the screen so named is up. The screens are built once at start-up and stay, so each
  // is looked up once (a walk of the whole scene every frame would cost more than the game).
  bool Active(std::string_view name) {
    auto it = _screens.find(name);
    if (it == _screens.end()) {
      std::function<engine::SceneObject*(engine::SceneObject*)> find =
          [&](engine::SceneObject* o) -> engine::SceneObject* {
        if (o->Name() == name) return o;
        for (engine::SceneObject* child : o->Children()) {
          if (engine::SceneObject* hit = find(child)) return hit;
        }
        return nullptr;
      };
      engine::SceneObject* found = nullptr;
      for (engine::SceneObject* root : GetScene().Roots()) {
        if ((found = find(root)) != nullptr) break;
      }
      it = _screens.emplace(name, found).first;
    }
    return it->second != nullptr && it->second->ActiveInHierarchy();
  }

  // The active direct children of the active "Canvas" roots, joined by commas, for the text of
  // State.
  std::string Screens() {
    std::string names;
    for (engine::SceneObject* root : GetScene().Roots()) {
      if (!root->ActiveInHierarchy() || root->Name() != "Canvas") continue;
      for (engine::SceneObject* child : root->Children()) {
        if (child->ActiveInHierarchy()) names += (names.empty() ? "" : ",") + child->Name();
      }
    }
    return names;
  }

  // What the player sees, for a game that could not go on.
  std::string State() {
    DefaultModeController* mode = _app->Mode();
    const Table& table = _app->GetTable();
    TurnController* turns = _app->GetMain().GetTurnController();
    const std::string turn = turns == nullptr || turns->CurrentTurn() == nullptr
                                 ? std::string("no turn")
                                 : fmt::format("turn {} {}/{} running {} blockers {}", turns->CurrentTurn()->id,
                                               turns->CurrentTurn()->timeCurrent, turns->CurrentTurn()->timeMax,
                                               turns->isRunning, turns->BlockerCount());
    return fmt::format(
        "{}; playing {}, input {}, settling {}, selected {}, queued {}, end of turn {}, fade {}, "
        "waiting {}; panels: {}",
        turn, mode != nullptr && mode->isUpdatingGameplay, table.inputEnabled, table.RecursiveDropdownActive(),
        table.SelectedElements().size(), table.QueueRecursiveDropdownPending(), table.EndOfTurnQueued(),
        Transitioning(), _app->GetMain().IsWaitingForClick(), Screens());
  }

  bool AdScreenUp() { return _app->Services().ads.Screen().visible; }

  bool Transitioning() {
    Transition* transition = Transition::INST();
    return transition != nullptr && transition->IsRunning();
  }

  // Requires the main panel without a loading screen or a fade over it, and no game in progress,
  // before the menu is tapped.
  bool MenuReady() {
    DefaultModeController* mode = _app->Mode();
    return mode != nullptr && !mode->isUpdatingGameplay && !Active("Loading") && Active("MainPanel") &&
           !Transitioning();
  }

  // The board is settled and takes input, with nothing held and nothing queued. An undelivered
  // touch counts as busy, since the board could still change under the bot's choice.
  bool BoardIdle() {
    DefaultModeController* mode = _app->Mode();
    const Table& table = _app->GetTable();
    return mode != nullptr && mode->isUpdatingGameplay && table.inputEnabled && !table.RecursiveDropdownActive() &&
           table.SelectedElements().empty() && !table.QueueRecursiveDropdownPending() && !table.EndOfTurnQueued() &&
           !Transitioning() && _context->Frames().GetInput().PendingCount() == 0;
  }

  // Nothing moves on the board, no touch waits and no screen fades: time may pass in one
  // jump, up to the next thing a tween does (the decoration's tweens only carry values along
  // on the way there).
  bool MayJump() {
    return _context->Frames().GetInput().PendingCount() == 0 && !_app->GetTable().RecursiveDropdownActive() &&
           !Transitioning();
  }

  // What the record follows every frame the player looks: turns, score and the ad screen.
  void Observe() {
    const Table& table = _app->GetTable();
    if (table.currentTableData) _record.score = std::max(_record.score, table.currentTableData->score);
    if (TurnController* turns = _app->GetMain().GetTurnController(); turns != nullptr && turns->CurrentTurn()) {
      if (turns->CurrentTurn()->id > _record.turns) {
        _record.turns = turns->CurrentTurn()->id;
        _record.scoreByTurn.resize(static_cast<std::size_t>(_record.turns), _record.score);
        _lastProgress = Now();
      }
    }
    // The level the game plays, read as the game starts (the menu's choice moves on after it).
    if (_started && !_levelKnown) {
      DefaultModeController* mode = _app->Mode();
      if (mode != nullptr && mode->isUpdatingGameplay) {
        _record.level = mode->gameStartSettings.startMode.value_or("easy");
        _levelKnown = true;
      }
    }
    const bool adUp = AdScreenUp();
    if (adUp && !_adWasUp) ++_record.adsShown;
    _adWasUp = adUp;
    if (_continuePending) {
      DefaultModeController* mode = _app->Mode();
      if (mode != nullptr && mode->isUpdatingGameplay && !Active("ContinueGamePanel")) {
        ++_record.continuesTaken;
        _continuePending = false;
      }
    }
  }

  void Step() { _context->Frame(STEP); }

  // Lets game time pass until `until` (the bot's own moment), or until the game has something
  // due first (a service's job, the turn's end, a tween's next event): one jump when there is
  // room for one, else one frame.
  void Idle(double until) {
    if (!_options.skipTime || !MayJump()) {
      Step();
      return;
    }
    const double now = Now();
    double due = std::numeric_limits<double>::infinity();
    if (auto tween = _context->Tweens().SecondsToNextEvent()) due = std::min(due, now + *tween);
    if (auto next = _context->ServiceJobs()->NextDue()) due = std::min(due, *next);
    Main& main = _app->GetMain();
    if (TurnController* turns = main.GetTurnController(); turns != nullptr && turns->isRunning && !turns->IsBlocked() &&
                                                          !main.IsWaitingForClick() && turns->CurrentTurn() &&
                                                          turns->CurrentTurn()->timeMax > 0.0f) {
      due = std::min(due, now + (turns->CurrentTurn()->timeMax - turns->CurrentTurn()->timeCurrent));
    }
    // What the game has due happens in a frame of its own, stepped like any other: the jump
    // stops short of it by a safe margin (the clocks of a long frame and of many short ones
    // differ in their last bits). The bot's moment is its own: the jump may land on it.
    const double gameFrames = std::floor((due - now - STEP / 4.0) / STEP);
    const double botFrames = std::ceil((until - now - 1e-9) / STEP);
    const double frames = std::min(gameFrames, botFrames);
    if (!(frames >= 2.0)) {
      Step();
      return;
    }
    const int jump = static_cast<int>(std::min(frames, static_cast<double>(MAX_SKIP_FRAMES)));
    _context->Frame(STEP * static_cast<float>(jump));
  }

  // Takes fractions of a cell as well, which Drag needs for the points between two cells.
  engine::Vec2 CellOnScreen(float x, float y) {
    const float spacing = _app->GetTable().NodeSpacing();
    return _app->GetCamera().WorldToScreen(engine::Vec3(x * spacing, y * spacing, 0.0f));
  }

  bool Tap(const std::string& name) {
    engine::SceneObject* target = engine::TopMost(GetScene(), engine::FindActiveObjects(GetScene(), name));
    if (target == nullptr) return false;
    TapObject(*target);
    return true;
  }

  void TapObject(engine::SceneObject& target) {
    const engine::Vec2 at = _app->GetCamera().WorldToScreen(engine::VisibleCentre(target));
    engine::Input& input = _context->Frames().GetInput();
    input.QueuePointerMove(at);
    input.QueuePointerDown(at);
    Step();
    input.QueuePointerUp(at);
    Step();
  }

  // Sends the move as a press, a series of pointer moves and a release, with a frame after each.
  // What it does to the board is left to the game.
  void Drag(const Move& move) {
    ++_record.moves;
    _movedSinceCheck = !move.path.empty();
    // Logged before the press, so the board in the line is the one the drag starts from. A path
    // over two cells reads like "drag 2,0 -> 3,0 4,0".
    if (_options.moveLog != nullptr) {
      std::string path;
      for (const auto& [x, y] : move.path) path += fmt::format(" {},{}", x, y);
      _options.moveLog->push_back(fmt::format("t={} score={} board={} drag {},{} ->{}", _context->Frames().FrameCount(),
                                              _record.score, BoardText(), move.fromX, move.fromY, path));
    }
    engine::Input& input = _context->Frames().GetInput();
    engine::Vec2 from{static_cast<float>(move.fromX), static_cast<float>(move.fromY)};
    input.QueuePointerMove(CellOnScreen(from.x, from.y));
    input.QueuePointerDown(CellOnScreen(from.x, from.y));
    Step();
    for (const auto& [x, y] : move.path) {
      const engine::Vec2 to{static_cast<float>(x), static_cast<float>(y)};
      for (int i = 1; i <= FRAMES_PER_DRAG_CELL; ++i) {
        // t runs from 1/6 to 1. Going from column 2 to 3 the pointer passes about 2.17, 2.33, 2.5,
        // 2.67 and 2.83 and ends on 3, where the next cell's movement begins.
        const float t = static_cast<float>(i) / FRAMES_PER_DRAG_CELL;
        input.QueuePointerMove(CellOnScreen(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        Step();
      }
      from = to;
    }
    // With an empty path, from is still the pressed cell, so the press and release form a plain
    // touch.
    input.QueuePointerUp(CellOnScreen(from.x, from.y));
    Step();
  }

  // A bot that leaves its game mid-move does it through the pause screen, as a player would.
  bool LeaveIfTheBotWants() {
    if (!_bot->MayInterrupt()) return false;
    DefaultModeController* mode = _app->Mode();
    if (mode == nullptr || !mode->GameRunning()) return false;
    GameMoment moment;
    moment.now = Now();
    moment.settling = _app->GetTable().RecursiveDropdownActive();
    moment.interruptible = Active("GameplayPanel") && !Active("PausePanel") && !Active("LoadingPanel") &&
                           !Active("CongratulationsPanel") && !Active("MilestoneCongratulationsPanel") &&
                           !Active("AbilityUnlockPanel") && !Active("ClaimRewardPanel") && !Active("WheelPanel") &&
                           !Active("AdBreakPanel") && !Active("RateUsPanel") && !Active("ContinueGamePanel") &&
                           !AdScreenUp() && !Transitioning() && _context->Frames().GetInput().PendingCount() == 0;
    moment.newGamePaid = Coins::Value() >= mode->gameStartSettings.startPrice;
    const std::optional<Leave> leave = _bot->Interrupt(moment, _random);
    if (!leave || !Tap("GameplayPanel/buttonPause")) return false;
    // The pause screen (after the pause's own ad, if one plays); its buttons take taps once it
    // has popped in. A screen that does not come is a way out not taken.
    const double giveUp = Now() + 30.0;
    while (Now() < giveUp && (AdScreenUp() || !Active("PausePanel"))) Idle(giveUp);
    for (int i = 0; i < 20; ++i) Step();
    const char* button = *leave == Leave::Restart ? "PausePanel/restartButton" : "PausePanel/mainButton";
    auto stillPaused = [&] { return Active("PausePanel") && mode->GameRunning() && !Transitioning(); };
    // A game in progress is not thrown away without a question; the bot means it.
    auto asked = [&] { return Active("QuitConfirmationPanel"); };
    for (int attempt = 0; attempt < 3 && stillPaused(); ++attempt) {
      Tap(button);
      for (int i = 0; i < 180 && stillPaused() && !asked(); ++i) Step();
      if (!asked()) continue;
      for (int i = 0; i < 20; ++i) Step();  // the question pops in
      Tap("QuitConfirmationPanel/confirmButton");
      for (int i = 0; i < 180 && stillPaused(); ++i) Step();
    }
    _thinkUntil.reset();
    _choice.reset();
    _movedSinceCheck = false;
    _leftGame = _options.soak;
    return true;
  }

  // The first settled board of the game after the one left: nothing of the old game is left
  // holding the clock or flying over the board.
  std::optional<std::string> CheckAfterLeaving() {
    TurnController* turns = _app->GetMain().GetTurnController();
    if (turns != nullptr && turns->IsBlocked()) {
      return fmt::format("after leaving a game: the next game's clock is held by {}", turns->BlockerCount());
    }
    int flying = 0;
    for (Chip* chip : GetScene().FindAll<Chip>(false)) {
      if (chip->Object()->Layer() == engine::RenderLayer::UI) ++flying;
    }
    if (flying > 0) return fmt::format("after leaving a game: {} chips of it still over the board", flying);
    return std::nullopt;
  }

  // Whatever dialog is drawn on top gets its answer (a wheel over an unlock dialog is closed
  // first: a tap on the covered dialog's button would land on the wheel's backdrop). True when
  // a dialog is showing, answered or not yet answerable (its buttons still on their way in).
  bool AnswerDialog() {
    if (!_dialogs) _dialogs.emplace(GetScene());
    engine::SceneObject* top = _dialogs->Top();
    if (!Active("WheelPanel")) _wheelSpun = false;
    if (top == nullptr) return false;
    // The wheel a badge opens gets its one spin first, from a bot that spins; then it is closed.
    if (top->Name() == "WheelPanel" && SpinWheel()) return true;
    if (engine::SceneObject* button = _dialogs->ButtonToPress(*top)) {
      TapObject(*button);
    } else {
      Step();
    }
    return true;
  }

  // A level that costs more than the balance holds would be refused on the menu and the game
  // would start the free one: the player is handed what is missing (the game says what the
  // level costs), counted apart from the coins earned in play. Once a game: he comes with the
  // first price in his pocket, and every later start (a restart, a new game after the menu)
  // is paid from what he holds, as a player's would be.
  void GrantStartPrice() {
    DefaultModeController* mode = _app->Mode();
    if (_granted || mode == nullptr) return;
    _granted = true;
    mode->SelectMode(_options.level);
    const int missing = mode->gameStartSettings.startPrice - Coins::Value();
    if (missing <= 0) return;
    _granting = true;
    Coins::Add(missing);
    _granting = false;
  }

  // The continue offer: a video when one is offered, else coins when they suffice, else no.
  bool AnswerContinueOffer() {
    if (!_offerCounted) {
      ++_record.continuesOffered;
      _offerCounted = true;
    }
    ContinueOffer offer;
    offer.video = Shown("ContinueGamePanel/watchAdButton");
    offer.coins = Shown("ContinueGamePanel/payCoinsButton");
    offer.price = RemoteConfig::GetContinueGameCoinCost();
    offer.balance = Coins::Value();
    offer.score = _record.score;
    const ContinueAnswer answer = _bot->AnswerContinue(offer);
    const char* const chosen = answer == ContinueAnswer::Video   ? "ContinueGamePanel/watchAdButton"
                               : answer == ContinueAnswer::Coins ? "ContinueGamePanel/payCoinsButton"
                                                                 : "ContinueGamePanel/declineButton";
    for (const char* button : {chosen, "ContinueGamePanel/declineButton"}) {
      if (Tap(button)) {
        _continuePending = std::string(button) != "ContinueGamePanel/declineButton";
        _offerCounted = false;
        // Frames until the panel has gone, so one offer is answered once.
        for (int i = 0; i < 600 && Active("ContinueGamePanel"); ++i) Idle(std::numeric_limits<double>::infinity());
        return true;
      }
    }
    return false;
  }

  // ---- What the bot sees beside the board, and what it does besides dragging ----

  GameView Surroundings() {
    GameView view;
    Main& main = _app->GetMain();
    if (TurnController* turns = main.GetTurnController(); turns != nullptr && turns->CurrentTurn() != nullptr) {
      view.turnSeconds = turns->CurrentTurn()->timeMax;
      view.turnSecondsLeft =
          std::max(0.0, static_cast<double>(turns->CurrentTurn()->timeMax - turns->CurrentTurn()->timeCurrent));
      view.bonusTimeRunning = turns->IsBlocked();
    }
    view.coins = Coins::Value();
    if (const Table& table = _app->GetTable(); table.currentTableData)
      view.stars = table.currentTableData->availableStars;
    view.bonusTime = {Profile::BonusTimeLocked(), Profile::BonusTimeFreeUses(), RemoteConfig::CostOfBonusTimeAbility()};
    view.scissors = {Profile::ScissorsLocked(), Profile::ScissorsFreeUses(), RemoteConfig::CostOfScissorsAbility()};
    view.bomb = {Profile::BombLocked(), Profile::BombFreeUses(), RemoteConfig::CostOfBombAbility()};
    return view;
  }

  // The game's board as it is now, copied for a bot that tries its drags first.
  BoardCopy* CopyOfBoard() {
    if (!_bot->LooksAhead()) return nullptr;
    if (!_copy) _copy = std::make_unique<BoardCopy>();
    DefaultModeController* mode = _app->Mode();
    const int goal = mode != nullptr && mode->gameplayController ? mode->gameplayController->MaxChipNumber : 20;
    _copy->Take(_app->GetTable(), goal);
    return _copy.get();
  }

  bool Shown(const std::string& name) {
    return engine::TopMost(GetScene(), engine::FindActiveObjects(GetScene(), name)) != nullptr;
  }

  void Act(const Action& action) {
    if (action.kind == Action::Kind::Drag) {
      Drag(action.move);
      return;
    }
    // An ability: its button, then (bomb, cross explosion) the target chip once the game asks
    // for one.
    const int freeBefore = FreeUses();
    const int coinsBefore = Coins::Value();
    if (!Tap("abilityButtons/" + action.button) && !Tap(action.button)) return;
    ++_record.moves;
    if (Coins::Value() < coinsBefore && FreeUses() == freeBefore) ++_record.abilitiesBought;
    if (!action.target) return;
    for (int i = 0; i < 30; ++i) Step();
    const auto [x, y] = *action.target;
    const engine::Vec2 at = CellOnScreen(static_cast<float>(x), static_cast<float>(y));
    engine::Input& input = _context->Frames().GetInput();
    input.QueuePointerMove(at);
    input.QueuePointerDown(at);
    Step();
    input.QueuePointerUp(at);
    Step();
  }

  static int FreeUses() { return Profile::BonusTimeFreeUses() + Profile::ScissorsFreeUses() + Profile::BombFreeUses(); }

  // The wheel a badge opens: one spin when the bot spins, then the dialogs as they come.
  bool SpinWheel() {
    if (!Active("WheelPanel")) {
      _wheelSpun = false;
      return false;
    }
    if (_wheelSpun || !_bot->SpinsWheels()) return false;
    _wheelSpun = true;
    return Tap("WheelPanel/buttonSpin");
  }

  BoardView View() {
    const Table& table = _app->GetTable();
    const auto& grid = table.Grid();
    BoardView view;
    view.width = grid.Width();
    view.height = grid.Height();
    view.cells.resize(static_cast<std::size_t>(view.width * view.height));
    view.frozen = _app->GetMain().IsWaitingForClick();
    const auto& groups = const_cast<Table&>(table).GroupManager().groups;
    for (int x = 0; x < view.width; ++x) {
      for (int y = 0; y < view.height; ++y) {
        GridElement* e = grid(x, y, Table::CHIP_INDEX);
        CellView& cell = view.cells[static_cast<std::size_t>(x * view.height + y)];
        if (e == nullptr) continue;
        if (e->IsChip()) {
          cell.kind = CellView::Kind::Number;
          cell.number = e->AsChip()->number;
        } else if (e->IsStar()) {
          cell.kind = CellView::Kind::Star;
        } else {
          cell.kind = CellView::Kind::Special;
        }
        for (const auto& group : groups) cell.grouped = cell.grouped || group->Contains(e);
      }
    }
    return view;
  }

  std::string BoardText() {
    const BoardView view = View();
    std::string text;
    for (int y = view.height - 1; y >= 0; --y) {
      for (int x = 0; x < view.width; ++x) {
        const CellView& c = view.At(x, y);
        text += c.kind == CellView::Kind::Empty    ? std::string(".")
                : c.kind == CellView::Kind::Number ? std::to_string(c.number)
                : c.kind == CellView::Kind::Star   ? std::string("*")
                                                   : std::string("?");
        text += x + 1 < view.width ? "," : "";
      }
      text += y > 0 ? "/" : "";
    }
    return text;
  }

  // Once a drag has settled: the board's bookkeeping holds, and the saved game reads back as the
  // board that is on show.
  std::optional<std::string> SoakCheck() {
    Table& table = _app->GetTable();
    DefaultModeController* mode = _app->Mode();
    std::optional<ControllerPools> pools;
    // Without a gameplay controller the invariants are checked with a null pointer for the pools.
    if (mode != nullptr && mode->gameplayController) pools.emplace(*mode->gameplayController);
    const auto problems = FindBoardInvariantViolations(table, pools ? &*pools : nullptr);
    if (!problems.empty()) return "board: " + problems.front();

    // The board is in order, so what remains is a problem the save checks may have noted during
    // the drag.
    return _soakProblem;
  }

  // Subscribed once the mode has subscribed (it does at start-up), so these run after it has
  // written the file.
  void WatchSaves() {
    Table& table = _app->GetTable();
    table.RecursiveCheckFinish.Add([this](Table*) { CheckSaveNow(); }, this);
    table.RowSpawnFinish.Add([this](Table*) { CheckSaveNow(); }, this);
  }

  // Right after every settled move and every new row, once the board is at rest: the save reads
  // back as the board on show
  // (the game saves whenever a settling has left the board other than the save has it).
  void CheckSaveNow() {
    if (_soakProblem || !_started) return;
    // Only a board at rest is saved (a settling while a chip is held is not).
    if (!_app->GetTable().IsSettled()) return;
    _soakProblem = SavedBoardDiffers();
  }

  std::optional<std::string> SavedBoardDiffers() {
    Table& table = _app->GetTable();
    const std::optional<GameSave> save = GameSaveManager::Load();
    if (!save || !save->isValid) return std::nullopt;  // nothing saved yet in this game
    int onBoard = 0;
    table.ForEachGridElement([&onBoard](GridElement* e) { onBoard += e->IsNode() ? 0 : 1; });
    if (static_cast<int>(save->chips.size()) != onBoard) {
      std::string missing;
      for (const ChipSave& chip : save->chips) {
        GridElement* e = table.Grid().Contains(chip.gridIndex.x, chip.gridIndex.y)
                             ? table.Grid()(chip.gridIndex.x, chip.gridIndex.y, Table::CHIP_INDEX)
                             : nullptr;
        if (e == nullptr || e->id != chip.id) {
          missing += fmt::format(" #{} {} {} at ({}, {})", chip.id, chip.chipType.value_or("?"),
                                 chip.payload.value_or(""), chip.gridIndex.x, chip.gridIndex.y);
        }
      }
      return fmt::format("save: {} chips saved, {} on the board; saved, not on show:{}", save->chips.size(), onBoard,
                         missing);
    }
    for (const ChipSave& chip : save->chips) {
      const auto& grid = table.Grid();
      if (!grid.Contains(chip.gridIndex.x, chip.gridIndex.y)) return "save: a chip outside the board";
      GridElement* e = grid(chip.gridIndex.x, chip.gridIndex.y, Table::CHIP_INDEX);
      if (e == nullptr || e->id != chip.id) {
        return fmt::format("save: chip #{} at ({}, {}) is not on the board there", chip.id, chip.gridIndex.x,
                           chip.gridIndex.y);
      }
      if (chip.chipType == std::string("number")) {
        const int number = NumberChipSave::FromPayload(chip.payload.value_or("")).number;
        if (!e->IsChip() || e->AsChip()->number != number) {
          return fmt::format("save: chip #{} saved as {} is {} on the board", chip.id, number,
                             e->IsChip() ? e->AsChip()->number : 0);
        }
      }
    }
    if (save->data && table.currentTableData && save->data->score != table.currentTableData->score) {
      return fmt::format("save: score {} saved, {} on show", save->data->score, table.currentTableData->score);
    }
    return std::nullopt;
  }

  GameRecord Finish(const std::string& end, const std::string& detail) {
    _record.end = end;
    _record.detail = detail;
    if (_started) _record.gameSeconds = Now() - _playStart;
    const auto& ads = _app->Services().ads;
    for (const char* use : {"use_bonus_time", "use_scissors", "use_bomb", "use_star_cross_explosion_ability"}) {
      _record.abilitiesUsed += static_cast<int>(ads.LoggedEventCount(use));
    }
    return _record;
  }

  // Declared first, so they go last: everything that writes to the folder has stopped by then.
  std::optional<engine::MemoryFileStore> _files;
  std::optional<engine::ScopedFileStore> _installed;
  SimOptions _options;
  engine::Random _random;
  GameRecord _record;
  std::unique_ptr<engine::EngineContext> _context;
  std::unique_ptr<GameApplication> _app;
  std::unique_ptr<Bot> _bot;
  std::unique_ptr<BoardCopy> _copy;
  bool _wheelSpun = false;
  std::map<std::string, engine::SceneObject*, std::less<>> _screens;
  std::optional<DialogWatch> _dialogs;
  std::optional<double> _thinkUntil;
  std::optional<Action> _choice;
  bool _started = false;
  double _playStart = 0.0;
  double _lastProgress = 0.0;
  bool _adWasUp = false;
  bool _offerCounted = false;
  bool _continuePending = false;
  bool _granted = false;
  bool _granting = false;
  bool _levelKnown = false;
  bool _movedSinceCheck = false;
  bool _leftGame = false;                   // the bot has left a game; the next one is checked once it is up
  // The first difference found between save and board; once set, it ends the game on a coming
  // pass.
  std::optional<std::string> _soakProblem;  // a drag has moved a chip since the last soak check
  int _coins = 0;
};

}  // namespace

// Each call builds an engine and an application of its own and takes them down before returning,
// so the record is handed back by value.
GameRecord PlayGame(long index, std::uint64_t seed, const std::filesystem::path& dataDir, const SimOptions& options) {
  Player player(index, seed, dataDir, options);
  return player.Play();
}

}  // namespace game::sim
