#include "platform/services/ServiceWorker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// The main-loop mode is only for builds without threads, so these need no lock.
bool useMainLoop = false;
std::vector<ServiceWorker*>& MainLoopWorkers() {
  static std::vector<ServiceWorker*> workers;
  return workers;
}
}  // namespace

ServiceWorker::ServiceWorker() : _onMainLoop(useMainLoop) {
  if (_onMainLoop) {
    MainLoopWorkers().push_back(this);
  } else {
    _thread = std::thread([this] { Run(); });
  }
}

ServiceWorker::~ServiceWorker() {
  Stop();
  if (_onMainLoop) {
    auto& workers = MainLoopWorkers();
    workers.erase(std::remove(workers.begin(), workers.end(), this), workers.end());
  }
}

void ServiceWorker::UseMainLoop(bool on) { useMainLoop = on; }

bool ServiceWorker::TakeDue(Clock::time_point now, Job* job) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_stopping || _jobs.empty() || _jobs.begin()->first.first > now) return false;
  *job = std::move(_jobs.begin()->second);
  _jobs.erase(_jobs.begin());
  return true;
}

void ServiceWorker::RunDueJobs() {
  // Jobs scheduled by a job for "now" wait for the next call, as they would wait for the thread.
  const Clock::time_point now = Clock::now();
  auto& workers = MainLoopWorkers();
  for (std::size_t i = 0; i < workers.size(); ++i) {
    ServiceWorker* worker = workers[i];
    Job job;
    while (worker->TakeDue(now, &job)) {
      job();
      // A job may have destroyed workers; start again from the one that is now at i.
      if (i >= workers.size() || workers[i] != worker) break;
    }
  }
}

void ServiceWorker::Schedule(double delaySeconds, Job job) {
  if (!(delaySeconds > 0.0) || !std::isfinite(delaySeconds)) delaySeconds = 0.0;
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(delaySeconds));
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;
    _jobs.emplace(std::make_pair(due, ++_sequence), std::move(job));
  }
  _wake.notify_one();
}

void ServiceWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
    _jobs.clear();
  }
  _wake.notify_one();
  if (_thread.joinable() && !IsWorkerThread()) _thread.join();
}

void ServiceWorker::Run() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (!_stopping) {
    if (_jobs.empty()) {
      _wake.wait(lock);
      continue;
    }
    auto first = _jobs.begin();
    // A copy: the wait reads the deadline again after waking, when the job may be gone.
    const Clock::time_point due = first->first.first;
    if (due > Clock::now()) {
      _wake.wait_until(lock, due);
      continue;
    }
    Job job = std::move(first->second);
    _jobs.erase(first);
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace engine
