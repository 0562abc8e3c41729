// One complete move on a full board, as the player makes it: press a chip, drag it one cell into
// an equal neighbour (it merges on entry), release, and let the board settle to
// RecursiveCheckFinish, all at fixed 60 fps frames with the real frame loop, tween engine and
// gameplay controller. The board is rebuilt between iterations outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"
#include "spawning/GameplayServices.h"

namespace {

using namespace game;

struct Board {
  engine::ScopedCurrent<engine::RandomFactory> random{std::uint64_t{7}};
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<ChipsBank> bank;
  engine::ScopedCurrent<GameplayServiceHooks> hooks;
  engine::Camera* camera = nullptr;
  Table* table = nullptr;
  std::unique_ptr<BaseGameplayController> controller;
  bool finished = false;

  Board() {
    runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
    bank->Load("default");
    hooks->addCoins = [](int) {};
    hooks->logNumberReach = [](int, int) {};
    hooks->logInfinityReach = [](int, int) {};
    hooks->playMergeSfx = [] {};
    hooks->playSfx = [](const std::string&) {};
    engine::Scene& scene = runtime.GetScene();
    engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(6.0f);
    cameraObject->SetPosition(engine::Vec3(2.75f, 3.85f, 0.0f));
    table = scene.CreateObject("Table")->AddComponent<Table>();
    table->highlightTemplate = bank->SelectionHighlightTemplate();
    table->mergeEffectTemplate = bank->MergeEffectTemplate();
    controller = std::make_unique<BaseGameplayController>(&bank.Value(), table, nullptr, [](int) { return 1; });
    table->SetGridElementProcessor(controller.get());
    table->Init();
    table->RecursiveCheckFinish.Add([this](Table*) { finished = true; });
    table->ChipNumberMerge.Add([](Chip*, int p, int) { return MergeScoreData(p, 1); });
    table->SetupTable();
    table->inputEnabled = true;
  }

  ~Board() {
    table->SetGridElementProcessor(nullptr);
    runtime.GetScene().Clear();
    runtime.tweenHook = nullptr;
  }

  // A full board of distinct columns (no chip rests on an equal one); the bottom-left pair is
  // equal, so the move merges and the board keeps pairs (no row push).
  void Fill() {
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height - 1; ++y) {
        const int number = 1 + (x * 3 + y * 2) % 17;
        Chip* chip = controller->SpawnNumber(x <= 1 && y == 0 ? 5 : number);
        table->Place(chip, {x, y});
      }
    }
  }

  void Clear() {
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height; ++y) table->CleanDespawn(Vector2Int(x, y));
    }
  }

  engine::Vec2 Screen(int x, int y) const {
    return camera->WorldToScreen(table->GridToWorldPosition(x, y));
  }

  // The whole frame loop, or (for the headless figure) the same steps without building the draw
  // list, which only a drawing backend needs.
  bool drawList = true;
  void Frame() {
    if (drawList) {
      runtime.Frame(engine::FixedStepClock::STEP);
      return;
    }
    const float dt = engine::FixedStepClock::STEP;
    runtime.GetInput().ProcessFrame(&runtime.GetEventSystem());
    runtime.GetScene().Update(dt);
    tweens->Update(dt);
    runtime.GetScene().LateUpdate(dt);
    runtime.GetScene().FlushDestroyed();
  }
};

void BM_CompleteMove(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  Board board;
  board.drawList = state.range(0) != 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.Clear();
    board.Frame();
    board.Fill();
    board.finished = false;
    state.ResumeTiming();

    auto& input = board.runtime.GetInput();
    input.QueuePointerDown(board.Screen(0, 0));
    board.Frame();
    input.QueuePointerMove(board.Screen(1, 0));
    int guard = 0;
    while (!board.finished && guard < 600) {
      board.Frame();
      ++guard;
    }
    input.QueuePointerUp(board.Screen(1, 0));
    board.Frame();
    frames += guard + 2;
  }
  state.counters["frames/move"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  // Stays the same however many moves are made: elements and effects are pooled, never made anew.
  state.counters["scene objects"] = static_cast<double>(board.runtime.GetScene().ObjectCount());
}
// Arg 1: every frame as the window runs it (draw list included); arg 0: without the draw list.
BENCHMARK(BM_CompleteMove)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
