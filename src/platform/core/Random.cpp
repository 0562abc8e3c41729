/*
 * Expands a 64-bit seed into four state words and derives every result from NextUInt64. Integer
 * ranges go through Below, which may draw more than once. The results therefore depend on the seed
 * and on the exact order of calls, and changing how many draws a method makes shifts everything
 * after it. There is no locking.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// k must be 1..63; at 0 the right shift would be by 64, which is undefined.
std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Random::Random(std::uint64_t seed) {
  // The seed advances with each call, so the four words differ and at most one can be zero. An
  // all-zero state would produce zeros forever.
  for (auto& word : _state) word = SplitMix64(seed);  // never all zero
}

std::uint64_t Random::NextUInt64() {
  // Taken from the old state, before the steps below change it; their order matters too.
  const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
  const std::uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = RotateLeft(_state[3], 45);
  return result;
}

std::uint64_t Random::Below(std::uint64_t bound) {
  // Multiply-and-shift with rejection of the few values that would favour low results.
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt32()) * bound;
  auto low = static_cast<std::uint32_t>(product);
  if (low < bound) {
    // Equals 2^32 % bound. For bound 6 it is 4, so a low half of 0..3 is redrawn and each result
    // keeps equally many draws.
    const auto threshold = static_cast<std::uint32_t>((0x100000000ull - bound) % bound);
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt32()) * bound;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return product >> 32;
}

int Random::Next() { return static_cast<int>(Below(0x7FFFFFFFull)); }

int Random::Next(int maxExclusive) {
  if (maxExclusive < 0) {
    throw std::out_of_range("'maxValue' must be greater than or equal to zero. (Parameter 'maxValue')");
  }
  // Returns without drawing, so the sequence does not advance.
  if (maxExclusive <= 1) return 0;
  return static_cast<int>(Below(static_cast<std::uint64_t>(maxExclusive)));
}

int Random::Next(int minInclusive, int maxExclusive) {
  if (maxExclusive < minInclusive) {
    throw std::out_of_range("'minValue' cannot be greater than maxValue. (Parameter 'minValue')");
  }
  // Widened first, because the full int range has a span of 4294967295, too large for int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  if (span <= 1) return minInclusive;
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

double Random::NextDouble() {
  return static_cast<double>(NextUInt64() >> 11) * (1.0 / 9007199254740992.0);  // 53 bits
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 random bits spread over [0, 1] with both ends reachable.
  const double t = static_cast<double>(NextUInt64() >> 40) / 16777215.0;
  const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
  const float low = std::min(minInclusive, maxInclusive), high = std::max(minInclusive, maxInclusive);
  // Rounding could land just outside the bounds; clamp needs them ordered, hence low and high.
  return std::clamp(static_cast<float>(value), low, high);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (minInclusive == maxExclusive) return minInclusive;
  if (minInclusive < maxExclusive) return Next(minInclusive, maxExclusive);
  // Reversed bounds: the first one is still included and the second still excluded.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
  // Range(5, 2) has span 3, draws 0..2 and gives 5, 4 or 3.
  return static_cast<int>(minInclusive - static_cast<std::int64_t>(Below(span)));
}

}  // namespace engine
