/*
 * Checks shake and punch, which move a value around where it started and bring it back there.
 * Shakes are recorded frame by frame from a seeded engine, so runs can be compared exactly;
 * punches collect each value passed to their setter. The last test places a shake in a sequence
 * and checks that it centres on the value found when its turn comes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/TweenTestSupport.h"

namespace engine::testing {
namespace {

using ShakePunch = TweenFixture;

// A separate engine for each recording keeps the random state independent of earlier shakes. Fifty
// frames last about 0.83 s, longer than the 0.7 s shake, so the last samples show the resting
// value.
std::vector<Vec3> RecordShake(std::uint32_t seed, bool fadeOut) {
  TweenEngine e;
  e.SetShakeSeed(seed);
  Vec3 p(1, 2, 0);
  std::vector<Vec3> seen;
  e.Shake(
       &p, [&] { return p; }, [&](Vec3 v) { p = v; }, 0.7f, Vec3(0.1f, 0.1f, 0.0f), 20, 90.0f, fadeOut)
      .SetEase(Ease::InSine);
  for (int i = 0; i < 50; ++i) {
    e.Update(1.0f / 60.0f);
    seen.push_back(p);
  }
  return seen;
}

TEST_F(ShakePunch, ShakeIsRepeatableStaysWithinItsStrengthAndReturnsHome) {
  const std::vector<Vec3> a = RecordShake(7, false);
  EXPECT_EQ(a, RecordShake(7, false));
  EXPECT_NE(a, RecordShake(8, false));
  bool moved = false;
  for (const Vec3& v : a) {
    const Vec3 offset = v - Vec3(1, 2, 0);
    // The limit holds for the length of the whole offset; 0.1 on both axes at once would already
    // be about 0.141.
    EXPECT_LE(offset.Length(), 0.1f + 1e-5f);
    EXPECT_EQ(offset.z, 0.0f);  // no strength on z: not shaken there
    moved = moved || offset.Length() > 0.05f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(a.back(), Vec3(1, 2, 0));
}

TEST_F(ShakePunch, FadingShakeShrinksTowardsTheEnd) {
  const std::vector<Vec3> a = RecordShake(3, true);
  float early = 0.0f;
  float late = 0.0f;
  // The shake lasts 42 frames (0.7 s * 60); samples after that are at rest and are left out.
  for (std::size_t i = 0; i < 42; ++i) {
    const float d = (a[i] - Vec3(1, 2, 0)).Length();
    (i < 25 ? early : late) = std::fmax(i < 25 ? early : late, d);
  }
  EXPECT_GT(early, late);
  EXPECT_EQ(a.back(), Vec3(1, 2, 0));
}

TEST_F(ShakePunch, PunchSpringsOutAndSettlesOnTheStartValue) {
  struct Case {
    float elasticity;
    bool goesPastStart;
  };
  for (const Case c : {Case{0.0f, false}, Case{1.0f, true}}) {
    Vec3 s(1, 1, 1);
    std::vector<Vec3> seen;
    E().Punch(
           &s, [&] { return s; },
           [&](Vec3 v) {
             s = v;
             seen.push_back(v);
           },
           Vec3(2, 2, 2), 1.5f, 2, c.elasticity)
        .SetEase(Ease::Linear);
    // Forty steps make 2 s, enough to finish the 1.5 s punch before `s` and `seen` go out of
    // scope.
    Step(0.05f, 40);
    float peak = 0.0f;
    float below = 0.0f;
    for (const Vec3& v : seen) {
      peak = std::fmax(peak, v.x - 1.0f);
      below = std::fmax(below, 1.0f - v.x);
    }
    EXPECT_GT(peak, 1.0f) << "elasticity " << c.elasticity;
    EXPECT_LE(peak, 2.0f);
    EXPECT_EQ(below > 0.01f, c.goesPastStart) << "elasticity " << c.elasticity;
    EXPECT_EQ(s, Vec3(1, 1, 1));
  }
}

TEST_F(ShakePunch, ShakeInsideASequenceUsesTheValueWhenItsTurnComes) {
  Vec3 p;
  Sequence seq = E().NewSequence();
  seq.Append(Vec3To(p, Vec3(5, 0, 0), 0.5f));
  seq.Append(E().Shake(
      &p, [&] { return p; }, [&](Vec3 v) { p = v; }, 0.5f, Vec3(1, 1, 0)));
  Step(0.75f);
  EXPECT_LE((p - Vec3(5, 0, 0)).Length(), 1.0f + 1e-5f);
  Step(0.5f);
  EXPECT_EQ(p, Vec3(5, 0, 0));
}

}  // namespace
}  // namespace engine::testing
