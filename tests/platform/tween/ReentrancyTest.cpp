/*
 * Exercises callbacks that change the engine while it is in the middle of an update: they start,
 * kill, complete, restart or replace tweens, including the one that is calling. Each test lets a
 * callback act during Step and then checks the order of the recorded events, the animated values
 * and the number of tweens left. Animated values are captured by reference, so they have to
 * outlive the tweens that write them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/tween/TweenTestSupport.h"

namespace engine::testing {
namespace {

using Reentrancy = TweenFixture;

TEST_F(Reentrancy, ATweenStartedFromACompletionTakesItsFirstStepInTheNextUpdate) {
  float a = 0.0f;
  float b = 0.0f;
  FloatTo(a, 1.0f, 0.5f).OnComplete([&] {
    FloatTo(b, 1.0f, 1.0f).SetEase(Ease::Linear);
    E().DelayedCall(0.0f, Note("zero delay"));
  });
  // The step runs 0.5 s past the end of the first tween, yet none of that leftover time reaches
  // `b` or the zero delay call. Both only exist from the completion on and wait for the next
  // update.
  Step(1.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(E().Count(), 2);
  Step(0.25f);
  EXPECT_FLOAT_EQ(b, 0.25f);
  EXPECT_EQ(events, std::vector<std::string>{"zero delay"});
}

TEST_F(Reentrancy, ACompletionMayKillItsOwnTargetAndStartTheNextMove) {
  // A chain: each move, as it completes, stops whatever else moves the same object and starts
  // the next move on it.
  Vec3 p;
  Vec3To(p, Vec3(1, 0, 0), 0.5f)
      .OnComplete([&] {
        // The completing move counts too: it is done anyway and dies here instead of after this.
        EXPECT_EQ(E().Kill(&p), 2);
        // Started after the Kill, this move is not caught by it. It begins from (1, 0, 0), the
        // point just reached.
        Vec3To(p, Vec3(1, 1, 0), 0.5f).SetEase(Ease::Linear).OnComplete(Note("second"));
      })
      .OnKill(Note("first killed"));
  // Still in its delay, this tween has not touched `p`, but it counts as one of the two killed by
  // target.
  Vec3To(p, Vec3(9, 9, 9), 5.0f).SetDelay(1.0f).OnKill(Note("other killed"));
  Step(0.5f);
  EXPECT_EQ(p, Vec3(1, 0, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"first killed", "other killed"}));
  Step(0.5f);
  EXPECT_EQ(p, Vec3(1, 1, 0));
  EXPECT_EQ(events.back(), "second");
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(Reentrancy, ATweenMayKillOrCompleteItselfFromItsOwnCallbacks) {
  float a = 0.0f;
  Tween selfKill = FloatTo(a, 1.0f, 1.0f).SetEase(Ease::Linear);
  selfKill.OnUpdate([&] {
    events.push_back("update");
    selfKill.Kill();
    selfKill.OnUpdate(Note("replaced"));  // on a dead handle: nothing happens
  });
  selfKill.OnComplete(Note("never"));
  float b = 0.0f;
  Tween selfComplete = FloatTo(b, 2.0f, 1.0f);
  // Complete is called from within the tween's own step, and the completion must still be reported
  // just once.
  selfComplete.OnUpdate([&] { selfComplete.Complete(); }).OnComplete(Note("completed"));
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"update", "completed"}));
  // The value is written before OnUpdate runs, so the first step's 0.1 stays although the tween
  // dies in that callback.
  EXPECT_FLOAT_EQ(a, 0.1f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(Reentrancy, ACallbackMayReplaceItselfWhileRunning) {
  float a = 0.0f;
  Tween t = FloatTo(a, 1.0f, 1.0f);
  auto big = std::make_shared<std::string>("captured state that must stay alive");
  t.OnUpdate([&, big] {
    events.push_back(*big);
    // This replaces the function that is still executing, so the engine must not destroy the
    // running closure too early. The new handler is first called in the next step.
    t.OnUpdate(Note("second handler"));
  });
  // From here on the handler holds the only reference to the string.
  big.reset();
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"captured state that must stay alive", "second handler"}));
}

TEST_F(Reentrancy, ACompletionThatRestartsItsTweenKeepsItAlive) {
  float a = 0.0f;
  int runs = 0;
  Tween t = FloatTo(a, 1.0f, 0.5f).SetEase(Ease::Linear);
  t.OnComplete([&] {
    // The first and second completions restart the tween; the third does not, and the tween then
    // dies as usual.
    if (++runs < 3) t.Restart();
  });
  Step(0.5f, 2);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(t.IsActive());
  Step(0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  Step(0.25f);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Reentrancy, SequenceCallbacksMayKillTheSequenceOrTheTweensAroundThem) {
  float x = 0.0f;
  Sequence s = E().NewSequence();
  s.Append(FloatTo(x, 1.0f, 0.5f));
  s.AppendCallback([&] {
    events.push_back("cb");
    s.Kill();
  });
  s.AppendCallback(Note("never"));
  s.Append(FloatTo(x, 5.0f, 0.5f));
  s.OnKill(Note("killed"));
  float other = 0.0f;
  Tween victim = FloatTo(other, 1.0f, 1.0f).OnKill(Note("victim killed"));
  // Added last but placed at 0.25 s, it runs ahead of "cb" at 0.5 s, even when one step covers
  // both. `victim` is killed before it has moved.
  s.InsertCallback(0.25f, [&] { victim.Kill(); });
  Step(10.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"victim killed", "cb", "killed"}));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(other, 0.0f);
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(Reentrancy, KillByTargetFromAKillCallbackAndKillAllWithCompletion) {
  float a = 0.0f;
  float b = 0.0f;
  FloatTo(a, 1.0f, 1.0f).OnKill([&] { E().Kill(&b); });
  FloatTo(b, 1.0f, 1.0f).OnKill(Note("b killed"));
  float c = 0.0f;
  FloatTo(c, 2.0f, 1.0f).OnComplete([&] {
    // A completion run by KillAll starting a new tween: it survives, being newer.
    FloatTo(a, 7.0f, 1.0f).OnComplete(Note("new a"));
  });
  // The result counts only the tweens on `a`; the one on `b`, killed from the callback, is not
  // included.
  EXPECT_EQ(E().Kill(&a), 1);
  EXPECT_EQ(events, std::vector<std::string>{"b killed"});
  EXPECT_EQ(E().KillAll(true), 1);
  EXPECT_EQ(c, 2.0f);
  EXPECT_EQ(E().Count(), 1);
  Step(1.0f);
  EXPECT_EQ(a, 7.0f);
  EXPECT_EQ(events.back(), "new a");
}

TEST_F(Reentrancy, ManyTweensCreatedAndKilledFromCallbacksWhileStepping) {
  // Churn: every completion spawns two short tweens and kills an older one, so slots are freed
  // and reused while the engine steps.
  std::vector<std::unique_ptr<float>> values;
  std::vector<Tween> handles;
  int completions = 0;
  std::function<void()> spawn = [&] {
    for (int i = 0; i < 2 && values.size() < 400; ++i) {
      // Each float has its own allocation because the tweens keep references to it, which would
      // dangle if the vector held the floats itself and grew.
      values.push_back(std::make_unique<float>(0.0f));
      float* v = values.back().get();
      // Durations cycle through 0.05 to 0.2 s so that completions fall on different frames. The
      // callback outlives this loop pass, so it may use only variables of the test itself, not `i`
      // or `v`.
      handles.push_back(FloatTo(*v, 1.0f, 0.05f * static_cast<float>(1 + values.size() % 4)).OnComplete([&] {
        ++completions;
        if (handles.size() > 3) handles[handles.size() - 3].Kill();
        spawn();
      }));
    }
  };
  spawn();
  // The frame limit ends the loop even if some tween never finishes; the count check below then
  // fails.
  for (int frame = 0; frame < 400 && E().Count() > 0; ++frame) Step(1.0f / 60.0f);
  EXPECT_GT(completions, 50);
  EXPECT_EQ(E().Count(), 0);
  for (const Tween& h : handles) EXPECT_FALSE(h.IsActive());
}

}  // namespace
}  // namespace engine::testing
