#pragma once
// Gives a particle effect its sound: in every frame in which the effect has more live particles
// than in the frame before (particles were born), one of its clips, chosen at random, plays.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/scene/Component.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class OnParticleDeathSFX final : public engine::Component {
 public:
  // The effect watched.
  engine::ParticleEmitter* ps = nullptr;

  void SetClips(std::vector<std::shared_ptr<const engine::AudioClip>> clips) { _clips = std::move(clips); }
  const std::vector<std::shared_ptr<const engine::AudioClip>>& Clips() const { return _clips; }
  // The live particle count seen in the previous frame.
  int NumberOfParticles() const { return _numberOfParticles; }
  // Seeded from the run's seed (without taking a stream of the factory), so a seeded run
  // repeats its sounds and deals the same boards with or without it.
  engine::Random rnd;

  OnParticleDeathSFX();

 protected:
  void Update(float dt) override;

 private:
  std::vector<std::shared_ptr<const engine::AudioClip>> _clips;
  int _numberOfParticles = 0;
};

}  // namespace game
