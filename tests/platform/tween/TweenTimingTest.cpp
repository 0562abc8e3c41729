/*
 * Pins when a tween starts, which value it has after each step, and in which order its callbacks
 * run. Time advances only through Step, so the expected values follow from the durations and eases
 * by simple arithmetic. Further tests cover control through handles, targets and ids, handles that
 * outlive their tween or engine, and the two engine features for unwatched runs: the time to the
 * next event and the freezing of endless decorations. Where one test runs several cases, it clears
 * the engine or lets each tween finish in between.
 */
#include <gtest/gtest.h>

#include "platform/tween/TweenTestSupport.h"

namespace engine::testing {
namespace {

using TweenTiming = TweenFixture;

TEST_F(TweenTiming, DelayThenLinearStepsAndTheStartValueIsReadWhenTheDelayEnds) {
  float value = 0.0f;
  FloatTo(value, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart(Note("start"));
  Step(0.25f);
  value = 2.0f;  // changed during the delay: the tween starts from here
  Step(0.25f);
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(value, 2.0f);
  // A quarter of the way from 2 to 10 is 2 + 0.25 * 8 = 4; reading the start value at creation
  // would have given 2.5.
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 4.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 8.0f);
  Step(0.25f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(E().Count(), 0);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndLeftoverDelayTimeIsPlayed) {
  float value = 0.0f;
  FloatTo(value, 1.0f, 1.0f).SetDelay(0.25f);
  Step(0.75f);  // 0.25 s of delay, 0.5 s of play
  // Half of the play time under out-quad gives 1 - 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTiming, AStepPastTheEndLandsExactlyBeforeTheCallbacks) {
  float value = 0.0f;
  Tween t = FloatTo(value, 0.3f, 0.2f).SetEase(Ease::OutElastic);
  t.OnUpdate([&] { events.push_back("update " + std::to_string(value)); })
      .OnStepComplete(Note("step"))
      .OnComplete([&] {
        EXPECT_EQ(value, 0.3f);
        events.push_back("complete");
      })
      .OnKill(Note("kill"));
  Step(5.0f);
  EXPECT_EQ(value, 0.3f);
  // One long step makes a single update, which already sees the exact end value. The step,
  // complete and kill callbacks follow in that order.
  EXPECT_EQ(events, (std::vector<std::string>{"update " + std::to_string(0.3f), "step", "complete", "kill"}));
  EXPECT_FALSE(t.IsActive());
}

struct LoopCase {
  LoopType type;
  int loops;
  std::vector<float> expected;  // value after each 0.5 s step of a 1 s linear 0 -> 10 tween
};

TEST_F(TweenTiming, LoopsRestartYoyoIncremental) {
  // At an inner loop end Restart already shows the next loop's start, so 1.0 s reads 0 and not 10;
  // only the last loop stays at its end. Yoyo with two loops ends back at 0, and Incremental adds
  // 10 per loop. The additional last step checks that nothing moves afterwards.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, {5, 0, 5, 0, 5, 10, 10}},
      {LoopType::Yoyo, 3, {5, 10, 5, 0, 5, 10, 10}},
      {LoopType::Yoyo, 2, {5, 10, 5, 0, 0}},
      {LoopType::Incremental, 3, {5, 10, 15, 20, 25, 30, 30}},
  };
  for (const LoopCase& c : cases) {
    float value = 0.0f;
    int steps = 0;
    FloatTo(value, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    std::vector<float> seen;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      Step(0.5f);
      seen.push_back(value);
    }
    EXPECT_EQ(seen, c.expected) << "loop type " << static_cast<int>(c.type) << " x" << c.loops;
    EXPECT_EQ(steps, c.loops);
    // No tween may be left here, because `value` and `steps`, which it refers to, end with this
    // pass.
    EXPECT_EQ(E().Count(), 0);
  }
}

TEST_F(TweenTiming, OneBigStepPassesEveryLoopEnd) {
  float value = 0.0f;
  int steps = 0;
  FloatTo(value, 1.0f, 0.1f).SetLoops(5, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete(Note("complete"));
  Step(10.0f);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(value, 1.0f);  // an odd number of yoyo loops ends at the end value
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
}

TEST_F(TweenTiming, InfiniteLoopsRunUntilKilledAndCompleteEndsTheCurrentLoop) {
  float value = 0.0f;
  Tween t = FloatTo(value, 360.0f, 8.0f).SetEase(Ease::Linear).SetLoops(-1);
  Step(1.0f, 20);  // two and a half turns
  EXPECT_NEAR(value, 180.0f, 1e-3f);
  EXPECT_TRUE(t.IsPlaying());
  // An endless tween has no total length, so -1 stands for it.
  EXPECT_EQ(t.Duration(), -1.0f);
  EXPECT_EQ(t.CompletedLoops(), 2);
  t.OnComplete(Note("complete"));
  t.Complete();
  // Completing goes to the end of the loop being played, 360, and does not carry on into another.
  EXPECT_EQ(value, 360.0f);
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, IntCounterRoundsToTheNearestWholeNumber) {
  int shown = 0;
  std::vector<int> seen;
  E().To<int>(
         &shown, [&] { return shown; },
         [&](int v) {
           shown = v;
           seen.push_back(v);
         },
         7, 1.0f)
      .SetEase(Ease::Linear);
  Step(0.1f, 10);
  // The exact values are 0.7, 1.4, 2.1, 2.8, 3.5 and so on, with 3.5 going up to 4. Progress must
  // not build on the rounded number read back, or the error would add up.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 3, 4, 4, 5, 6, 6, 7}));
}

TEST_F(TweenTiming, RelativeAndFromModes) {
  float relative = 1.0f;
  // The end is an offset from the start value: 1 - 1.1 = -0.1, reached after 0.25 s.
  FloatTo(relative, -1.1f, 0.25f).SetRelative().SetEase(Ease::InQuad);
  float from = 1.0f;
  FloatTo(from, 4.0f, 1.0f).From().SetEase(Ease::Linear);  // jumps to 4 now, runs back to 1
  EXPECT_EQ(from, 4.0f);
  Vec3 scale(1, 1, 1);
  Vec3To(scale, Vec3(1, 1, 1), 1.0f).From(Vec3(0, 0, 0), false).SetEase(Ease::Linear);
  EXPECT_EQ(scale, Vec3(1, 1, 1));  // not set yet without setImmediately
  Step(0.5f);
  EXPECT_FLOAT_EQ(relative, -0.1f);
  EXPECT_FLOAT_EQ(from, 2.5f);
  EXPECT_EQ(scale, Vec3(0.5f, 0.5f, 0.5f));
  Step(0.5f);
  EXPECT_EQ(from, 1.0f);
  EXPECT_EQ(scale, Vec3(1, 1, 1));
}

TEST_F(TweenTiming, SpeedBasedTweenLastsDistanceOverSpeed) {
  // A loading bar filling at 0.9 units per second from wherever it stands.
  float fill = 0.1f;
  // With SetSpeedBased the third argument is a speed: the distance of 0.9 at 0.9 per second takes
  // 1 s.
  Tween t = FloatTo(fill, 1.0f, 0.9f).SetSpeedBased().SetEase(Ease::Linear).OnComplete(Note("full"));
  Step(0.5f);
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  EXPECT_FLOAT_EQ(fill, 0.55f);
  Step(0.5f);
  EXPECT_EQ(events, std::vector<std::string>{"full"});
}

TEST_F(TweenTiming, ColorAndVec2Tweens) {
  Color c = Color::White();
  E().To<Color>(
         &c, [&] { return c; }, [&](Color v) { c = v; }, Color(1, 1, 1, 0), 1.0f)
      .SetEase(Ease::Linear);
  Vec2 p;
  E().To<Vec2>(
         &p, [&] { return p; }, [&](Vec2 v) { p = v; }, Vec2(2, -2), 1.0f)
      .SetEase(Ease::Linear);
  Step(0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.75f);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(p, Vec2(0.5f, -0.5f));
}

TEST_F(TweenTiming, DelayedCallRunsAfterItsDelayAndZeroMeansTheNextUpdate) {
  E().DelayedCall(0.3f, Note("later"));
  // Created second but due first, so the order follows the delays and not the creation.
  E().DelayedCall(0.0f, Note("next"));
  EXPECT_TRUE(events.empty());
  Step(0.2f);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
  Step(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"next", "later"}));
}

TEST_F(TweenTiming, PausePlayRestartAndAutoKillOff) {
  float value = 0.0f;
  Tween t = FloatTo(value, 1.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
  Step(0.5f);
  t.Pause();
  // Time that passes while the tween is paused is not made up later.
  Step(1.0f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(E().PlayingCount(), 0);
  t.Play();
  Step(1.0f);
  EXPECT_EQ(value, 1.0f);
  // Without auto-kill a finished tween stays in the engine and still counts, which is what makes
  // the Restart below possible.
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(E().Count(), 1);
  t.Restart();
  // Restart puts the start value back at once, without waiting for a step.
  EXPECT_EQ(value, 0.0f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Kill();
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(TweenTiming, KillCompleteAndPauseByTargetOrId) {
  float a = 0.0f;
  float b = 0.0f;
  FloatTo(a, 1.0f, 1.0f).OnComplete(Note("a1"));
  FloatTo(a, 2.0f, 1.0f).SetDelay(5.0f).OnComplete(Note("a2")).OnKill(Note("a2 kill"));
  FloatTo(b, 1.0f, 1.0f).SetId("b").OnKill(Note("b kill"));
  EXPECT_TRUE(E().IsTweening(&a));
  EXPECT_EQ(E().Pause(&b), 1);
  Step(0.5f);
  EXPECT_EQ(b, 0.0f);
  // Killing with completion also finishes the second tween, which is still waiting out its 5 s
  // delay.
  EXPECT_EQ(E().Kill(&a, true), 2);
  EXPECT_EQ(a, 2.0f);  // both completed in creation order, the later one last
  EXPECT_EQ(events, (std::vector<std::string>{"a1", "a2", "a2 kill"}));
  EXPECT_FALSE(E().IsTweening(&a));
  EXPECT_EQ(E().KillById("b"), 1);
  // Killed without completion and paused before its first step, this tween never wrote to `b`.
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(E().Count(), 0);

  FloatTo(a, 5.0f, 1.0f);
  FloatTo(b, 5.0f, 1.0f);
  E().DelayedCall(1.0f, Note("untargeted"));
  EXPECT_EQ(E().Complete(&a), 1);
  EXPECT_EQ(a, 5.0f);
  EXPECT_EQ(E().Kill(nullptr), 0);  // null names no target, not every untargeted tween
  // The two are the tween on `b` and the delayed call, which has no target but is still reached by
  // KillAll.
  EXPECT_EQ(E().KillAll(), 2);
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(TweenTiming, HandlesGoStaleAndNeverReachALaterTweenInTheSameSlot) {
  float value = 0.0f;
  Tween old = FloatTo(value, 1.0f, 0.1f);
  Step(1.0f);
  EXPECT_FALSE(old.IsActive());
  Tween next = FloatTo(value, 3.0f, 1.0f);  // reuses the freed slot
  old.Kill();
  old.Complete();
  // Setters on a stale handle do nothing and can still be chained; neither the delay nor the
  // callback reaches `next`.
  old.SetDelay(9.0f).OnComplete(Note("wrong"));
  EXPECT_TRUE(next.IsActive());
  Step(1.0f);
  EXPECT_EQ(value, 3.0f);
  EXPECT_TRUE(events.empty());
  Tween none;
  none.Kill();
  EXPECT_FALSE(none.IsActive());
}

TEST(TweenEngineLifetime, HandlesOutliveTheirEngine) {
  float value = 0.0f;
  Tween t;
  {
    TweenEngine e;
    t = e.To<float>(
             &value, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
            .OnKill([] { FAIL() << "no callbacks while the engine dies"; });
  }
  EXPECT_FALSE(t.IsActive());
  t.Kill();
  t.Complete();
  EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {

// How long until a tween next does more than carry its value: what a caller may jump over in
// one long frame. Each case is set up, stepped a little, and asked.
TEST_F(TweenTiming, TheNextEventIsTheNearestStartLoopEndCompletionOrSequenceItem) {
  EXPECT_FALSE(E().SecondsToNextEvent().has_value()) << "nothing plays";
  float a = 0.0f, b = 0.0f, c = 0.0f;

  FloatTo(a, 1.0f, 2.0f);
  Step(0.5f);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 1.5, 1e-6) << "a value tween's end";

  E().DelayedCall(0.8f, [] {});
  Step(0.25f);
  // The call is due in 0.8 - 0.25 = 0.55 s, while the tween still has 1.25 s to go.
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.55, 1e-6) << "a delayed call falls due first";
  E().KillAll();

  FloatTo(b, 1.0f, 1.0f).SetDelay(0.3f);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.3, 1e-6) << "the start, when its value is read";
  E().KillAll();

  FloatTo(b, 1.0f, 1.0f).SetLoops(3, LoopType::Yoyo);
  Step(0.5f);
  Step(0.6f);
  // At 1.1 s the second loop is running; it ends at 2.0 s. Inner loop ends count as events, not
  // just the completion.
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.9, 1e-6) << "the end of the second loop";
  FloatTo(c, 1.0f, 1.0f).SetLoops(-1);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.9, 1e-6) << "a loop forever is decoration, never waited for";
  E().KillAll();

  Sequence s = E().NewSequence();
  s.Append(FloatTo(a, 2.0f, 1.0f));
  s.InsertCallback(0.6f, Note("callback"));
  s.Insert(0.2f, FloatTo(b, 2.0f, 0.5f).SetLoops(2));
  // The interval begins at 1.2 s, where the two nested loops that started at 0.2 s end, and not at
  // 1.0 s with the first move. That puts the end of the sequence at 2.2 s.
  s.AppendInterval(1.0f);
  Step(0.1f);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.1, 1e-6) << "the nested tween's start";
  Step(0.15f);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.35, 1e-6) << "the callback";
  // Now at 0.65 s: the first nested loop ends at 0.2 + 0.5 = 0.7 s.
  Step(0.4f);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.05, 1e-6) << "the nested tween's first loop";
  Step(0.6f);
  EXPECT_NEAR(*E().SecondsToNextEvent(), 0.95, 1e-6) << "the end of the interval (after the nested tween, at 2.2)";
  E().KillAll();

  // Even an empty update handler counts, since the engine cannot tell that skipping its calls
  // would make no difference.
  FloatTo(a, 0.0f, 5.0f).OnUpdate([] {});
  EXPECT_EQ(*E().SecondsToNextEvent(), 0.0) << "it calls back every frame";
}

// Unwatched (the simulator), a decoration that loops for ever stands still; a loop that calls
// back, and every finite tween, play as before, and a frozen one can still be killed.
TEST_F(TweenTiming, UnwatchedTheEndlessDecorationsStandStillAndTheRestPlays) {
  E().SetUnwatched(true);
  float spin = 0.0f, calling = 0.0f, finite = 0.0f;
  int loopsSeen = 0;
  FloatTo(spin, 1.0f, 1.0f).SetLoops(-1, LoopType::Incremental);
  FloatTo(calling, 1.0f, 1.0f).SetLoops(-1).OnStepComplete([&] { ++loopsSeen; });
  FloatTo(finite, 1.0f, 1.0f).SetEase(Ease::Linear);
  Step(0.5f);
  Step(0.75f);
  EXPECT_EQ(spin, 0.0f);
  // At 1.25 s one loop end has passed. The step callback is what keeps this endless tween running
  // while `spin` stays frozen.
  EXPECT_EQ(loopsSeen, 1);
  EXPECT_EQ(finite, 1.0f);
  // The frozen tween still counts along with the calling one; only the finite tween is gone.
  EXPECT_EQ(E().Count(), 2);
  E().KillAll();
  EXPECT_EQ(E().Count(), 0);
}

}  // namespace engine::testing
