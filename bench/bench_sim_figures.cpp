// What the simulator's main process keeps for a run: the figures of every finished game (not
// the games). A million games' lines, of two configurations paired on the same seeds, go
// through the figures as a run hands them over; the counters give the memory they hold and
// the time each line takes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "sim/GameRecord.h"
#include "sim/Summary.h"

namespace {

// The resident memory of this process in bytes (Linux), 0 elsewhere.
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb * 1024.0;
    }
  }
  return 0.0;
}

game::sim::GameRecord Line(engine::Random& random, long game, const char* config) {
  game::sim::GameRecord r;
  r.game = game;
  r.seed = 1 + static_cast<std::uint64_t>(game);
  r.config = config;
  r.level = "easy";
  r.bot = "greedy";
  r.ads = "finish";
  r.turns = random.Range(4, 60);
  for (int t = 0; t < r.turns; ++t) r.scoreByTurn.push_back(t * random.Range(5, 25));
  r.score = r.scoreByTurn.back() + random.Range(0, 40);
  r.gameSeconds = r.turns * 30.0 + random.Range(0, 30000) / 1000.0;
  r.highestNumber = random.Range(6, 16);
  r.coinsEarned = random.Range(0, 40);
  r.adsShown = random.Range(0, 30);
  r.end = random.Range(0, 1000) == 0 ? "time_limit" : "game_over";
  return r;
}

// range(0) games under range(1) configurations (one: nothing to pair).
void BM_FiguresOfAMillionGames(benchmark::State& state) {
  const long games = state.range(0);
  const bool two = state.range(1) == 2;
  double held = 0.0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    game::sim::Figures figures(two ? std::vector<std::string>{"default", "other"}
                                   : std::vector<std::string>{"default"});
    engine::Random random(42);
    for (long game = 0; game < games; ++game) {
      figures.Add(Line(random, game, "default"));
      if (two) figures.Add(Line(random, game, "other"));
    }
    benchmark::DoNotOptimize(figures.Groups().size());
    held = ResidentBytes() - before;
  }
  state.counters["lines"] = static_cast<double>((two ? 2 : 1) * games);
  state.counters["held_MB"] = held / (1024.0 * 1024.0);
  state.counters["process_MB"] = ResidentBytes() / (1024.0 * 1024.0);
  state.SetItemsProcessed(state.iterations() * (two ? 2 : 1) * games);
}
BENCHMARK(BM_FiguresOfAMillionGames)
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
