// The simulator: whole games of easy with the greedy bot, one core (goal: at least 150 games
// per CPU second), and the same games on J worker processes, as --simulate --jobs runs them (goal: at
// least 80 % of J times the one-core rate). Each worker plays on its own data folders; the wall
// time until the last game is done decides.
//
// Then each bot and level on one core: the look-ahead bot at least 10 games a second, the random
// bot and infinity within twice the greedy bot's time a game.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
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

void PlayOne(long game, const SimOptions& options = SimOptions{}) {
  const auto folder = NewFolder();
  const GameRecord record = PlayGame(game, 1000 + static_cast<std::uint64_t>(game), folder, options);
  benchmark::DoNotOptimize(record.score);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_GreedyEasyGame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  long game = 0;
  SimOptions options;
  options.filesInMemory = state.range(0) != 0;
  for (auto _ : state) PlayOne(game++, options);
  state.SetItemsProcessed(state.iterations());
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Arg 1: the data folder in memory, as the simulator plays; arg 0: on disk (in /dev/shm).
BENCHMARK(BM_GreedyEasyGame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One game of a bot on a level. Each iteration also plays the greedy bot's game of easy on the
// same seed, outside the timing, so that "vs_greedy" (the bot's CPU time a game over the greedy
// bot's) compares the same moments of a machine whose speed drifts from minute to minute.
void BM_BotGame(benchmark::State& state, const char* bot, const char* level) {
  engine::Log::SetConsoleLevel(3);
  SimOptions options;
  options.bot = bot;
  options.level = level;
  long game = 0;
  double own = 0.0, greedy = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::clock_t reference = std::clock();
    PlayOne(game);
    greedy += static_cast<double>(std::clock() - reference) / CLOCKS_PER_SEC;
    state.ResumeTiming();
    const std::clock_t start = std::clock();
    PlayOne(game++, options);
    own += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  }
  state.counters["games_per_cpu_s"] = static_cast<double>(game) / own;
  state.counters["greedy_ms"] = 1000.0 * greedy / static_cast<double>(game);
  state.counters["vs_greedy"] = own / greedy;
}
BENCHMARK_CAPTURE(BM_BotGame, random_easy, "random", "easy")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_BotGame, greedy_infinity, "greedy", "infinity")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_BotGame, lookahead_easy, "lookahead", "easy")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_BotGame, lookahead_infinity, "lookahead", "infinity")->Unit(benchmark::kMillisecond)->MinTime(3.0);

// J processes playing GAMES_PER_WORKER * J games between them, each taking the next game from a
// counter they share (as --simulate --jobs does, so one that drew short games is not left idle);
// games per second of wall time, and that rate over J times the one-process rate measured first.
constexpr int GAMES_PER_WORKER = 100;

double WallSecondsFor(int jobs) {
  auto* upNext = static_cast<std::atomic<long>*>(
      ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (upNext == MAP_FAILED) std::abort();
  new (upNext) std::atomic<long>(0);
  const long games = static_cast<long>(jobs) * GAMES_PER_WORKER;
  const auto start = std::chrono::steady_clock::now();
  for (int j = 0; j < jobs; ++j) {
    if (::fork() == 0) {
      for (long g = upNext->fetch_add(1); g < games; g = upNext->fetch_add(1)) PlayOne(g);
      std::_Exit(0);
    }
  }
  for (int j = 0; j < jobs; ++j) {
    int status = 0;
    ::wait(&status);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::munmap(upNext, sizeof(std::atomic<long>));
  return seconds;
}

// Each iteration plays the one-process run right before the J-process one, so that the ratio
// compares two moments of the same machine (a shared or virtual machine's speed drifts by more
// than the effect measured); run with --benchmark_repetitions for the median.
void BM_Jobs(benchmark::State& state) {
  engine::Log::SetConsoleLevel(3);
  const int jobs = static_cast<int>(state.range(0));
  // The first games after a build read the assets from disk: a few, before the clock starts, so
  // the one-process rate is not measured cold. They are played in a child, as the workers are,
  // so that this process forks its workers small (a worker forked from a process that has played
  // copies the pages it writes, as --simulate --jobs, which forks at once, never does).
  static const bool warm = [] {
    if (::fork() == 0) {
      for (long g = 0; g < 5; ++g) PlayOne(100000 + g);
      std::_Exit(0);
    }
    int status = 0;
    ::wait(&status);
    return true;
  }();
  (void)warm;
  double rate = 0.0, oneJobRate = 0.0;
  for (auto _ : state) {
    oneJobRate = GAMES_PER_WORKER / WallSecondsFor(1);
    const double seconds = WallSecondsFor(jobs);
    state.SetIterationTime(seconds);
    rate = static_cast<double>(jobs) * GAMES_PER_WORKER / seconds;
  }
  state.counters["games_per_s"] = rate;
  state.counters["one_job_games_per_s"] = oneJobRate;
  state.counters["of_linear"] = rate / (oneJobRate * jobs);
}
BENCHMARK(BM_Jobs)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
