#pragma once
// A fresh tween engine and a few animated values for the tween tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Current.h"
#include "platform/tween/TweenEngine.h"

namespace engine::testing {

class TweenFixture : public ::testing::Test {
 public:
  ScopedCurrent<TweenEngine> engine;
  std::vector<std::string> events;

  TweenEngine& E() { return *engine; }

  Tween FloatTo(float& value, float end, float duration) {
    return E().To<float>(
        &value, [&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }
  Tween Vec3To(Vec3& value, Vec3 end, float duration) {
    return E().To<Vec3>(
        &value, [&value] { return value; }, [&value](Vec3 v) { value = v; }, end, duration);
  }
  // Records `name` in `events` when called.
  std::function<void()> Note(std::string name) {
    return [this, name] { events.push_back(name); };
  }
  // Steps the engine `frames` times by `dt`.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) E().Update(dt);
  }
};

}  // namespace engine::testing
