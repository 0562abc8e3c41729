#pragma once
// A background thread that runs timed jobs, the way a vendor SDK delivers its notifications
// from a thread of its own. Each local service owns one; jobs run one at a time, in due order
// (jobs due at the same moment run in the order they were scheduled).
//
// Where there are no threads (the browser), UseMainLoop() before the first worker is made turns
// every worker into a queue that the host's main loop empties with RunDueJobs() once a frame.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

class ServiceWorker final {
 public:
  using Clock = std::chrono::steady_clock;
  using Job = std::function<void()>;

  ServiceWorker();
  // Stops the thread; jobs not yet due are dropped.
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Runs `job` on the worker thread once `delaySeconds` have passed (0 = as soon as possible).
  void Schedule(double delaySeconds, Job job);
  // Stops the thread and waits for a running job to end. Further Schedule calls are ignored.
  void Stop();
  // True while called from the worker thread itself.
  bool IsWorkerThread() const { return std::this_thread::get_id() == _thread.get_id(); }

  // Workers made from now on start no thread; their jobs run in RunDueJobs().
  static void UseMainLoop(bool on = true);
  // Runs, on the calling thread, every job of the main-loop workers that is due now.
  static void RunDueJobs();

 private:
  void Run();
  // Takes the first job if it is due at `now`; false when none is.
  bool TakeDue(Clock::time_point now, Job* job);

  std::mutex _mutex;
  std::condition_variable _wake;
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, Job> _jobs;
  std::uint64_t _sequence = 0;
  bool _stopping = false;
  bool _onMainLoop = false;
  std::thread _thread;
};

}  // namespace engine
