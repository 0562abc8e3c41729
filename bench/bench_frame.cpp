// The whole game running headless: one frame of a game in progress on a busy board (every update,
// the tweens, the late update and the draw list), the same against how full the board is, the
// frames of whole moves with their saves, and a start-up from nothing to the first frame of the
// main menu. Targets: a frame under 50 us median and 200 us at the 99th percentile; a start-up
// under 20 ms; no frame of a move over 4 ms, with the disk busy too.
//
// The turn's clock is held while frames are timed: otherwise the turn runs out, rows come in and
// the board overflows, and the samples time the continue and game-over screens instead.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "board/Chip.h"
#include "board/Table.h"
#include "flow/DefaultModeController.h"
#include "flow/GameApplication.h"
#include "flow/Main.h"
#include "flow/Transition.h"
#include "turns/TurnController.h"
#include "platform/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/SceneObject.h"
#include "spawning/BaseGameplayController.h"

namespace {

using namespace game;

struct Folder {
  Folder() {
    static std::atomic<int> counter{0};
    const char* base = std::getenv("MERGE_BENCH_DIR");
    path = (base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
           ("merge_bench_frame_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::ofstream(path / "profile_save.json") << "{\"tutorialComplete\": true, \"coins\": 500}";
    std::ofstream(path / "remote_config.json") << "{\"AD_BREAK_INTERVAL\": 0}";
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

engine::LocalServicesOptions InstantServices() {
  engine::LocalServicesOptions options;
  options.ads.behaviour = engine::AdBehaviour::None;
  options.ads.initDelaySeconds = 0.0;
  options.consent.delaySeconds = 0.0;
  options.attribution.delaySeconds = 0.0;
  return options;
}

struct Game {
  Folder folder;
  std::unique_ptr<engine::EngineContext> context;
  std::unique_ptr<GameApplication> app;

  explicit Game(engine::FileWriterOptions writer = {}) {
    engine::EngineOptions options;
    options.fileWriter = std::move(writer);
    options.dataDir = folder.path.string();
    options.seed = 11;
    options.clockUtc = engine::DateTime::ParseIso("2026-06-01T12:00:00Z");
    context = std::make_unique<engine::EngineContext>(std::move(options));
    // A backend that draws: the draw list is built every frame.
    context->Frames().drawHook = [](const engine::DrawList& list) { benchmark::DoNotOptimize(&list); };
    GameApplicationOptions appOptions;
    appOptions.services = InstantServices();
    appOptions.loadMusic = false;
    app = std::make_unique<GameApplication>(*context, appOptions);
    app->GetCamera().SetScreenSize({1080.0f, 1920.0f});
  }
  ~Game() {
    app.reset();
    context.reset();
  }
  void Frame() { context->Frame(engine::FixedStepClock::STEP); }
  template <typename Pred>
  bool FramesUntil(Pred done, int max = 5000) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      Frame();
      if (i % 16 == 15) std::this_thread::yield();
    }
    return done();
  }
  bool MainMenuUp() {
    DefaultModeController* mode = app->Mode();
    if (mode == nullptr) return false;
    engine::SceneObject* menu = context->GetScene().FindObject("MainPanel");
    return menu != nullptr && menu->ActiveInHierarchy();
  }
};

// A game of the hard level in play, its turn clock held, with `rows` rows of chips (4: the
// opening board) that do not merge on their own, settled.
bool StartHeldGame(Game& game, int rows) {
  if (!game.FramesUntil([&] { return game.app->Mode() != nullptr; })) return false;
  DefaultModeController* mode = game.app->Mode();
  mode->SelectMode("hard");
  mode->OnPlayButtonPress();
  game.FramesUntil([&] { return mode->isUpdatingGameplay && !Transition::INST()->IsRunning(); });
  game.app->GetMain().GetTurnController()->Pause(&game);
  Table& table = game.app->GetTable();
  table.ClearTable();
  for (int x = 0; x < table.Width; ++x) {
    for (int y = 0; y < rows; ++y) {
      ++Table::GRID_ELEMENT_ID_COUNTER;
      Chip* chip = mode->gameplayController->SpawnNumber(1 + (x * 7 + y * 3) % 19);
      table.Place(chip, {x, y});
    }
  }
  for (int i = 0; i < 240; ++i) game.Frame();
  return true;
}

void TimeFrames(benchmark::State& state, Game& game) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Frame();
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["objects"] = static_cast<double>(game.context->GetScene().ObjectCount());
  }
  state.counters["chips"] = 0;
  game.app->GetTable().ForEachGridElement([&](GridElement*) { state.counters["chips"] += 1; });
}

void BM_RunningGameFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  Game game;
  if (!StartHeldGame(game, 6)) {
    state.SkipWithError("start-up did not finish");
    return;
  }
  TimeFrames(state, game);
}
BENCHMARK(BM_RunningGameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The held frame against how many rows of the board are full.
void BM_GameFrameByBoardFill(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  Game game;
  if (!StartHeldGame(game, static_cast<int>(state.range(0)))) {
    state.SkipWithError("start-up did not finish");
    return;
  }
  TimeFrames(state, game);
}
BENCHMARK(BM_GameFrameByBoardFill)->DenseRange(0, 8, 2)->Unit(benchmark::kMicrosecond);

// Whole moves as the player makes them (two equal chips merged, the board settled, the game
// saved), frame by frame: the worst frame of each move. Arg 1: the saves go to the writer
// thread; arg 0: written on the main thread at the end of the frame, as the browser does (and as
// every save was written before the writer). Run with MERGE_BENCH_DIR on the disk to measure,
// and a second writer keeping that disk busy for the busy-disk figure.
void BM_MoveWorstFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  engine::FileWriterOptions writer;
  writer.mode =
      state.range(0) != 0 ? engine::FileWriterOptions::Mode::Thread : engine::FileWriterOptions::Mode::EndOfFrame;
  std::unique_ptr<Game> game;
  int movesInGame = 0;
  std::vector<double> worst;
  int merged = 0;
  std::uint64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A few moves a game: a game of this bench's moves goes on only so long.
    if (game == nullptr || movesInGame == 4) {
      if (game != nullptr) written += game->context->Writer().WritesDone();
      game.reset();
      game = std::make_unique<Game>(writer);
      movesInGame = 0;
      if (!StartHeldGame(*game, 0)) {
        state.SkipWithError("start-up did not finish");
        return;
      }
      game->app->GetMain().GetTurnController()->Go(game.get());
    }
    ++movesInGame;
    Table& table = game->app->GetTable();
    DefaultModeController* mode = game->app->Mode();
    const auto atRest = [&] {
      return !table.RecursiveDropdownActive() && table.SelectedElements().empty() &&
             !table.QueueRecursiveDropdownPending();
    };
    game->FramesUntil(atRest, 600);
    game->context->Writer().Flush();
    table.ClearTable();
    for (int x : {0, 1}) {
      ++Table::GRID_ELEMENT_ID_COUNTER;
      table.Place(mode->gameplayController->SpawnNumber(3), {x, 0});
    }
    game->FramesUntil(atRest, 600);
    game->Frame();
    state.ResumeTiming();
    double worstMove = 0.0;
    auto timed = [&] {
      const auto start = std::chrono::steady_clock::now();
      game->Frame();
      worstMove = std::max(worstMove,
                           std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    };
    engine::Input& input = game->context->Frames().GetInput();
    const int score = table.currentTableData->score;
    const engine::Vec2 from = game->app->CellToScreen(0, 0), to = game->app->CellToScreen(1, 0);
    input.QueuePointerDown(from);
    timed();
    for (int i = 1; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      input.QueuePointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      timed();
    }
    input.QueuePointerUp(to);
    for (int i = 0; i < 90; ++i) timed();
    worst.push_back(worstMove);
    merged += table.currentTableData->score > score;
  }
  if (game != nullptr) written += game->context->Writer().WritesDone();
  std::sort(worst.begin(), worst.end());
  if (!worst.empty()) {
    state.counters["median_worst_frame_us"] = worst[worst.size() / 2];
    state.counters["max_worst_frame_us"] = worst.back();
  }
  state.counters["files_written"] = static_cast<double>(written);
  state.counters["moves_merged"] = merged;
}
BENCHMARK(BM_MoveWorstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_StartUpToMainMenu(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  std::vector<double> millis;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      Game game;
      if (!game.FramesUntil([&] { return game.MainMenuUp(); })) {
        state.SkipWithError("the main menu did not come up");
        return;
      }
      const auto up = std::chrono::steady_clock::now();
      millis.push_back(std::chrono::duration<double, std::milli>(up - start).count());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  std::sort(millis.begin(), millis.end());
  if (!millis.empty()) state.counters["median_ms"] = millis[millis.size() / 2];
}
BENCHMARK(BM_StartUpToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
