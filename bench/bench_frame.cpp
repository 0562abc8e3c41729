// The whole game running headless: one frame of a game in progress on a busy board (every update,
// the tweens, the late update and the draw list), and a start-up from nothing to the first frame
// of the main menu. Targets: a frame under 50 us median and 200 us at the 99th percentile; a
// start-up under 20 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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
    path = std::filesystem::temp_directory_path() /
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

  Game() {
    engine::EngineOptions options;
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

void BM_RunningGameFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  Game game;
  if (!game.FramesUntil([&] { return game.app->Mode() != nullptr; })) {
    state.SkipWithError("start-up did not finish");
    return;
  }
  DefaultModeController* mode = game.app->Mode();
  mode->SelectMode("hard");
  mode->OnPlayButtonPress();
  game.FramesUntil([&] { return mode->isUpdatingGameplay && !Transition::INST()->IsRunning(); });
  // A busy board: the four opening rows and two more of chips on top, then let it all settle.
  Table& table = game.app->GetTable();
  for (int x = 0; x < table.Width; ++x) {
    for (int y = 4; y < 6; ++y) {
      ++Table::GRID_ELEMENT_ID_COUNTER;
      Chip* chip = mode->gameplayController->SpawnNumber(1 + (x * 7 + y * 3) % 19);
      table.Place(chip, {x, y});
    }
  }
  for (int i = 0; i < 240; ++i) game.Frame();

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
}
BENCHMARK(BM_RunningGameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
