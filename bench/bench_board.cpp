// One complete move on a full board, as the player makes it: press a chip, drag it one cell into
// an equal neighbour (it merges on entry), release, and let the board settle to
// RecursiveCheckFinish, all at fixed 60 fps frames with the real frame loop, tween engine and
// gameplay controller. The board is rebuilt between iterations outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/Table.h"
#include "platform/core/Log.h"
#include "support/BoardScene.h"

namespace {

using namespace game;

// The board of a scene of its own, with the game's plain scorer, so only the board and the rules
// are timed.
struct Board : testsupport::BoardScene<> {
  bool finished = false;

  Board() : BoardScene(7) {
    table->RecursiveCheckFinish.Add([this](Table*) { finished = true; });
    table->ChipNumberMerge.Add([](Chip*, int p, int) { return MergeScoreData(p, 1); });
    Start();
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

  engine::Vec2 Screen(int x, int y) const { return camera->WorldToScreen(table->GridToWorldPosition(x, y)); }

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

// One move against the length of the cascade it sets off. Column 0 holds, from the bottom, a 2,
// the chip that is moved away (a 17, merged into the 17 beside it), then 2, 3, 4, ...: the
// stack falls onto the 2, which merges, the next one lands on the result and merges again, and so
// on, `length` merges after the player's own.
void BM_MoveByCascadeLength(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  Board board;
  const int length = static_cast<int>(state.range(0));
  int merges = 0;
  board.table->ChipNumberMerge.Add([&merges](Chip*, int p, int) {
    ++merges;
    return MergeScoreData(p, 1);
  });
  for (auto _ : state) {
    state.PauseTiming();
    board.Clear();
    board.Frame();
    board.table->Place(board.controller->SpawnNumber(2), {0, 0});
    board.table->Place(board.controller->SpawnNumber(17), {0, 1});
    for (int i = 0; i < length; ++i) board.table->Place(board.controller->SpawnNumber(2 + i), {0, 2 + i});
    board.table->Place(board.controller->SpawnNumber(19), {1, 0});
    board.table->Place(board.controller->SpawnNumber(17), {1, 1});
    board.finished = false;
    state.ResumeTiming();

    auto& input = board.runtime.GetInput();
    input.QueuePointerDown(board.Screen(0, 1));
    board.Frame();
    input.QueuePointerMove(board.Screen(1, 1));
    int guard = 0;
    while (!board.finished && guard < 900) {
      board.Frame();
      ++guard;
    }
    input.QueuePointerUp(board.Screen(1, 1));
    board.Frame();
  }
  state.counters["merges/move"] = benchmark::Counter(merges, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoveByCascadeLength)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace
