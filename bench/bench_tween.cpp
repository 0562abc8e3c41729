// How long one frame of the tween engine takes with many tweens running.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/TweenEngine.h"

namespace {

using engine::Ease;
using engine::TweenEngine;
using engine::Vec3;

// 10,000 looping moves (a busy board and interface are a few hundred): one Update each time.
void BM_UpdateRunningTweens(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenEngine tweens;
  std::vector<Vec3> positions(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Vec3* p = &positions[static_cast<std::size_t>(i)];
    tweens
        .To<Vec3>(
            p, [p] { return *p; }, [p](Vec3 v) { *p = v; }, Vec3(1, 2, 0), 1.0f + i % 7)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(i % 2 == 0 ? Ease::OutQuad : Ease::InOutSine);
  }
  tweens.Update(0.0f);
  for (auto _ : state) {
    tweens.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(positions.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same count as short tweens that complete and are replaced from their completion
// callbacks, so every frame frees and reuses slots.
void BM_UpdateWithChurn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenEngine tweens;
  std::vector<float> values(static_cast<std::size_t>(count));
  std::function<void(int)> start = [&](int i) {
    float* v = &values[static_cast<std::size_t>(i)];
    tweens
        .To<float>(
            v, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.05f + 0.01f * (i % 10))
        .OnComplete([&start, i] { start(i); });
  };
  for (int i = 0; i < count; ++i) start(i);
  for (auto _ : state) {
    tweens.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateWithChurn)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A sequence per object, as the reveal and popup animations build them.
void BM_UpdateSequences(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenEngine tweens;
  std::vector<Vec3> scales(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Vec3* s = &scales[static_cast<std::size_t>(i)];
    auto seq = tweens.NewSequence(s);
    seq.Append(tweens.To<Vec3>(
        s, [s] { return *s; }, [s](Vec3 v) { *s = v; }, Vec3(1.5f, 0.5f, 1), 0.1f));
    seq.Append(tweens.To<Vec3>(
        s, [s] { return *s; }, [s](Vec3 v) { *s = v; }, Vec3(0.5f, 1.5f, 1), 0.1f));
    seq.Append(tweens.To<Vec3>(
        s, [s] { return *s; }, [s](Vec3 v) { *s = v; }, Vec3(1, 1, 1), 0.1f));
    seq.AppendCallback([] {});
    seq.SetLoops(-1);
  }
  for (auto _ : state) {
    tweens.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(scales.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
