/*
 * Drives a queue of tasks by handing each one a finish action. StartNext runs the front task, its
 * finish action calls FinishCurrent, and that moves the task to the completed list and starts the
 * next or reports the end. The running task stays at the front of the queue until it finishes. A
 * shared alive flag guards the places where outside code may have destroyed the sequence.
 */
#include "flow/TasksSequence.h"

#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace game {

TasksSequence::Task::Task(const char* id, TaskCallback callback) {
  // Must come before the assignment below, as building a std::string from a null pointer is
  // undefined.
  if (id == nullptr) throw engine::ArgumentNullError("id");
  if (!callback) throw engine::ArgumentNullError("callback");
  _id = id;
  _callback = std::move(callback);
}

TasksSequence::Task::Task(std::string id, TaskCallback callback) : _id(std::move(id)) {
  if (!callback) throw engine::ArgumentNullError("callback");
  _callback = std::move(callback);
}

TasksSequence::TasksSequence() = default;

TasksSequence::TasksSequence(std::function<void()> onComplete) : OnComplete(std::move(onComplete)) {}

TasksSequence::~TasksSequence() { *_alive = false; }

void TasksSequence::Append(const char* id, TaskCallback action) { incompleteTasks.emplace_back(id, std::move(action)); }

void TasksSequence::Append(std::string id, TaskCallback action) {
  incompleteTasks.emplace_back(std::move(id), std::move(action));
}

void TasksSequence::Append(TaskCallback action) { Append("undefined", std::move(action)); }

void TasksSequence::Start() { StartNext(); }

// The running task still counts as incomplete: with four tasks and the third running, two are left
// in the queue and the result is 1 - 2/4 = 0.5.
float TasksSequence::Progress() const {
  const std::size_t total = incompleteTasks.size() + completeTasks.size();
  if (total == 0) return 1.0f;
  return 1.0f - static_cast<float>(incompleteTasks.size()) / static_cast<float>(total);
}

void TasksSequence::StartNext() {
  // Starting an empty sequence goes straight to the end report; FinishCurrent then has no task to
  // move.
  if (incompleteTasks.empty()) {
    FinishCurrent();
    return;
  }
  const Task& task = incompleteTasks.front();
  const std::size_t total = incompleteTasks.size() + completeTasks.size();
  engine::Log::InfoF("Task start: {0} ({1}/{2})", task.Id(), completeTasks.size() + 1, total);

  // A task that calls its finish action twice must not finish the task after it as well, and a
  // late call after the sequence is gone must not touch it.
  auto used = std::make_shared<bool>(false);
  std::weak_ptr<bool> alive = _alive;
  std::string id = task.Id();
  FinishAction finish = [this, used, alive, id] {
    auto aliveNow = alive.lock();
    if (!aliveNow || !*aliveNow) return;
    if (*used) {
      engine::Log::WarningF("Task finished twice: {0}", id);
      return;
    }
    *used = true;
    FinishCurrent();
  };
  TaskCallback callback = task.Callback();  // the task may leave the queue while it runs
  // Must stay the last step: the task may finish at once, run all the others inside this call and
  // even lead to the sequence's destruction.
  callback(std::move(finish));
}

void TasksSequence::FinishCurrent() {
  // This local copy keeps the flag readable after a handler has destroyed the sequence.
  std::shared_ptr<bool> alive = _alive;
  if (!incompleteTasks.empty()) {
    completeTasks.push_back(std::move(incompleteTasks.front()));
    incompleteTasks.pop_front();
    const std::size_t total = incompleteTasks.size() + completeTasks.size();
    engine::Log::InfoF("Task finish: {0} ({1}/{2})", completeTasks.back().Id(), completeTasks.size(), total);
    TaskComplete.Invoke(*this);
    if (!*alive) return;
  }
  // Checked again after TaskComplete, so a task appended by a handler still runs.
  if (incompleteTasks.empty()) {
    if (OnComplete) {
      // A copy is called, so the running function survives if OnComplete is replaced or destroyed
      // meanwhile.
      auto onComplete = OnComplete;
      onComplete();
      if (!*alive) return;
    }
    QueueFinish.Invoke(*this);
    if (!*alive) return;
    OnComplete = nullptr;
  } else {
    StartNext();
  }
}

}  // namespace game
