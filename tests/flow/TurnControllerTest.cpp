/*
 * Checks the turn clock: how turns are numbered and timed, who can hold the clock, and what is
 * raised when time runs out. Tests set a turn length, prepare the controller and, where time
 * matters, step it by chosen amounts. A turn takes its length when it starts, so SetTurnTime has
 * to come before the call that begins that turn. Pauses are kept per owner, and the clock moves
 * only when none is left. Several tests compare the log as an exact list, so its wording and order
 * matter.
 */
#include "turns/TurnController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "difficulty/DifficultyController.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::ScopedCurrent;

// A stand-in for bonus time: it holds the turn clock from Start until its own countdown,
// ticked after the turn controller each frame, has run down.
class ClockHold final {
 public:
  explicit ClockHold(TurnController& turns) : _turns(turns) {}
  // Expects a positive time and no countdown already running: each call adds a pause, while Tick
  // releases one per countdown.
  void Start(float seconds) {
    _left = seconds;
    _turns.Pause(this);
  }
  // Releases the clock once, on the tick that brings the countdown to zero; after that the first
  // line returns at once.
  void Tick(float dt) {
    if (_left <= 0.0f) return;
    _left -= dt;
    if (_left <= 0.0f) _turns.Go(this);
  }

 private:
  TurnController& _turns;
  float _left = 0.0f;
};

class TurnControllerTest : public ::testing::Test {
 protected:
  void SetTurnTime(float seconds) { DifficultyController::SetTurnTime(seconds); }

  // Declared before the controller, so the difficulty is current for the controller's whole life.
  ScopedCurrent<DifficultyController> difficulty;
  TurnController turns;
  std::vector<int> newTurnIds;
  int outOfTime = 0;

  void Listen() {
    // The id is read inside the handler, which shows that the new turn is already the current one
    // when the event is raised.
    turns.NewTurnStart.Add([this](TurnController& c) { newTurnIds.push_back(c.CurrentTurn()->id); });
    turns.TurnOutOfTime.Add([this](TurnController&) { ++outOfTime; });
  }
};

TEST_F(TurnControllerTest, NewGameStartsTurnOneSilentlyAndTheNextTurnAnnouncesItself) {
  SetTurnTime(18.0f);
  Listen();
  EXPECT_FALSE(turns.isRunning);
  EXPECT_EQ(turns.CurrentTurn(), nullptr);
  EXPECT_EQ(turns.CurrentTime01(), 0.0f);

  LogCapture log;
  turns.PrepareToStartFromTurnOne();
  EXPECT_TRUE(turns.isRunning);
  ASSERT_NE(turns.CurrentTurn(), nullptr);
  EXPECT_EQ(turns.CurrentTurn()->id, 1);
  EXPECT_EQ(turns.CurrentTurn()->timeMax, 18.0f);
  // The handlers were attached before the start, so an empty list means that turn one raised no
  // event.
  EXPECT_TRUE(newTurnIds.empty());
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"start next turn", "Turn: 1"}));

  // The difficulty may change between turns: the next turn takes the new length.
  SetTurnTime(12.5f);
  turns.ForceNextTurn();
  EXPECT_EQ(newTurnIds, std::vector<int>{2});
  EXPECT_EQ(turns.CurrentTurn()->timeMax, 12.5f);
}

TEST_F(TurnControllerTest, LoadingAtTurnSevenLogsTheTurnBeforeAndAnnouncesSevenOnce) {
  SetTurnTime(18.0f);
  Listen();
  turns.PrepareToStartFromTurnOne();
  // The pointer only serves as the identity of whoever pauses.
  turns.Pause(this);  // a blocker from before survives a load

  LogCapture log;
  turns.PrepareToStartTurn(7);
  // The controller is put on turn 6 and then moves on as for any next turn, which is why seven is
  // announced and six is not.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Turn: 6", "start next turn", "Turn: 7"}));
  EXPECT_EQ(newTurnIds, std::vector<int>{7});
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f);
  EXPECT_TRUE(turns.IsBlocked());

  // A new game from turn one clears it again.
  turns.PrepareToStartFromTurnOne();
  EXPECT_FALSE(turns.IsBlocked());
  EXPECT_EQ(turns.CurrentTurn()->id, 1);
}

TEST_F(TurnControllerTest, HoldingTheClockFifteenSecondsTenSecondsInEndsAnEighteenSecondTurnAtThirtyThree) {
  SetTurnTime(18.0f);
  Listen();
  turns.PrepareToStartFromTurnOne();
  ClockHold bonus(turns);

  const float dt = 0.25f;  // exact in binary, so the frame of the end is exact
  float elapsed = 0.0f;
  float ranOutAt = -1.0f;
  turns.TurnOutOfTime.Add([&](TurnController&) { ranOutAt = elapsed; });
  for (int frame = 1; frame <= 200 && ranOutAt < 0.0f; ++frame) {
    elapsed = frame * dt;
    turns.Tick(dt);
    bonus.Tick(dt);
    // Frame 40 is 10 seconds in. The hold starts after both ticks, so it counts down 15 seconds
    // over frames 41 to 100. In frame 100 the turn clock has already been ticked when the hold
    // lets go, so it resumes in frame 101 and needs 32 frames for its last 8 seconds: frame 132,
    // or 33 seconds.
    if (frame == 40) {
      EXPECT_FLOAT_EQ(turns.CurrentTurn()->timeCurrent, 10.0f);
      bonus.Start(15.0f);
    }
    if (frame == 60) {
      EXPECT_FLOAT_EQ(turns.CurrentTurn()->timeCurrent, 10.0f);
    }
  }
  EXPECT_FLOAT_EQ(ranOutAt, 33.0f);
  EXPECT_EQ(outOfTime, 1);
}

TEST_F(TurnControllerTest, BlockersCountEveryPauseAndReleaseOneAtATime) {
  SetTurnTime(10.0f);
  turns.PrepareToStartFromTurnOne();
  int mode = 0;
  int tutorial = 0;

  LogCapture log;
  turns.Pause(&mode);
  turns.Pause(&mode);
  turns.Pause(&tutorial);
  // Leaves one pause for each of the two owners.
  turns.Go(&mode);
  turns.Tick(1.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f) << "double pause, single go: still held";

  turns.Go(&tutorial);
  turns.Go(&turns);  // never paused: changes nothing but the log line
  turns.Tick(1.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f);
  EXPECT_EQ(turns.BlockerCount(), 1u);

  turns.Go(&mode);
  turns.Tick(1.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 1.0f);
  // The number in "remove from" is the count before the removal. The owner that never paused logs
  // 1 and leaves it at 1, so the last line shows 1 again.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"pause to 1", "pause to 2", "pause to 3", "remove from 3",
                                                   "remove from 2", "remove from 1", "remove from 1"}));
}

TEST_F(TurnControllerTest, AnExpiredTurnStaysFullAndRunsOutOnlyOnceUntilItsTimeIsReset) {
  SetTurnTime(2.0f);
  Listen();
  turns.PrepareToStartFromTurnOne();
  // The time goes 0.75, 1.5, 2.25, so the third tick passes the length of 2.
  for (int i = 0; i < 3; ++i) turns.Tick(0.75f);
  EXPECT_EQ(outOfTime, 1);
  for (int i = 0; i < 50; ++i) turns.Tick(0.75f);
  EXPECT_EQ(outOfTime, 1);
  EXPECT_EQ(turns.CurrentTime01(), 1.0f);

  // The continue offer resets the time of the turn that ended the game: it counts down again.
  turns.ResetCurrentTurnTime();
  EXPECT_EQ(turns.CurrentTime01(), 0.0f);
  turns.Tick(1.0f);
  EXPECT_EQ(turns.CurrentTime01(), 0.5f);
  // Brings the time to exactly 2.0: reaching the length is enough to run out, it need not be
  // exceeded.
  turns.Tick(1.0f);
  EXPECT_EQ(outOfTime, 2);

  // The next turn starts from nothing and needs its whole length again.
  turns.ForceNextTurn();
  EXPECT_EQ(turns.CurrentTime01(), 0.0f);
  turns.Tick(1.5f);
  EXPECT_EQ(outOfTime, 2);
  turns.Tick(0.5f);
  EXPECT_EQ(outOfTime, 3);
}

TEST_F(TurnControllerTest, TheClockOnlyRunsOncePreparedAndExtraTimeStaysWithinTheTurn) {
  SetTurnTime(10.0f);
  turns.Tick(1.0f);  // nothing to step, nothing breaks
  // There is no current turn yet, so this and the reset must simply do nothing.
  turns.AddTimeToCurrentTurn(3.0f);
  turns.ResetCurrentTurnTime();
  turns.PrepareToStartFromTurnOne();
  // This flag stops the clock on its own, without any blocker.
  turns.isRunning = false;
  turns.Tick(1.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f);
  turns.isRunning = true;

  turns.Tick(4.0f);
  // Extra time is taken off the time already used: 4.0 - 1.5 = 2.5.
  turns.AddTimeToCurrentTurn(1.5f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 2.5f);
  // The time used stops at 0, so a turn can never have more than its full length left; the
  // negative amount below stops at 10 in the same way.
  turns.AddTimeToCurrentTurn(100.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f);
  turns.AddTimeToCurrentTurn(-100.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 10.0f);
}

TEST_F(TurnControllerTest, WithoutATurnLengthTurnsNeverRunOut) {
  SetTurnTime(0.0f);
  Listen();
  turns.PrepareToStartFromTurnOne();
  // With a length of 0 the ticks do not move the time at all, and the fraction stays 0 instead of
  // dividing by zero.
  for (int i = 0; i < 100; ++i) turns.Tick(1.0f);
  EXPECT_EQ(outOfTime, 0);
  EXPECT_EQ(turns.CurrentTime01(), 0.0f);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f);
}

TEST_F(TurnControllerTest, AHandlerMayStartTheNextTurnFromInsideTheTimeOut) {
  SetTurnTime(1.0f);
  Listen();
  turns.PrepareToStartFromTurnOne();
  // The handler changes the current turn while Tick is still raising the event. The new turn must
  // keep its zero time, so nothing of the old turn may be written to it afterwards.
  turns.TurnOutOfTime.Add([](TurnController& c) { c.ForceNextTurn(); });
  turns.Tick(1.0f);
  EXPECT_EQ(outOfTime, 1);
  EXPECT_EQ(turns.CurrentTurn()->id, 2);
  EXPECT_EQ(turns.CurrentTurn()->timeCurrent, 0.0f);
  // Raises the same event without any time passing, and the handler moves on to turn 3.
  turns.TimeoutTurn();
  EXPECT_EQ(outOfTime, 2);
  EXPECT_EQ(turns.CurrentTurn()->id, 3);
}

}  // namespace
}  // namespace game
