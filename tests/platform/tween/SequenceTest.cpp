/*
 * Tests timelines that place tweens, callbacks, pauses and other sequences one after another or
 * side by side. A sequence takes over the tweens given to it, so the engine counts and steps just
 * the sequence, which plays its items by their times. Most tests build a timeline, advance it with
 * Step and compare the event order and the values. Placing has to happen before the sequence
 * starts, and a nested tween's handle no longer controls its playback; both refusals are checked
 * through the log.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/tween/TweenTestSupport.h"

namespace engine::testing {
namespace {

using SequenceTest = TweenFixture;

// A timeline used by several tests:
//   0.0  callback "c0"; move x 0 -> 1 over 1 s (starts "x start", ends "x end")
//   0.0  joined: y 0 -> 2 over 0.5 s ("y end")
//   0.5  callback "c0.5" (inserted)
//   1.0  interval of 0.5 s
//   1.5  callback "c1.5"; z 0 -> 1 over 0.5 s ("z end")
//   2.0  end
struct Timeline {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The tweens keep references to the fields of `v`, and the notes write to the fixture's `events`,
// so both must live as long as the sequence plays.
Sequence BuildTimeline(TweenFixture& f, TweenEngine& e, Timeline& v) {
  Sequence s = e.NewSequence();
  s.AppendCallback(f.Note("c0"));
  s.Append(f.FloatTo(v.x, 1.0f, 1.0f).SetEase(Ease::Linear).OnStart(f.Note("x start")).OnComplete(f.Note("x end")));
  // Join starts at the same time as the item appended last, here the x move, and not at the end of
  // the timeline.
  s.Join(f.FloatTo(v.y, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete(f.Note("y end")));
  s.InsertCallback(0.5f, f.Note("c0.5"));
  s.AppendInterval(0.5f);
  s.AppendCallback(f.Note("c1.5"));
  s.Append(f.FloatTo(v.z, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(f.Note("z end")));
  s.OnComplete(f.Note("done"));
  return s;
}

// "y end" and "c0.5" both fall at 0.5 s, where the move's completion comes ahead of the callback.
const std::vector<std::string> kTimelineOrder = {"c0", "x start", "y end", "c0.5", "x end", "c1.5", "z end", "done"};

TEST_F(SequenceTest, SmallStepsPlayItemsAtTheirTimes) {
  Timeline v;
  Sequence s = BuildTimeline(*this, E(), v);
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  EXPECT_EQ(E().Count(), 1);  // the nested tweens belong to the sequence
  Step(0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "x start"}));
  EXPECT_FLOAT_EQ(v.x, 0.25f);
  EXPECT_FLOAT_EQ(v.y, 1.0f);
  Step(0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "x start", "y end", "c0.5"}));
  EXPECT_EQ(v.y, 2.0f);
  // This reaches 1.25 s: the x move is over, and z does not begin until 1.5 s.
  Step(0.75f);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.z, 0.0f);  // still in the interval
  Step(0.5f);
  EXPECT_FLOAT_EQ(v.z, 0.5f);
  Step(0.25f);
  EXPECT_EQ(events, kTimelineOrder);
  EXPECT_EQ(v.z, 1.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(SequenceTest, OneBigStepFiresEverythingInTimelineOrder) {
  Timeline v;
  BuildTimeline(*this, E(), v);
  Step(100.0f);
  EXPECT_EQ(events, kTimelineOrder);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, 1.0f);
}

TEST_F(SequenceTest, AtSixtyFramesASecondCallbacksFireOnTheFrameThatReachesThem) {
  std::vector<int> firedOn;
  int frame = 0;
  Sequence s = E().NewSequence();
  for (float at : {0.1f, 0.5f, 1.0f}) s.InsertCallback(at, [&] { firedOn.push_back(frame); });
  // The interval is added after the last callback at 1.0 s, so the sequence ends at 1.5 s, which
  // is frame 90.
  s.AppendInterval(0.5f);
  // The negative sign tells the completion apart from the callbacks in the same list.
  s.OnComplete([&] { firedOn.push_back(-frame); });
  for (frame = 1; frame <= 100; ++frame) Step(1.0f / 60.0f);
  // Sixty steps of 1/60 s may not sum to exactly one second in floats, but that must not push a
  // callback to the frame after.
  EXPECT_EQ(firedOn, (std::vector<int>{6, 30, 60, -90}));
}

TEST_F(SequenceTest, CompleteAndKillWithCompleteRunTheRestInOrder) {
  Timeline v;
  Sequence s = BuildTimeline(*this, E(), v);
  Step(0.3f);
  // Only 0.3 s have played; the remaining items run now, in timeline order, before the sequence
  // dies.
  s.Kill(true);
  EXPECT_EQ(events, kTimelineOrder);
  EXPECT_EQ(v.z, 1.0f);
  EXPECT_EQ(E().Count(), 0);
}

TEST_F(SequenceTest, NestedSequencesDelaysAndPrependInterval) {
  float a = 0.0f;
  float b = 0.0f;
  Sequence inner = E().NewSequence();
  inner.Append(FloatTo(b, 1.0f, 0.5f).SetEase(Ease::Linear)).AppendCallback(Note("inner end"));
  Sequence outer = E().NewSequence();
  outer.Append(FloatTo(a, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f));  // 0.25 .. 0.75
  outer.Append(inner);                                                         // 0.75 .. 1.25
  outer.PrependInterval(0.25f);                                                // all +0.25
  // The prepended 0.25 s, the tween's delay of 0.25 s and two moves of 0.5 s add up to 1.5 s.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Step(0.5f);
  EXPECT_EQ(a, 0.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_TRUE(events.empty());
  Step(0.25f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(events, std::vector<std::string>{"inner end"});
  EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindToTheFirstMovesStartAndCallAgain) {
  // A repeating gesture: jump to the start point, move there and on, then rest.
  Vec3 hand(5, 5, 0);
  Sequence s = E().NewSequence();
  s.AppendCallback([&] {
    hand = Vec3(0, 0, 0);
    events.push_back("placed");
  });
  // The callback before it has already put the hand at the origin, so this move stands still for
  // its 0.25 s.
  s.Append(Vec3To(hand, Vec3(0, 0, 0), 0.25f));
  s.Append(Vec3To(hand, Vec3(2, 0, 0), 0.25f).SetEase(Ease::Linear).OnComplete(Note("arrived")));
  s.AppendInterval(0.7f);
  s.SetLoops(-1);
  Step(0.25f);
  EXPECT_EQ(hand, Vec3(0, 0, 0));
  Step(0.125f);
  EXPECT_EQ(hand, Vec3(1, 0, 0));
  Step(0.825f);  // 1.2 s: the first loop is over, the second just begun
  EXPECT_EQ(hand, Vec3(0, 0, 0));
  // At 0.375 s into the second loop the second move is halfway, so x is 1 again and "arrived" has
  // not been noted a second time.
  Step(0.375f);
  EXPECT_EQ(hand, Vec3(1, 0, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"placed", "arrived", "placed"}));
  EXPECT_EQ(s.CompletedLoops(), 1);
  s.Kill();
  Step(1.0f);
  EXPECT_EQ(hand, Vec3(1, 0, 0));
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwards) {
  float x = 0.0f;
  Sequence s = E().NewSequence();
  s.Append(FloatTo(x, 1.0f, 1.0f).SetEase(Ease::Linear));
  s.Append(FloatTo(x, 3.0f, 1.0f).SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
  Step(1.5f);
  EXPECT_FLOAT_EQ(x, 2.0f);
  // 2.5 s mirrors to 1.5 s on the timeline, where the second move is halfway from 1 to 3.
  Step(1.0f);  // 0.5 s into the way back
  EXPECT_FLOAT_EQ(x, 2.0f);
  Step(1.0f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  Step(1.0f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PlacingIsRefusedOnceStartedOrForTweensAlreadyPlaying) {
  LogCapture log;
  float x = 0.0f;
  Tween running = FloatTo(x, 1.0f, 1.0f);
  Step(0.1f);
  Sequence s = E().NewSequence();
  // The tween has taken its first step, so it cannot be placed any more and keeps running by
  // itself.
  s.Append(running);
  EXPECT_TRUE(log.ContainsSubstring("already playing"));
  s.AppendInterval(0.5f);
  // This step starts the sequence, which closes it to further items.
  Step(0.1f);
  float y = 0.0f;
  s.Append(FloatTo(y, 1.0f, 1.0f));
  EXPECT_TRUE(log.ContainsSubstring("already started"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  EXPECT_EQ(E().Count(), 3);  // the refused tweens play on their own
}

TEST_F(SequenceTest, NestedHandlesRefusePlaybackControl) {
  LogCapture log;
  float x = 0.0f;
  Tween child = FloatTo(x, 1.0f, 1.0f).SetEase(Ease::Linear);
  Sequence s = E().NewSequence(&x);
  s.Append(child);
  child.Kill();
  EXPECT_TRUE(log.ContainsSubstring("inside a sequence"));
  // The result is 1 and not 2, although the nested tween animates `x` as well: it is not counted
  // separately and dies with its sequence.
  EXPECT_EQ(E().Kill(&x), 1);  // the sequence carries the target
  EXPECT_FALSE(child.IsActive());
}

}  // namespace
}  // namespace engine::testing
