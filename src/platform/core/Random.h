#pragma once
// A uniform pseudo-random generator with the calls the game makes (xoshiro256**, seeded through
// splitmix64: fast, small, and well distributed). Create generators through RandomFactory so
// that a `--seed` run repeats exactly.
//
//   Next()               0 <= n < 2147483647
//   Next(max)            0 <= n < max; max 0 gives 0; max < 0 throws std::out_of_range
//   Next(min, max)       min <= n < max; max == min gives min; max < min throws std::out_of_range
//   NextDouble()         0 <= d < 1
//   Range(float a, b)    a <= f <= b, both ends included (either order)
//   Range(int min, max)  min <= n < max; max == min gives min; max < min gives max < n <= min
#include <cstdint>

namespace engine {

class Random final {
 public:
  explicit Random(std::uint64_t seed);

  int Next();
  int Next(int maxExclusive);
  int Next(int minInclusive, int maxExclusive);
  double NextDouble();
  float Range(float minInclusive, float maxInclusive);
  int Range(int minInclusive, int maxExclusive);

  std::uint64_t NextUInt64();
  std::uint32_t NextUInt32() { return static_cast<std::uint32_t>(NextUInt64() >> 32); }

 private:
  // Uniform in [0, bound) without modulo bias; bound <= 2^32.
  std::uint64_t Below(std::uint64_t bound);

  std::uint64_t _state[4];
};

// One step of splitmix64: advances `state` and returns a well-mixed value (used for seeding).
std::uint64_t SplitMix64(std::uint64_t& state);

}  // namespace engine
