#include "platform/services/ServiceWorker.h"

#include <cmath>

namespace engine {

ServiceWorker::ServiceWorker() : _thread([this] { Run(); }) {}

ServiceWorker::~ServiceWorker() { Stop(); }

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
