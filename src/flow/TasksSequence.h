#pragma once
// Runs named tasks strictly one after the other. Each task gets a finish action and calls it when
// its work is done (at once, or later from a callback); the next task starts only then. Progress
// is reported after every task, and the sequence tells once when the last one has finished.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace game {

class TasksSequence final {
 public:
  using FinishAction = std::function<void()>;
  using TaskCallback = std::function<void(FinishAction)>;

  class Task final {
   public:
    // A null id or an empty callback is refused with an argument-null error ("id", "callback").
    Task(const char* id, TaskCallback callback);
    Task(std::string id, TaskCallback callback);

    const std::string& Id() const { return _id; }
    const TaskCallback& Callback() const { return _callback; }

   private:
    std::string _id;
    TaskCallback _callback;
  };

  TasksSequence();
  explicit TasksSequence(std::function<void()> onComplete);
  ~TasksSequence();
  TasksSequence(const TasksSequence&) = delete;
  TasksSequence& operator=(const TasksSequence&) = delete;

  // Called once when the queue runs empty, before QueueFinish, then cleared.
  std::function<void()> OnComplete;
  // Raised after each task finishes.
  engine::Event<TasksSequence&> TaskComplete;
  // Raised when the last task has finished (at once for an empty sequence).
  engine::Event<TasksSequence&> QueueFinish;

  void Append(const char* id, TaskCallback action);
  void Append(std::string id, TaskCallback action);
  // A task with the id "undefined".
  void Append(TaskCallback action);

  void Start();

  // Share of the tasks finished, 0..1; an empty sequence counts as done.
  float Progress() const;
  std::size_t IncompleteCount() const { return incompleteTasks.size(); }
  std::size_t CompleteCount() const { return completeTasks.size(); }

 private:
  void StartNext();
  void FinishCurrent();

  std::deque<Task> incompleteTasks;
  std::vector<Task> completeTasks;  // used as a stack
  // Finish actions outlive neither the sequence nor their one use.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
