/*
 * Checks how timers run on ticks from a manager and what happens when either of them goes away
 * first. A timer registers with the manager named by the current settings as it is built, and
 * leaves it when it finishes, is stopped or is destroyed. Some tests also tick a timer by hand, to
 * check its own state apart from its registration.
 */
#include "turns/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "turns/TimeManager.h"
#include "platform/core/Current.h"

namespace game {
namespace {

using engine::ScopedCurrent;

class TimerTest : public ::testing::Test {
 protected:
  TimeManager time;
  // Must stay below the manager it is built from: members are destroyed in reverse order, so the
  // settings go first.
  ScopedCurrent<Timer::GlobalSettings> settings{Timer::GlobalSettings::For(time)};
};

TEST_F(TimerTest, FinishesOnTheFirstTickStrictlyPastItsTimeAndUnregisters) {
  Timer timer(3.0f);
  int finished = 0;
  timer.TimerFinish.Add([&] { ++finished; });
  EXPECT_TRUE(time.Contains(timer));

  // Six steps of 0.5 add up to exactly 3.0 in binary, so the edge case is hit without rounding.
  for (int i = 0; i < 6; ++i) time.Tick(0.5f);
  EXPECT_EQ(timer.elapsedTime, 3.0f);
  EXPECT_FALSE(timer.IsFinished());
  EXPECT_EQ(finished, 0) << "exactly 3 s is not yet past 3 s";

  time.Tick(0.5f);
  EXPECT_TRUE(timer.IsFinished());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(time.Contains(timer));

  timer.Tick(1.0f);  // ticked by hand after finishing: nothing more
  EXPECT_EQ(finished, 1);
}

TEST_F(TimerTest, StoppedOrDestroyedTimersLeaveTheTickSource) {
  Timer stopped(1.0f);
  int finished = 0;
  stopped.TimerFinish.Add([&] { ++finished; });
  {
    Timer shortLived(1.0f);
    EXPECT_EQ(time.Count(), 2u);
  }
  EXPECT_EQ(time.Count(), 1u);
  stopped.Stop();
  EXPECT_EQ(time.Count(), 0u);
  time.Tick(5.0f);
  // Ticking by hand shows that the timer itself stays stopped, not merely that the manager no
  // longer reaches it.
  stopped.Tick(5.0f);
  EXPECT_EQ(finished, 0);
}

TEST_F(TimerTest, TheTickSourceTicksInOrderAndSurvivesChangesMadeWhileTicking) {
  struct Recorder final : ITickable {
    std::vector<int>* order;
    int id;
    Recorder(std::vector<int>* o, int i) : order(o), id(i) {}
    void Tick(float) override { order->push_back(id); }
  };
  std::vector<int> order;
  Recorder a(&order, 1);
  Recorder late(&order, 9);

  auto first = std::make_unique<Timer>(0.5f);
  auto second = std::make_unique<Timer>(0.5f);
  time.Add(a);
  time.Add(a);  // already there: ticked once
  int secondFinished = 0;
  second->TimerFinish.Add([&] { ++secondFinished; });
  // The first timer's completion destroys the second one and registers a newcomer.
  first->TimerFinish.Add([&] {
    second.reset();
    time.Add(late);
  });

  // One tick of 1.0 is enough for both timers of 0.5, but the first comes earlier in the order and
  // destroys the second before its turn.
  time.Tick(1.0f);
  EXPECT_EQ(secondFinished, 0);
  EXPECT_EQ(order, std::vector<int>{1}) << "a tickable added during a tick starts next frame";
  time.Tick(1.0f);
  EXPECT_EQ(order, (std::vector<int>{1, 1, 9}));

  time.Remove(a);
  time.Remove(a);
  // Both timers and the first recorder are gone, which leaves only the newcomer; removing twice
  // does no harm.
  EXPECT_EQ(time.Count(), 1u);
}

TEST(TimerOutlivingItsTickSourceTest, StopsQuietly) {
  auto time = std::make_unique<TimeManager>();
  ScopedCurrent<Timer::GlobalSettings> settings{Timer::GlobalSettings::For(*time)};
  Timer timer(1.0f);
  time.reset();
  timer.Stop();  // must not reach the destroyed manager (the sanitizer build would catch it)
  EXPECT_TRUE(timer.IsStopped());
}

TEST(TimerWithoutSettingsTest, RunsWhenTickedByHand) {
  // No settings are current here, so the tick by hand is what drives this timer.
  Timer timer(1.0f);
  int finished = 0;
  timer.TimerFinish.Add([&] { ++finished; });
  timer.Tick(1.5f);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace game
