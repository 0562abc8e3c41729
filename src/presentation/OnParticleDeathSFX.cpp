#include "presentation/OnParticleDeathSFX.h"

#include <random>

#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/ParticleEmitter.h"
#include "presentation/SoundController.h"

namespace game {

namespace {

// From the run's seed, without taking a stream of the factory: giving an effect its sound must
// not change the boards a seed deals.
engine::Random NewGenerator() {
  constexpr std::uint64_t SOUND_STREAM = 0x50A7D5F3C1E9B247ull;
  if (auto* factory = engine::Current<engine::RandomFactory>::TryGet()) {
    if (factory->IsSeeded()) return engine::Random(factory->Seed() ^ SOUND_STREAM);
  }
  std::random_device entropy;
  return engine::Random((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
}

}  // namespace

OnParticleDeathSFX::OnParticleDeathSFX() : rnd(NewGenerator()) {}

void OnParticleDeathSFX::Update(float /*dt*/) {
  if (_clips.empty() || ps == nullptr) return;
  const int count = static_cast<int>(ps->Particles().size());
  if (count > _numberOfParticles) {
    const int pick = rnd.Next(static_cast<int>(_clips.size()));
    SoundController::Instance().PlaySFX(_clips[static_cast<std::size_t>(pick)]);
  }
  _numberOfParticles = count;
}

}  // namespace game
