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
#include "platform/headless/SceneQuery.h"
#include "platform/scene/Camera.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "saving/GameSaveManager.h"
#include "sim/Bot.h"
#include "spawning/BaseGameplayController.h"
#include "spawning/ControllerPools.h"
#include "turns/Turn.h"
#include "turns/TurnController.h"

namespace game::sim {

namespace {

constexpr float STEP = engine::FixedStepClock::STEP;
constexpr int FRAMES_PER_DRAG_CELL = 6;
// No move, no screen change and no turn for this long: the bot cannot get on.
constexpr double STUCK_SECONDS = 900.0;
// The longest single jump of the clock.
constexpr int MAX_SKIP_FRAMES = 3600;

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class Player final {
 public:
  Player(long index, std::uint64_t seed, const std::filesystem::path& dataDir, const SimOptions& options)
      : _options(options), _random(seed ^ 0x5eedb07ULL) {
    _record.game = index;
    _record.seed = seed;
    _record.config = options.configName;
    _record.level = options.level;
    _record.bot = options.bot;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!std::filesystem::exists(dataDir / "settings.json")) WriteText(dataDir / "settings.json", "{\"tutorial_complete\": 1}\n");
    if (options.remoteConfig) WriteText(dataDir / "remote_config.json", *options.remoteConfig);

    engine::EngineOptions engineOptions;
    engineOptions.dataDir = dataDir.string();
    engineOptions.seed = seed;
    engineOptions.clockUtc = engine::DateTime::ParseIso(options.clock);
    engineOptions.servicesOnFrameClock = true;
    engineOptions.fileWriter.mode = engine::FileWriterOptions::Mode::EndOfFrame;
    _context = std::make_unique<engine::EngineContext>(std::move(engineOptions));
    GameApplicationOptions appOptions;
    appOptions.services.ads.behaviour = options.ads;
    appOptions.services.attribution.deviceIdSeed = seed;
    appOptions.loadMusic = false;
    _app = std::make_unique<GameApplication>(*_context, appOptions);
    _app->GetCamera().SetScreenSize({540.0f, 960.0f});
    _bot = MakeBot(options.bot);

    Table& table = _app->GetTable();
    table.ChipNumberCombined.Add([this](Chip* chip, int) {
      ++_record.merges;
      if (chip != nullptr) _record.highestNumber = std::max(_record.highestNumber, chip->number);
    }, this);
    table.StarFill.Add([this](engine::Vec3, float) { ++_record.stars; }, this);

    for (ComboTracker* combo : _context->GetScene().FindAll<ComboTracker>(true)) {
      combo->HighestComboStreakValueUpdate.Add([this](ComboTracker*, Table*, int streak) {
        if (streak >= 2) ++_record.combos;
      }, this);
    }
    _coins = Coins::Value();
    Coins::ValueUpdate().Add([this](int value) {
      if (value > _coins) _record.coinsEarned += value - _coins;
      if (value < _coins) _record.coinsSpent += _coins - value;
      _coins = value;
    }, this);
  }

  ~Player() {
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
          _choice = _bot->Choose(View(), _random);
          _thinkUntil = now + _options.thinkSeconds;
        }
        if (now + 1e-9 >= *_thinkUntil) {
          _thinkUntil.reset();
          if (_choice) {
            Drag(*_choice);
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
      std::function<engine::SceneObject*(engine::SceneObject*)> find = [&](engine::SceneObject* o) -> engine::SceneObject* {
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
    return fmt::format("{}; playing {}, input {}, settling {}, selected {}, queued {}, end of turn {}, fade {}, "
                       "waiting {}; panels: {}", turn,
                       mode != nullptr && mode->isUpdatingGameplay, table.inputEnabled, table.RecursiveDropdownActive(),
                       table.SelectedElements().size(), table.QueueRecursiveDropdownPending(), table.EndOfTurnQueued(),
                       Transitioning(), _app->GetMain()._isWatingForClick, Screens());
  }

  bool AdScreenUp() { return _app->Services().ads.Screen().visible; }

  bool Transitioning() {
    Transition* transition = Transition::INST();
    return transition != nullptr && transition->IsRunning();
  }

  bool MenuReady() {
    DefaultModeController* mode = _app->Mode();
    return mode != nullptr && !mode->isUpdatingGameplay && !Active("Loading") && Active("MainPanel") &&
           !Transitioning();
  }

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
        _lastProgress = Now();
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
    if (TurnController* turns = main.GetTurnController();
        turns != nullptr && turns->isRunning && !turns->IsBlocked() && !main._isWatingForClick && turns->CurrentTurn() &&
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

  engine::Vec2 CellOnScreen(float x, float y) {
    const float spacing = _app->GetTable().NodeSpacing();
    return _app->GetCamera().WorldToScreen(engine::Vec3(x * spacing, y * spacing, 0.0f));
  }

  bool Tap(const std::string& name) {
    engine::SceneObject* target = engine::TopMost(GetScene(), engine::FindActiveObjects(GetScene(), name));
    if (target == nullptr) return false;
    const engine::Vec2 at = _app->GetCamera().WorldToScreen(engine::VisibleCentre(*target));
    engine::Input& input = _context->Frames().GetInput();
    input.QueuePointerMove(at);
    input.QueuePointerDown(at);
    Step();
    input.QueuePointerUp(at);
    Step();
    _lastProgress = Now();
    return true;
  }

  void Drag(const Move& move) {
    ++_record.moves;
    _movedSinceCheck = !move.path.empty();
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
        const float t = static_cast<float>(i) / FRAMES_PER_DRAG_CELL;
        input.QueuePointerMove(CellOnScreen(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        Step();
      }
      from = to;
    }
    input.QueuePointerUp(CellOnScreen(from.x, from.y));
    Step();
  }

  // A bot that leaves its game mid-move does it through the pause screen, as a player would.
  bool LeaveIfTheBotWants() {
    DefaultModeController* mode = _app->Mode();
    if (mode == nullptr || !mode->GameRunning()) return false;
    GameMoment moment;
    moment.now = Now();
    moment.settling = _app->GetTable().RecursiveDropdownActive();
    moment.interruptible = Active("GameplayPanel") && !Active("PausePanel") && !Active("LoadingPanel") &&
                           !Active("CongratulationsPanel") && !Active("MilestoneCongratulationsPanel") &&
                           !Active("AbilityUnlockPanel") && !Active("ClaimRewardPanel") && !Active("WheelPanel") &&
                           !Active("AdBreakPanel") && !Active("RateUsPanel") &&
                           !Active("ContinueGamePanel") && !AdScreenUp() && !Transitioning() &&
                           _context->Frames().GetInput().PendingCount() == 0;
    const std::optional<Leave> leave = _bot->Interrupt(moment, _random);
    if (!leave || !Tap("GameplayPanel/buttonPause")) return false;
    // The pause screen (after the pause's own ad, if one plays); its buttons take taps once it
    // has popped in. A screen that does not come is a way out not taken.
    const double giveUp = Now() + 30.0;
    while (Now() < giveUp && (AdScreenUp() || !Active("PausePanel"))) Idle(giveUp);
    for (int i = 0; i < 20; ++i) Step();
    const char* button = *leave == Leave::Restart ? "PausePanel/restartButton" : "PausePanel/mainButton";
    auto stillPaused = [&] { return Active("PausePanel") && mode->GameRunning() && !Transitioning(); };
    for (int attempt = 0; attempt < 3 && stillPaused(); ++attempt) {
      Tap(button);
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

  // The dialogs a player clicks away to go on playing: the rating request, an ability's unlock,
  // a reward to claim, the goal's congratulations, the wheel a wheel badge opens.
  bool AnswerDialog() {
    static constexpr std::pair<const char*, const char*> DIALOGS[] = {
        {"RateUsPanel", "RateUsPanel/buttonClose"},
        {"AbilityUnlockPanel", "AbilityUnlockPanel/buttonGotIt"},
        {"ClaimRewardPanel", "ClaimRewardPanel/buttonClaim"},
        {"CongratulationsPanel", "CongratulationsPanel/buttonPlayOn"},
        {"WheelPanel", "WheelPanel/buttonClose"},  // the wheel a badge opens: no spin
    };
    for (const auto& [panel, button] : DIALOGS) {
      if (Active(panel) && Tap(button)) return true;
    }
    return false;
  }

  // The continue offer: a video when one is offered, else coins when they suffice, else no.
  bool AnswerContinueOffer() {
    if (!_offerCounted) {
      ++_record.continuesOffered;
      _offerCounted = true;
    }
    for (const char* button : {"ContinueGamePanel/watchAdButton", "ContinueGamePanel/payCoinsButton",
                               "ContinueGamePanel/declineButton"}) {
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

  BoardView View() {
    const Table& table = _app->GetTable();
    const auto& grid = table.Grid();
    BoardView view;
    view.width = grid.Width();
    view.height = grid.Height();
    view.cells.resize(static_cast<std::size_t>(view.width * view.height));
    view.frozen = _app->GetMain()._isWatingForClick;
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
        text += c.kind == CellView::Kind::Empty ? std::string(".")
                : c.kind == CellView::Kind::Number ? std::to_string(c.number)
                : c.kind == CellView::Kind::Star ? std::string("*") : std::string("?");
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
    if (mode != nullptr && mode->gameplayController) pools.emplace(*mode->gameplayController);
    const auto problems = FindBoardInvariantViolations(table, pools ? &*pools : nullptr);
    if (!problems.empty()) return "board: " + problems.front();

    return _soakProblem;
  }

  // Subscribed once the mode has subscribed (it does at start-up), so these run after it has
  // written the file.
  void WatchSaves() {
    Table& table = _app->GetTable();
    table.RecursiveCheckFinish.Add([this](Table*) { CheckSaveNow(); }, this);
    table.RowSpawnFinish.Add([this](Table*) { CheckSaveNow(); }, this);
  }

  // Right after every settled move and every new row: the save reads back as the board on show
  // (the game saves whenever a settling has left the board other than the save has it).
  void CheckSaveNow() {
    if (_soakProblem || !_started) return;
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
          missing += fmt::format(" #{} {} {} at ({}, {})", chip.id, chip.chipType.value_or("?"), chip.payload.value_or(""),
                                 chip.gridIndex.x, chip.gridIndex.y);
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
    for (const auto& event : _app->Services().ads.LoggedEvents()) {
      if (event.name == "use_bonus_time" || event.name == "use_scissors" || event.name == "use_bomb" ||
          event.name == "use_star_cross_explosion_ability") {
        ++_record.abilitiesUsed;
      }
    }
    return _record;
  }

  SimOptions _options;
  engine::Random _random;
  GameRecord _record;
  std::unique_ptr<engine::EngineContext> _context;
  std::unique_ptr<GameApplication> _app;
  std::unique_ptr<Bot> _bot;
  std::map<std::string, engine::SceneObject*, std::less<>> _screens;
  std::optional<double> _thinkUntil;
  std::optional<Move> _choice;
  bool _started = false;
  double _playStart = 0.0;
  double _lastProgress = 0.0;
  bool _adWasUp = false;
  bool _offerCounted = false;
  bool _continuePending = false;
  bool _movedSinceCheck = false;
  bool _leftGame = false;  // the bot has left a game; the next one is checked once it is up
  std::optional<std::string> _soakProblem;  // a drag has moved a chip since the last soak check
  int _coins = 0;
};

}  // namespace

GameRecord PlayGame(long index, std::uint64_t seed, const std::filesystem::path& dataDir, const SimOptions& options) {
  Player player(index, seed, dataDir, options);
  return player.Play();
}

}  // namespace game::sim
