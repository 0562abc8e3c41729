/*
 * Pins the easing curves by sampled values, by their two ends and by the height of the out-back
 * overshoot. The checks call Evaluate directly with a progress from 0 to 1, without an engine or a
 * tween. Results may lie outside 0 to 1 for the back and elastic curves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace engine {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, KnownValues) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
      {Ease::InOutCirc, 0.75f, (1.0f + std::sqrt(0.75f)) / 2.0f},
  };
  // For example, in-out-quad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and 0.75 mirrors it as 1 - 0.125.
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The loop relies on InOutElastic being the last enumerator; a curve added after it would go
  // unchecked.
  for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-5f) << "ease " << i;
    EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f) << "ease " << i;
  }
}

TEST(Ease, OutBackOvershootsByTheUsualAmount) {
  // The peak of out-back with overshoot 1.70158 is about 10 % past the end.
  float peak = 0.0f;
  for (int i = 0; i <= 1000; ++i) peak = std::fmax(peak, Evaluate(Ease::OutBack, i / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 0.001f);
}

}  // namespace
}  // namespace engine
