#pragma once
// Where a local service's delays are measured and its timed jobs run.
//
// A worker made without a timeline is a background thread on the steady clock, the way a vendor
// SDK delivers its notifications from a thread of its own: the desktop window plays this way.
// A worker on a ServiceTimeline has no thread: its delays are seconds of the game's own clock,
// and its jobs run on the caller's thread when the frame loop calls ServiceTimeline::RunDue at
// the start of a frame. Scripted and simulated runs (and a browser without threads) take that
// path, so a run does the same thing in the same frame on any machine under any load.
//
// Either way each worker runs its jobs one at a time, in due order; jobs due at the same moment
// run in the order they were scheduled (across all workers of one timeline).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class ServiceWorker;

// The game-clock schedule shared by every worker of one run.
class ServiceTimeline final {
 public:
  ServiceTimeline() = default;
  ~ServiceTimeline();
  ServiceTimeline(const ServiceTimeline&) = delete;
  ServiceTimeline& operator=(const ServiceTimeline&) = delete;

  // The time of the last RunDue (seconds of game time; 0 before the first).
  double Now() const;
  // Moves the time to `now` (never backwards) and runs every job due by then, in due order,
  // including jobs that those jobs schedule when they fall due by then.
  void RunDue(double now);
  // When the next job falls due, or none when nothing is scheduled.
  std::optional<double> NextDue() const;

 private:
  friend class ServiceWorker;
  void Attach(ServiceWorker* worker);
  void Detach(ServiceWorker* worker);
  std::uint64_t NextSequence();

  mutable std::mutex _mutex;
  std::vector<ServiceWorker*> _workers;
  double _now = 0.0;
  std::uint64_t _sequence = 0;
};

class ServiceWorker final {
 public:
  using Job = std::function<void()>;

  // On the steady clock, with a thread of its own.
  ServiceWorker();
  // On the timeline's game clock when one is given, else as above. The timeline must outlive
  // the worker.
  explicit ServiceWorker(ServiceTimeline* timeline);
  // Stops; jobs not yet due are dropped.
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Runs `job` once `delaySeconds` have passed (0 = as soon as possible: on a timeline, at the
  // start of the next frame, or in this RunDue when called from one of its jobs).
  void Schedule(double delaySeconds, Job job);
  // Drops the jobs not yet run and waits for a running one to end. Further Schedule calls are
  // ignored.
  void Stop();
  // Seconds on this worker's clock (game time on a timeline, else steady time since it began).
  double Now() const;
  bool OnGameClock() const { return _timeline != nullptr; }
  // True while called from the worker's own thread.
  bool IsWorkerThread() const { return _thread.joinable() && std::this_thread::get_id() == _thread.get_id(); }

 private:
  friend class ServiceTimeline;
  using Key = std::pair<double, std::uint64_t>;  // due time, order of scheduling

  void Run();
  std::optional<Key> FirstKey() const;  // the earliest job, under no lock held by the caller
  std::optional<Job> TakeDue(const Key& key);

  ServiceTimeline* _timeline = nullptr;
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::multimap<Key, Job> _jobs;
  std::uint64_t _sequence = 0;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace engine
