// The processor time of the real window while a game waits for a move: the desktop window on
// the software renderer, a person's frame loop (real time, paced, no script), the main menu's
// Play clicked as a person would, and then a few seconds of the new game in which only the
// turn's bar moves. Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1200x2000x24" build-bench/bench_window
// The figure is `core_percent`: processor time of the whole process over the wall-clock time.
// `whole` 1 draws and shows every changed frame whole (the window before damage tracking).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <SDL.h>

#include "flow/MergeGameHost.h"
#include "platform/EngineContext.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/headless/SceneQuery.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowHost.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void RunFor(WindowHost& loop, double seconds) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end && loop.Frame()) {}
}

// A left click where the object shows, as the window's events.
bool Click(EngineContext& context, SdlWindow& window, const char* path) {
  Scene& scene = context.GetScene();
  const Camera* camera = scene.MainCamera();
  SceneObject* target = TopMost(scene, FindActiveObjects(scene, path));
  if (camera == nullptr || target == nullptr) return false;
  const Vec2 at = camera->WorldToScreen(VisibleCentre(*target));
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window.Window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
  }
  return true;
}

// Arguments: the window's width (its height 16:9 of it) and whether every frame is drawn whole.
void BM_WindowGameWaitingForAMove(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int width = static_cast<int>(state.range(0));
  const bool whole = state.range(1) != 0;
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("bench-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  std::ofstream(data / "settings.json") << "{\"tutorial_complete\": 1}\n";
  {
    WindowOptions options;
    options.width = width;
    options.height = width * 16 / 9;
    options.renderer = RendererChoice::Software;
    options.partialRedraw = !whole;
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, &error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    EngineOptions engine;
    engine.dataDir = data.string();
    engine.seed = 8;
    engine.audioDevice = std::make_unique<HeadlessAudioDevice>();
    EngineContext context(std::move(engine));
    game::MergeGameHost game;
    HostOptions host;
    host.seed = 8;
    host.ads = AdBehaviour::None;
    game.Start(context, host);
    {
      WindowHost loop(context, game, *window, std::nullopt, Clock::now());
      RunFor(loop, 3.0);  // the loading view, then the main menu
      if (!Click(context, *window, "MainPanel/buttonPlay")) {
        state.SkipWithError("no Play button on the main menu");
      } else {
        RunFor(loop, 4.0);  // the board is dealt and settles
        double cpu = 0.0, wall = 0.0;
        std::uint64_t shown = 0, run = 0;
        for (auto _ : state) {
          const double cpu0 = ProcessSeconds();
          const auto wall0 = Clock::now();
          const std::uint64_t shown0 = loop.FramesShown(), run0 = loop.FramesRun();
          RunFor(loop, 5.0);
          cpu += ProcessSeconds() - cpu0;
          wall += std::chrono::duration<double>(Clock::now() - wall0).count();
          shown += loop.FramesShown() - shown0;
          run += loop.FramesRun() - run0;
        }
        state.counters["core_percent"] = 100.0 * cpu / wall;
        state.counters["frames_run_per_s"] = static_cast<double>(run) / wall;
        state.counters["frames_shown_per_s"] = static_cast<double>(shown) / wall;
      }
    }
    game.Stop();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_WindowGameWaitingForAMove)
    ->Args({540, 1})
    ->Args({540, 0})
    ->Args({1080, 1})
    ->Args({1080, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
