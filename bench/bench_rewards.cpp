// The claim window's coin flight of a 25-coin reward, start to end (4.3 s at 60 fps), with the
// balance saved to the profile file as it climbs; and the flight of ten grabbed coins to the
// counter. Real frame loop, tweens, profile and data folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "flow/InGameRewards.h"
#include "persistence/Coins.h"
#include "persistence/ProfileContext.h"
#include "platform/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"

namespace {

using namespace game;

// Both benchmarks build one of these outside the timed loop, so setup and teardown never enter the
// figures.
struct Screen {
  // The process id keeps benchmarks running at the same time apart: process 4711 gets
  // bench_rewards_4711.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_rewards_" + std::to_string(::getpid()));
  std::unique_ptr<engine::EngineContext> context;
  std::unique_ptr<ProfileContext> profile;
  CoinsPanel* coins = nullptr;
  ClaimRewardPanel* claim = nullptr;

  Screen() {
    std::filesystem::create_directories(folder);
    engine::EngineOptions options;
    options.dataDir = folder.string();
    // A fixed seed gives each run the same random sequence.
    options.seed = 3;
    context = std::make_unique<engine::EngineContext>(std::move(options));
    profile = std::make_unique<ProfileContext>();
    engine::Scene& scene = context->GetScene();
    scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    engine::SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    coins = CoinsPanel::Create(canvas, {300.0f, 850.0f});
    coins->Init();
    claim = ClaimRewardPanel::Create(canvas);
    claim->Init();
    claim->Object()->SetActive(true);
  }
  // Teardown reverses construction: the scene is emptied while profile and context still exist,
  // and the folder goes last, once nothing built on it remains.
  ~Screen() {
    context->GetScene().Clear();
    profile.reset();
    context.reset();
    std::error_code ignored;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(folder, ignored);
  }
};

void BM_ClaimCoinFlight(benchmark::State& state) {
  engine::Log::SetConsoleLevel(1);
  Screen screen;
  for (auto _ : state) {
    bool done = false;
    // The callback holds a reference to the local flag, which stays valid because the loop below
    // runs frames until it is set. At 4.3 s and 60 fps that is about 258 frames an iteration.
    screen.claim->PlayCoinAnimation(screen.coins, Coins::Value(), 25, [&done] { done = true; });
    while (!done) screen.context->Frame(1.0f / 60.0f);
  }
  state.counters["balance"] = static_cast<double>(Coins::Value());
}
BENCHMARK(BM_ClaimCoinFlight)->Unit(benchmark::kMillisecond);

void BM_GrabbedCoinsFlight(benchmark::State& state) {
  engine::Log::SetConsoleLevel(1);
  Screen screen;
  InGameRewards::Host host;
  host.coinsPanel = screen.coins;
  // Declared after the screen, so it is destroyed first, while the coins panel it was given still
  // exists.
  InGameRewards rewards(host);
  for (auto _ : state) {
    rewards.OnCoinGrabbed({1.0f, 1.0f, 0.0f}, 10);
    while (rewards.FlyingCoinCount() > 0) screen.context->Frame(1.0f / 60.0f);
    // One further frame after the count reaches zero, timed as part of this iteration.
    screen.context->Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_GrabbedCoinsFlight)->Unit(benchmark::kMillisecond);

}  // namespace
