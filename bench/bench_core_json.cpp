// Cost of saving a game: writing a save-sized document (about 1.5 KB) with JsonWriter, writing
// it to disk atomically (temporary file, flush, rename, flush the folder), and both together.
// The files go to $MERGE_BENCH_DIR (default: the system's temporary folder); the flush to disk
// dominates, so run it on the file system the game will really use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/JsonNumberText.h"
#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"

namespace {

std::string Payload(int number) {
  engine::JsonWriter p(engine::JsonWriter::Style::Compact);
  p.BeginObject().Key("number").Int(number).EndObject();
  return p.Take();
}

// A save the size of a real one (about 1.5 KB): five chips, two groups, the game's data.
std::string WriteSave() {
  engine::JsonWriter w;
  w.BeginObject();
  w.Key("isValid").Bool(true);
  w.Key("mode").String("easy");
  w.Key("configId").String("default");
  w.Key("currentTurn").Int(17);
  w.Key("difficulty").Int(1);
  w.Key("data").BeginObject();
  w.Key("availableStars").Int(1);
  w.Key("averageNumber").Int(9);
  w.Key("canShowTodaysBestScore").Bool(true);
  w.Key("earnedCoins").Int(2);
  w.Key("gainedNewHighScore").Bool(false);
  w.Key("gainRewardProgress").Float(0.12f);
  w.Key("mode").String("easy");
  w.Key("reached15AtLeastOnce").Bool(false);
  w.Key("score").Int(1345);
  w.Key("seasonalEventId").String("default");
  w.Key("starCompleteValue").Float(0.25f);
  w.Key("targetMilestoneIndex").Int(0);
  w.Key("times20reached").Int(0);
  w.Key("uniqueNumberMerged").BeginArray();
  for (int n = 4; n < 12; ++n) w.Int(n);
  w.EndArray();
  w.EndObject();
  w.Key("chipIdCounter").Int(161);
  w.Key("chips").BeginArray();
  for (int i = 0; i < 5; ++i) {
    w.BeginObject();
    w.Key("id").Int(140 + i);
    w.Key("gridIndex").BeginObject().Key("x").Int(i % 6).Key("y").Int(i / 6).EndObject();
    w.Key("chipType").String("number");
    w.Key("payload").String(Payload(3 + i % 7));
    w.EndObject();
  }
  w.EndArray();
  w.Key("groups").BeginArray();
  for (int g = 0; g < 2; ++g) {
    w.BeginObject().Key("connectionSaves").BeginArray();
    w.BeginObject().Key("fromChip").Int(140 + g).Key("toChip").Int(141 + g).EndObject();
    w.EndArray().EndObject();
  }
  w.EndArray();
  w.Key("secondsPlayed").Float(95.51667f);
  w.EndObject();
  return w.Take();
}

std::filesystem::path BenchFile() {
  const char* dir = std::getenv("MERGE_BENCH_DIR");
  std::filesystem::path folder = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  return folder / "bench_core_table_save.json";
}

void BM_WriteSaveDocument(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = WriteSave();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSaveDocument);

void BM_ParseSaveDocument(benchmark::State& state) {
  const std::string text = WriteSave();
  for (auto _ : state) {
    auto doc = engine::ParseJson(text, nullptr);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_ParseSaveDocument);

void BM_AtomicWriteFile(benchmark::State& state) {
  const std::string text = WriteSave();
  const auto file = BenchFile();
  for (auto _ : state) {
    if (!engine::AtomicWriteFile(file, text)) state.SkipWithError("write failed");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_AtomicWriteFile)->Unit(benchmark::kMicrosecond);

// What the game pays after every settled move.
void BM_SerialiseAndAtomicWrite(benchmark::State& state) {
  const auto file = BenchFile();
  for (auto _ : state) {
    if (!engine::AtomicWriteFile(file, WriteSave())) state.SkipWithError("write failed");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_SerialiseAndAtomicWrite)->Unit(benchmark::kMicrosecond);

// Parsing one object with N members: linear in N (the per-member figure stays flat).
void BM_ParseObjectMembers(benchmark::State& state) {
  std::string text = "{";
  for (long i = 0; i < state.range(0); ++i) text += "\"member" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  text.back() = '}';
  for (auto _ : state) benchmark::DoNotOptimize(engine::ParseJson(text, nullptr));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseObjectMembers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The number texts of a save, from the standard library's conversions (Arg 0) and from printf and
// strtod alone (Arg 1: the browser's path, and the method used before).
void BM_FloatText(benchmark::State& state) {
  const float values[] = {0.25f, 0.12f, 95.51667f, 12.1f, 0.559999943f, 1e-7f, 3.4e38f, 1.0f, 123456792.0f, 0.3f};
  const bool fallback = state.range(0) != 0;
  for (auto _ : state) {
    for (float v : values) {
      benchmark::DoNotOptimize(fallback ? engine::number_text_fallback::FloatText(v) : engine::FloatText(v));
    }
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_FloatText)->Arg(0)->Arg(1);

void BM_DoubleText(benchmark::State& state) {
  const double values[] = {0.1, 0.30000000000000004, 2.0, 1e15, 95.516670227050781, 1.0 / 3.0};
  const bool fallback = state.range(0) != 0;
  for (auto _ : state) {
    for (double v : values) {
      benchmark::DoNotOptimize(fallback ? engine::number_text_fallback::DoubleText(v) : engine::DoubleText(v));
    }
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_DoubleText)->Arg(0)->Arg(1);

}  // namespace
