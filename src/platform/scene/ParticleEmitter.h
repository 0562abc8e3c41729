#pragma once
// A simple particle burst: Emit(count, colour) throws particles out from the object; each lives
// for its lifetime, moves, slows, and fades. The core keeps the live particles; the backend
// draws them as small shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Graphic.h"

namespace engine {

struct Particle {
  Vec2 position;  // relative to the emitter's object, in its local units
  Vec2 velocity;  // local units per second
  Color color;
  float size = 0.1f;
  float age = 0.0f;
  float lifetime = 1.0f;
  // Fades out over the particle's life.
  float Alpha() const { return lifetime > 0.0f ? color.a * (1.0f - age / lifetime) : 0.0f; }
};

// What one Emit call asked for, kept for a while so tests and scripts can see bursts.
struct ParticleBurst {
  int count = 0;
  Color color;
  std::uint64_t totalAfter = 0;  // EmittedTotal() right after this burst
};

class ParticleEmitter final : public Component {
 public:
  ParticleEmitter() {
    _drawKind = static_cast<std::uint8_t>(DrawKind::Particles);
    SetUpdateWanted(false);  // nothing in the air yet
  }

  void Emit(int count, Color color);
  void Emit(int count) { Emit(count, _startColor); }
  void Clear() {
    _particles.clear();
    SetUpdateWanted(false);
  }

  const std::vector<Particle>& Particles() const { return _particles; }
  const std::vector<ParticleBurst>& Bursts() const { return _bursts; }  // the last few
  std::uint64_t EmittedTotal() const { return _emittedTotal; }
  bool IsAlive() const { return !_particles.empty(); }

  float Lifetime() const { return _lifetime; }
  void SetLifetime(float seconds) { _lifetime = seconds; }
  float Speed() const { return _speed; }
  void SetSpeed(float unitsPerSecond) { _speed = unitsPerSecond; }
  float ParticleSize() const { return _particleSize; }
  void SetParticleSize(float size) { _particleSize = size; }
  Color StartColor() const { return _startColor; }
  void SetStartColor(Color color) { _startColor = color; }
  // Seeds the emitter's own generator, so bursts repeat exactly.
  void SetSeed(std::uint64_t seed) { _random = seed == 0 ? 0x9E3779B97F4A7C15ull : seed; }

  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(std::string_view name);
  int SortingLayerIndex() const { return _sortingLayerIndex; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // Advances the particles; Update calls it with the frame time.
  void Simulate(float dt);

 protected:
  void Awake() override;
  void Update(float dt) override { Simulate(dt); }

 private:
  float NextUnit();  // 0..1
  std::vector<Particle> _particles;
  std::vector<ParticleBurst> _bursts;
  std::uint64_t _emittedTotal = 0;
  std::uint64_t _random = 0x9E3779B97F4A7C15ull;
  float _lifetime = 0.8f;
  float _speed = 2.0f;
  float _particleSize = 0.15f;
  Color _startColor = Color::White();
  std::string _sortingLayerName = "Default";
  int _sortingLayerIndex = 0;
  int _sortingOrder = 10;
};

}  // namespace engine
