// The simulator: whole games of easy with the greedy bot, one core (goal: at least 50 games per
// second), and the same games on J worker processes, as --simulate --jobs runs them (goal: at
// least 80 % of J times the one-core rate). Each worker plays its own games on its own data
// folders; the wall time of the slowest decides.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "sim/SimGame.h"

namespace {

using namespace game::sim;

// In memory, as the simulator does where it can.
std::filesystem::path NewFolder() {
  std::error_code ec;
  const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                  : std::filesystem::temp_directory_path();
  std::string pattern = (base / "merge-bench-sim-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void PlayOne(long game) {
  const auto folder = NewFolder();
  const GameRecord record = PlayGame(game, 1000 + static_cast<std::uint64_t>(game), folder, SimOptions{});
  benchmark::DoNotOptimize(record.score);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_GreedyEasyGame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  long game = 0;
  for (auto _ : state) PlayOne(game++);
  state.SetItemsProcessed(state.iterations());
  state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyEasyGame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// J processes, GAMES_PER_WORKER games each; games per second of wall time, and that rate over
// J times the one-process rate measured first.
constexpr int GAMES_PER_WORKER = 6;

double WallSecondsFor(int jobs) {
  const auto start = std::chrono::steady_clock::now();
  for (int j = 0; j < jobs; ++j) {
    if (::fork() == 0) {
      for (int g = 0; g < GAMES_PER_WORKER; ++g) PlayOne(j * GAMES_PER_WORKER + g);
      std::_Exit(0);
    }
  }
  for (int j = 0; j < jobs; ++j) {
    int status = 0;
    ::wait(&status);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Jobs(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  const int jobs = static_cast<int>(state.range(0));
  static double oneJobRate = 0.0;
  double rate = 0.0;
  for (auto _ : state) {
    const double seconds = WallSecondsFor(jobs);
    state.SetIterationTime(seconds);
    rate = jobs * GAMES_PER_WORKER / seconds;
  }
  if (jobs == 1) oneJobRate = rate;
  state.counters["games_per_s"] = rate;
  if (oneJobRate > 0.0) state.counters["of_linear"] = rate / (oneJobRate * jobs);
}
BENCHMARK(BM_Jobs)
    ->DenseRange(1, 2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
