#pragma once
// The one source of random generators. With a seed (`--seed N`) every generator it creates is
// the same in every run, given the order in which they are created; without one the seed is drawn
// from the system's entropy and the clock, and Seed() tells it so a run can be repeated.
//
// The current instance is reached with Current<RandomFactory>.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/core/Random.h"

namespace engine {

class RandomFactory final {
 public:
  RandomFactory();                             // unseeded
  explicit RandomFactory(std::uint64_t seed);  // deterministic

  // Reads a `--seed` value: a decimal integer, negative ones allowed; nullopt for anything else.
  static std::optional<std::uint64_t> ParseSeed(std::string_view text);

  bool IsSeeded() const { return _seeded; }
  std::uint64_t Seed() const { return _seed; }

  // The next generator; each one gets its own stream derived from the seed.
  Random Create();
  // Create() on the current factory.
  static Random CreateFromCurrent();

 private:
  std::uint64_t _seed;
  bool _seeded;
  std::mutex _mutex;
  std::uint64_t _stream;
};

}  // namespace engine
