#include "presentation/OnParticleDeathSFX.h"

#include <random>

#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/ParticleEmitter.h"
#include "presentation/SoundController.h"

namespace game {

namespace {

engine::Random NewGenerator() {
  if (auto* factory = engine::Current<engine::RandomFactory>::TryGet()) return factory->Create();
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
