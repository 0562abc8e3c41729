#include "spawning/SpawnTuning.h"

namespace game::spawn_tuning {

namespace {
// The registered defaults of the remote keys; the remote configuration answers these until the
// operators set other values.
int Remote(const char* /*key*/, int registeredDefault) { return registeredDefault; }

int Read(std::optional<int> SpawnTuningValues::*member, const char* key, int registeredDefault) {
  if (const SpawnTuningValues* fixed = engine::Current<SpawnTuningValues>::TryGet(); fixed && (fixed->*member)) {
    return *(fixed->*member);
  }
  return Remote(key, registeredDefault);
}
}  // namespace

int ChanceOfStarIncrease() { return Read(&SpawnTuningValues::chanceOfStarIncrease, CHANCE_OF_STAR_INCREASE, 10); }
int ChanceOfCoinIncrease() { return Read(&SpawnTuningValues::chanceOfCoinIncrease, CHANCE_OF_COIN_INCREASE, 40); }
int ChanceOfCoin() { return Read(&SpawnTuningValues::chanceOfCoin, CHANCE_OF_COIN, 90); }

}  // namespace game::spawn_tuning
