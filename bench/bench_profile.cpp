// How long one profile property write takes: serialising the record and replacing the file
// atomically (temporary file, flush to disk, rename, folder flush), plus the backup copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "persistence/Coins.h"
#include "persistence/Persistence.h"
#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Log.h"
#include "platform/time/Clock.h"

namespace {

// A temporary data directory with the profile objects installed, removed afterwards. The
// folder is made under MERGE_BENCH_DIR when set (to measure a particular disk), else in /tmp.
class ProfileBench final {
 public:
  ProfileBench() {
    engine::Log::SetConsoleLevel(2);
    const char* base = std::getenv("MERGE_BENCH_DIR");
    std::string pattern = ((base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                           "merge-bench-XXXXXX")
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    _folder = pattern;
    _directory.emplace(_folder);
  }
  ~ProfileBench() {
    _coins.reset();
    _profile.reset();
    _directory.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  void InstallProfile() {
    _profile.emplace();
    _coins.emplace();
    game::Profile::CurrentSave();  // first use: creates the file
  }

 private:
  std::filesystem::path _folder;
  engine::ScopedTestClock _clock;
  std::optional<engine::ScopedCurrent<engine::DataDirectory>> _directory;
  std::optional<engine::ScopedCurrent<game::Profile>> _profile;
  std::optional<engine::ScopedCurrent<game::Coins>> _coins;
};

// The whole property write as the game does it: store, save (serialise, atomic write, copy).
void BM_ProfilePropertyWrite(benchmark::State& state) {
  ProfileBench bench;
  bench.InstallProfile();
  int spins = 0;
  for (auto _ : state) game::Profile::SetWheelSpins(++spins);
}
BENCHMARK(BM_ProfilePropertyWrite)->Unit(benchmark::kMicrosecond);

// A coin change: clamp, copy into the profile, save, announce.
void BM_CoinsAdd(benchmark::State& state) {
  ProfileBench bench;
  bench.InstallProfile();
  game::Coins::ValueUpdate().Add([](int balance) { benchmark::DoNotOptimize(balance); });
  for (auto _ : state) game::Coins::Add(1);
}
BENCHMARK(BM_CoinsAdd)->Unit(benchmark::kMicrosecond);

// The parts: serialising the record alone ...
void BM_ProfileSerialise(benchmark::State& state) {
  game::ProfileSave save;
  save.saveVersion = "1.0.0";
  save.timestampOfLastRewardVideo = engine::DateTime(2026, 6, 1, 9, 30, 15, engine::DateTimeKind::Utc);
  for (auto _ : state) {
    ++save.coins;
    std::string text = game::Persistence::ToJsonText(save);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ProfileSerialise)->Unit(benchmark::kMicrosecond);

// ... and the atomic, flushed write of that text alone.
void BM_ProfileAtomicWrite(benchmark::State& state) {
  ProfileBench bench;
  const std::string text = game::Persistence::ToJsonText(game::ProfileSave{});
  for (auto _ : state) game::Persistence::SaveText(text, game::Profile::FILE_PATH);
}
BENCHMARK(BM_ProfileAtomicWrite)->Unit(benchmark::kMicrosecond);

// Loading a profile padded with unknown members (a hand-edited or hostile file): the parse and the
// record read must stay linear in the member count, so 100,000 members cost about ten times
// 10,000, not a hundred.
void BM_ProfileLoadWithExtraMembers(benchmark::State& state) {
  ProfileBench bench;
  std::string text = game::Persistence::ToJsonText(game::ProfileSave{});
  const std::size_t close = text.rfind('}');
  std::string extra;
  for (long i = 0; i < state.range(0); ++i) extra += ",\n  \"extra" + std::to_string(i) + "\": " + std::to_string(i);
  text.insert(close - 1, extra);
  game::Persistence::SaveText(text, game::Profile::FILE_PATH);
  for (auto _ : state) {
    bench.InstallProfile();
    benchmark::DoNotOptimize(game::Profile::CurrentSave());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProfileLoadWithExtraMembers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
