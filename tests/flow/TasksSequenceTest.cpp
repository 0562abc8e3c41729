/*
 * Checks a queue that runs named tasks one after another, where each task gets a finish action and
 * the next starts only once that action is called. The tests collect calls, progress values and
 * log lines in the order they happen. They cover tasks that finish at once or later, an empty
 * queue, refused arguments, and finish actions used twice or after the queue is gone.
 */
#include "flow/TasksSequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace game {
namespace {

using engine::LogCapture;

TEST(TasksSequenceTest, ThreeSynchronousTasksLogInTurnAndReportProgressAfterEach) {
  for (bool withOnComplete : {false, true}) {
    SCOPED_TRACE(withOnComplete ? "with OnComplete" : "without OnComplete");
    std::vector<std::string> calls;
    // The callback is optional, and both forms must behave the same apart from the one extra call
    // at the end.
    auto sequence = withOnComplete ? std::make_unique<TasksSequence>([&] { calls.push_back("OnComplete"); })
                                   : std::make_unique<TasksSequence>();
    EXPECT_EQ(sequence->IncompleteCount() + sequence->CompleteCount(), 0u);
    std::vector<float> progress;
    sequence->TaskComplete.Add([&](TasksSequence& s) { progress.push_back(s.Progress()); });
    sequence->QueueFinish.Add([&](TasksSequence&) { calls.push_back("QueueFinish"); });
    for (const char* id : {"ads", "attribution", "analytics"}) {
      // The id is captured by value because the loop variable changes with each round; calls
      // outlives the sequence's run and can be captured by reference.
      sequence->Append(id, [&calls, id](TasksSequence::FinishAction finish) {
        calls.push_back(id);
        finish();
      });
    }

    LogCapture log;
    sequence->Start();
    // Each finish line comes before the next start line, even though every task calls finish from
    // inside its own body.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Task start: ads (1/3)", "Task finish: ads (1/3)",
                                                     "Task start: attribution (2/3)", "Task finish: attribution (2/3)",
                                                     "Task start: analytics (3/3)", "Task finish: analytics (3/3)"}));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(progress[1], 2.0f / 3.0f);
    EXPECT_EQ(progress[2], 1.0f);
    std::vector<std::string> expected{"ads", "attribution", "analytics"};
    if (withOnComplete) expected.push_back("OnComplete");
    // OnComplete runs before the QueueFinish listeners.
    expected.push_back("QueueFinish");
    EXPECT_EQ(calls, expected);
    // The callback is dropped once it has run, so the finished sequence no longer holds what it
    // captured.
    EXPECT_FALSE(sequence->OnComplete);
  }
}

TEST(TasksSequenceTest, ATaskThatFinishesLaterHoldsBackTheNext) {
  TasksSequence sequence;
  TasksSequence::FinishAction finishFirst;
  bool secondStarted = false;
  int finished = 0;
  sequence.QueueFinish.Add([&](TasksSequence&) { ++finished; });
  // Keeps the finish action for later, as a task waiting for an outside answer would. Having no
  // id, the task is logged as "undefined".
  sequence.Append([&](TasksSequence::FinishAction finish) { finishFirst = finish; });
  sequence.Append("second", [&](TasksSequence::FinishAction finish) {
    secondStarted = true;
    finish();
  });

  LogCapture log;
  sequence.Start();
  EXPECT_FALSE(secondStarted);
  // A started task does not count as progress: 0 of 2 are complete.
  EXPECT_EQ(sequence.Progress(), 0.0f);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Task start: undefined (1/2)"});

  // Finishing the first task starts the second within this call, and the second finishes at once,
  // so the whole queue is done when it returns.
  finishFirst();
  EXPECT_TRUE(secondStarted);
  EXPECT_EQ(finished, 1);

  // A second call of a used finish action is ignored (with a warning), not taken for another task.
  finishFirst();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(log.Contains("Task finished twice: undefined"));
}

TEST(TasksSequenceTest, AnEmptySequenceFinishesAtOnceWithoutTaskLines) {
  int onComplete = 0;
  int finished = 0;
  TasksSequence sequence([&] { ++onComplete; });
  sequence.QueueFinish.Add([&](TasksSequence&) { ++finished; });
  LogCapture log;
  sequence.Start();
  EXPECT_EQ(onComplete, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(log.Texts().empty());
  // With no tasks there is nothing to divide by; an empty sequence reports full progress, not 0 /
  // 0.
  EXPECT_EQ(sequence.Progress(), 1.0f);
}

TEST(TasksSequenceTest, RefusesTasksWithoutIdOrCallback) {
  TasksSequence sequence;
  // Returns the name of the argument that was refused, or "no error" if the call went through, so
  // each check also shows which argument was blamed.
  auto paramOf = [](auto&& append) -> std::string {
    try {
      append();
    } catch (const engine::ArgumentNullError& e) {
      return e.ParamName();
    }
    return "no error";
  };
  EXPECT_EQ(paramOf([&] { sequence.Append(static_cast<const char*>(nullptr), [](auto f) { f(); }); }), "id");
  EXPECT_EQ(paramOf([&] { sequence.Append("boot", nullptr); }), "callback");
  EXPECT_EQ(paramOf([&] { sequence.Append(TasksSequence::TaskCallback{}); }), "callback");
  // A refused task leaves nothing in the queue.
  EXPECT_EQ(sequence.IncompleteCount(), 0u);
}

TEST(TasksSequenceTest, AFinishActionCalledAfterTheSequenceIsGoneDoesNothing) {
  // Declared outside the block so that the copied finish action outlives the sequence, whose only
  // task has started but not finished.
  TasksSequence::FinishAction late;
  {
    TasksSequence sequence;
    sequence.Append("slow", [&](TasksSequence::FinishAction finish) { late = finish; });
    sequence.Start();
  }
  late();  // must not touch the destroyed sequence (the sanitizer build would catch it)
}

}  // namespace
}  // namespace game
