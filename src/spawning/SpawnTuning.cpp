#include "spawning/SpawnTuning.h"

#include "services/RemoteConfig.h"

namespace game::spawn_tuning {

namespace {
// The remote value when the application has its remote configuration, else the key's registered
// default (tools and tests that run the rules without one).
int Remote(int (*accessor)(), int registeredDefault) {
  return engine::Current<RemoteConfig>::TryGet() != nullptr ? accessor() : registeredDefault;
}

int Read(std::optional<int> SpawnTuningValues::*member, int (*accessor)(), int registeredDefault) {
  if (const SpawnTuningValues* fixed = engine::Current<SpawnTuningValues>::TryGet(); fixed && (fixed->*member)) {
    return *(fixed->*member);
  }
  return Remote(accessor, registeredDefault);
}
}  // namespace

int ChanceOfStarIncrease() {
  return Read(&SpawnTuningValues::chanceOfStarIncrease, &RemoteConfig::GetChanceOfStarIncrease, 10);
}
int ChanceOfCoinIncrease() {
  return Read(&SpawnTuningValues::chanceOfCoinIncrease, &RemoteConfig::GetChanceOfCoinIncrease, 40);
}
int ChanceOfCoin() { return Read(&SpawnTuningValues::chanceOfCoin, &RemoteConfig::GetChanceOfCoin, 90); }

}  // namespace game::spawn_tuning
