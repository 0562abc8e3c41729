// The gameplay controller's two hot paths on a real board: the fall distances of a full board,
// and one merge pass of the board (the pass, the controller's merge with its events and the
// squash it starts).
#include <benchmark/benchmark.h>

#include <memory>

#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"

namespace {

using namespace game;

struct Board {
  engine::ScopedCurrent<engine::RandomFactory> random{42};
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<ChipsBank> bank;
  Table* table = nullptr;
  std::unique_ptr<BaseGameplayController> controller;

  explicit Board(bool mergeEffect = true) {
    bank->Load("default");
    table = runtime.GetScene().CreateObject("Table")->AddComponent<Table>();
    if (mergeEffect) table->mergeEffectTemplate = bank->MergeEffectTemplate();
    controller = std::make_unique<BaseGameplayController>(&bank.Value(), table, nullptr, [](int) { return 1; });
    table->SetGridElementProcessor(controller.get());
    table->Init();
    table->SetupTable();
    // The scorer the game always has; a plain one, so only the board and the rules are timed.
    table->ChipNumberMerge.Add([](Chip*, int previous, int) { return MergeScoreData(previous, 1); });
  }
  ~Board() {
    table->SetGridElementProcessor(nullptr);
    runtime.GetScene().Clear();
  }
  Chip* Put(int x, int y, int number) {
    ++Table::GRID_ELEMENT_ID_COUNTER;
    Chip* chip = controller->SpawnNumber(number);
    table->Place(chip, {x, y});
    return chip;
  }
};

// Every cell taken, with the vertical pairs a real board has (they fall into each other).
void FillBoard(Board& board) {
  for (int x = 0; x < board.table->Width; ++x) {
    for (int y = 0; y < board.table->Height; ++y) board.Put(x, y, 1 + (x * 7 + y * 3 + (y / 3)) % 12);
  }
}

void BM_CollectDropdownDataFullBoard(benchmark::State& state) {
  Board board;
  FillBoard(board);
  for (auto _ : state) {
    DropdownData data = board.controller->CollectDropdownData(*board.table);
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_CollectDropdownDataFullBoard);

// One pass that merges one pair on an otherwise full board. Each iteration re-arms the pair: a
// chip fetched from the pool is put over an equal chip and the merged chip gets its number back,
// so the figure includes that (small) re-arming. Arg 1: with the merge's particle burst, as the
// game plays; arg 0: without the effect, to read the burst's share off the two.
void BM_MergePassOnePair(benchmark::State& state) {
  Board board(state.range(0) != 0);
  FillBoard(board);
  Chip* base = board.table->Grid()(2, 3, Table::CHIP_INDEX)->AsChip();
  const int number = base->number;
  int iteration = 0;
  for (auto _ : state) {
    base->AssignNumber(number);
    Chip* arriving = board.controller->SpawnNumber(number);
    board.table->Place(arriving, {2, 3});
    board.table->MergeOverlapsOnTable(MergeSource::Manual, [](OverlapsMergeDataResult& result) {
      benchmark::DoNotOptimize(result.numberMerges.size());
    });
    // Let the squash and the effect finish now and then, as frames would (the particles of the
    // bursts die in the scene's update, the effects go back to their pool in the tweens').
    if (++iteration % 16 == 0) {
      state.PauseTiming();
      board.runtime.Frame(10.0f);
      board.tweens->Update(10.0f);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MergePassOnePair)->Arg(1)->Arg(0);

// The re-arming alone, to read the pass's own cost off the figure above.
void BM_MergePassRearmOnly(benchmark::State& state) {
  Board board;
  FillBoard(board);
  Chip* base = board.table->Grid()(2, 3, Table::CHIP_INDEX)->AsChip();
  const int number = base->number;
  for (auto _ : state) {
    base->AssignNumber(number);
    Chip* arriving = board.controller->SpawnNumber(number);
    board.table->Place(arriving, {2, 3});
    board.table->Grid()(2, 3, Table::OVERLAP_INDEX) = nullptr;
    board.controller->ReturnToPool(*board.table, arriving);
  }
}
BENCHMARK(BM_MergePassRearmOnly);

}  // namespace
