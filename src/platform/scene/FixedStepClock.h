#pragma once
// Frame time for tests and the headless host: every frame lasts exactly 1/60 s, so a run repeats
// to the last bit.
#include <cstdint>

namespace engine {

class FixedStepClock final {
 public:
  static constexpr float STEP = 1.0f / 60.0f;
  explicit FixedStepClock(float step = STEP) : _step(step) {}

  // The next frame's delta time.
  float Tick() {
    ++_frames;
    _elapsed += _step;
    return _step;
  }
  float Step() const { return _step; }
  std::uint64_t Frames() const { return _frames; }
  double Elapsed() const { return _elapsed; }

 private:
  float _step;
  std::uint64_t _frames = 0;
  double _elapsed = 0.0;
};

}  // namespace engine
