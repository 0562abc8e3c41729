/*
 * Hands out generators seeded from one master stream. Create advances that stream under the mutex,
 * so the nth generator depends only on the seed and on n, while _seed stays unchanged for
 * reporting.
 */
#include "platform/core/RandomFactory.h"

#include <charconv>
#include <chrono>
#include <random>

#include "platform/core/Current.h"

namespace engine {

namespace {

std::uint64_t EntropySeed() {
  std::random_device device;
  std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  seed ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1;
  return seed;
}

}  // namespace

// _stream copies _seed, so _seed must stay declared before it.
RandomFactory::RandomFactory() : _seed(EntropySeed()), _seeded(false), _stream(_seed) {}

RandomFactory::RandomFactory(std::uint64_t seed) : _seed(seed), _seeded(true), _stream(seed) {}

std::optional<std::uint64_t> RandomFactory::ParseSeed(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // Negative text is parsed as signed and reinterpreted: "-1" becomes 2^64 - 1.
  if (!text.empty() && text.front() == '-') {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return static_cast<std::uint64_t>(value);
  }
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // Trailing characters, as in "12x", and values that overflow are rejected.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

Random RandomFactory::Create() {
  std::lock_guard<std::mutex> lock(_mutex);
  return Random(SplitMix64(_stream));
}

Random RandomFactory::CreateFromCurrent() { return Current<RandomFactory>::Get().Create(); }

}  // namespace engine
