#include "platform/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"

namespace engine {

namespace {
constexpr std::size_t KEPT_BURSTS = 8;
// Room for a few bursts at once. The particles of an emitter live in one block that is reserved
// once and reused, so a burst allocates nothing; an emitter that is fed faster than its particles
// die (nobody simulates it) gives up its oldest ones instead of growing.
constexpr std::size_t MAX_PARTICLES = 512;
constexpr float TWO_PI = 6.2831853f;
}  // namespace

void ParticleEmitter::Awake() { _sortingLayerIndex = GetScene()->SortingLayerIndex(_sortingLayerName); }

void ParticleEmitter::SetSortingLayerName(std::string_view name) {
  _sortingLayerName.assign(name);
  // Without an object there is no scene to ask yet; Awake looks the stored name up later.
  if (Object() != nullptr) _sortingLayerIndex = GetScene()->SortingLayerIndex(name);
}

float ParticleEmitter::NextUnit() {
  // xorshift64*: small, fast and repeatable; bursts need no better.
  _random ^= _random >> 12;
  _random ^= _random << 25;
  _random ^= _random >> 27;
  const std::uint64_t v = _random * 2685821657736338717ull;
  // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
  return static_cast<float>(v >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::Emit(int count, Color color) {
  if (count <= 0) return;
  const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(count), MAX_PARTICLES);
  if (_particles.size() + wanted > MAX_PARTICLES) {
    _particles.erase(_particles.begin(),
                     _particles.begin() + static_cast<std::ptrdiff_t>(_particles.size() + wanted - MAX_PARTICLES));
  }
  // The block grows in whole steps to what the bursts need at once, then stays: no allocation
  // per particle, and none at all once an emitter has seen its busiest moment.
  const std::size_t first = _particles.size();
  if (_particles.capacity() < first + wanted) {
    _particles.reserve(std::min<std::size_t>(MAX_PARTICLES, (first + wanted + 63) / 64 * 64));
  }
  _particles.resize(first + wanted);
  Particle* out = _particles.data() + first;
  const int skipped = count - static_cast<int>(wanted);
  for (int i = 0; i < count; ++i) {
    const float angle = NextUnit() * TWO_PI;
    const float speed = _speed * (0.5f + 0.5f * NextUnit());
    const float size = _particleSize * (0.75f + 0.5f * NextUnit());
    const float lifetime = _lifetime * (0.7f + 0.3f * NextUnit());
    // Past the cap only the last particles of a huge burst are kept; every draw is still made,
    // so the generator stays where it would be.
    if (i < skipped) continue;
    Particle& p = *out++;
    p.position = {};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.color = color;
    p.size = size;
    p.age = 0.0f;
    p.lifetime = lifetime;
  }
  _emittedTotal += static_cast<std::uint64_t>(count);
  if (_bursts.size() == KEPT_BURSTS) _bursts.erase(_bursts.begin());
  _bursts.push_back({count, color, _emittedTotal});
  SetUpdateWanted(!_particles.empty());
}

void ParticleEmitter::Simulate(float dt) {
  if (_particles.empty()) return;
  const float drag = std::max(0.0f, 1.0f - 2.0f * dt);
  for (Particle& p : _particles) {
    p.age += dt;
    p.position += p.velocity * dt;
    p.velocity = p.velocity * drag;
  }
  _particles.erase(
      std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      _particles.end());
  SetUpdateWanted(!_particles.empty());
}

}  // namespace engine
