// How long one save of the running game takes: the board's record of a full 6 x 8 board with
// three groups, the file text, and the atomic replace (temporary file, flush to disk, rename,
// folder flush). The game saves after every settled move, so this must stay well under a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board/GroupManager.h"
#include "board/Table.h"
#include "difficulty/DifficultyController.h"
#include "difficulty/GameConfig.h"
#include "turns/ITimeProvider.h"
#include "turns/TurnController.h"
#include "saving/GameSaveManager.h"
#include "persistence/Persistence.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"

namespace {

class PlayClock final : public game::ITimeProvider {
 public:
  float GetSeconds() const override { return 312.25f; }
  int GetMinutes() const override { return 5; }
};

// A full board in a temporary data directory (under MERGE_BENCH_DIR when set, to measure a
// particular disk; else the system's temporary folder).
class SaveBench final {
 public:
  // `chips` cells filled column by column (48: the whole board), `groups` linked pairs (-1: the
  // three groups of a played board).
  explicit SaveBench(int chips = 48, int groups = -1) : _random(5) {
    engine::Log::SetConsoleLevel(2);
    const char* base = std::getenv("MERGE_BENCH_DIR");
    std::string pattern = ((base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                           "merge-bench-XXXXXX")
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    _folder = pattern;
    _directory.emplace(_folder);
    if (!_bank->Load("default")) std::abort();

    table = _runtime.GetScene().CreateObject("Table")->AddComponent<game::Table>();
    _controller = std::make_unique<game::BaseGameplayController>(&_bank.Value(), table, &_clock, [](int) { return 1; });
    table->SetGridElementProcessor(_controller.get());
    table->Init();
    table->SetupTable();
    table->currentTableData->mode = "medium";
    table->currentTableData->score = 12345;
    table->currentTableData->uniqueNumberMerged = {4, 5, 6, 7, 8, 9, 10, 11, 12};
    int id = 0;
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height; ++y) {
        if (x * table->Height + y >= chips) continue;
        game::GridElement* element = nullptr;
        if ((x + y) % 11 == 5) {
          element = _controller->SpawnStar();
        } else if (x == 5 && y == 7) {
          element = _controller->SpawnInfinityBlock();
        } else {
          element = _controller->SpawnNumber(1 + (x * 3 + y * 5) % 19);
        }
        element->SetId(++id);
        table->Place(element, {x, y});
      }
    }
    game::Table::GRID_ELEMENT_ID_COUNTER = id;
    if (groups < 0) {
      // Three groups: a chain of three, a pair, and an L of four.
      Group({{0, 0}, {1, 0}, {2, 0}});
      Group({{4, 2}, {4, 3}});
      Group({{1, 5}, {2, 5}, {2, 6}, {3, 6}});
    }
    for (int g = 0; g < groups; ++g) {
      const game::Vector2Int from{(g % 3) * 2, g / 3}, to{(g % 3) * 2 + 1, g / 3};
      if (from.x * table->Height + from.y < chips && to.x * table->Height + to.y < chips) Group({from, to});
    }
    _turns.PrepareToStartTurn(23);
  }
  ~SaveBench() {
    table->SetGridElementProcessor(nullptr);
    _runtime.GetScene().Clear();
    _controller.reset();
    _directory.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  bool Save() { return game::GameSaveManager::Save(_config, *table, _turns, _difficulty, _clock); }

  game::Table* table = nullptr;

 private:
  void Group(std::initializer_list<game::Vector2Int> cells) {
    auto& group =
        table->GroupManager().AddGroup(std::make_unique<game::ElementsGroup>(_controller->ConnectionTemplate()));
    const game::Vector2Int* previous = nullptr;
    for (const game::Vector2Int& cell : cells) {
      if (previous != nullptr) {
        table->GroupManager().Connect(group, table->Grid()(previous->x, previous->y, game::Table::CHIP_INDEX),
                                      table->Grid()(cell.x, cell.y, game::Table::CHIP_INDEX));
      }
      previous = &cell;
    }
  }

  std::filesystem::path _folder;
  std::optional<engine::ScopedCurrent<engine::DataDirectory>> _directory;
  engine::ScopedCurrent<engine::RandomFactory> _random;
  engine::ScopedCurrent<engine::TweenEngine> _tweens;
  engine::Runtime _runtime;
  engine::ScopedCurrent<game::ChipsBank> _bank;
  PlayClock _clock;
  game::TurnController _turns;
  game::DifficultyController _difficulty;
  game::GameConfig _config;
  std::unique_ptr<game::BaseGameplayController> _controller;
};

// The whole save as the game does it after a settled move.
void BM_GameSaveManagerSave(benchmark::State& state) {
  SaveBench bench;
  for (auto _ : state) {
    if (!bench.Save()) state.SkipWithError("the save failed");
  }
  state.counters["bytes"] = static_cast<double>(game::Persistence::ToJsonText(*bench.table->GetSaveData()).size());
}
BENCHMARK(BM_GameSaveManagerSave)->Unit(benchmark::kMicrosecond);

// The same without the disk: the board's record and the file text only.
void BM_SaveRecordAndText(benchmark::State& state) {
  SaveBench bench;
  for (auto _ : state) {
    std::string text = game::Persistence::ToJsonText(*bench.table->GetSaveData());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SaveRecordAndText)->Unit(benchmark::kMicrosecond);

// The record and text against the chips on the board and the groups among them.
void BM_SaveTextByChipsAndGroups(benchmark::State& state) {
  SaveBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = game::Persistence::ToJsonText(*bench.table->GetSaveData());
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveTextByChipsAndGroups)
    ->Args({0, 0})
    ->Args({12, 0})
    ->Args({24, 0})
    ->Args({48, 0})
    ->Args({48, 4})
    ->Args({48, 8})
    ->Args({48, 16})
    ->Unit(benchmark::kMicrosecond);

// The save as the running game makes it: the text is made and handed to the writer thread, which
// puts it on disk after the frame (the frame's part only; the writer keeps up in the background).
void BM_GameSaveManagerSaveHandedOver(benchmark::State& state) {
  SaveBench bench;
  engine::ScopedCurrent<engine::FileWriter> writer;
  for (auto _ : state) {
    if (!bench.Save()) state.SkipWithError("the save failed");
    writer->HandOver();
  }
  writer->Flush();
  state.counters["files_written"] = static_cast<double>(writer->WritesDone());
}
BENCHMARK(BM_GameSaveManagerSaveHandedOver)->Unit(benchmark::kMicrosecond);

// Reading it back: the file, the parse and the lenient record read.
void BM_GameSaveManagerLoad(benchmark::State& state) {
  SaveBench bench;
  bench.Save();
  for (auto _ : state) {
    auto save = game::GameSaveManager::Load();
    benchmark::DoNotOptimize(save);
  }
}
BENCHMARK(BM_GameSaveManagerLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
