/*
 * Runs delayed jobs by due time, either on a worker's own thread against the steady clock or, with
 * a timeline, on the thread that calls RunDue with the game's time. Schedule turns a delay into a
 * key of due time and sequence number in _jobs; Run or RunDue takes the smallest due key and calls
 * its job with no lock held. Where both locks are held, the timeline's is taken before the
 * worker's. Stop drops waiting jobs and makes Schedule ignore new ones.
 */
#include "platform/services/ServiceWorker.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- ServiceTimeline ---------------------------------------------------------------------

ServiceTimeline::~ServiceTimeline() {
  // Workers normally go first; one that outlives us must not reach back.
  std::vector<ServiceWorker*> workers;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Emptying the list lets each worker be locked without ours. Marking it as stopping makes its
    // later Stop skip Detach, which would reach into a destroyed timeline.
    workers.swap(_workers);
  }
  for (ServiceWorker* worker : workers) {
    std::lock_guard<std::mutex> lock(worker->_mutex);
    worker->_jobs.clear();
    worker->_stopping = true;
  }
}

double ServiceTimeline::Now() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _now;
}

std::uint64_t ServiceTimeline::NextSequence() {
  std::lock_guard<std::mutex> lock(_mutex);
  return ++_sequence;
}

void ServiceTimeline::Attach(ServiceWorker* worker) {
  std::lock_guard<std::mutex> lock(_mutex);
  _workers.push_back(worker);
}

void ServiceTimeline::Detach(ServiceWorker* worker) {
  std::lock_guard<std::mutex> lock(_mutex);
  _workers.erase(std::remove(_workers.begin(), _workers.end(), worker), _workers.end());
}

void ServiceTimeline::RunDue(double now) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Time never runs backwards. With _now at 5, a job that schedules another without delay gets
    // due time 5 and sees it run in this same call; a delay of 0.5 waits for 5.5.
    if (now > _now) _now = now;
  }
  while (true) {
    std::optional<ServiceWorker::Job> job;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      ServiceWorker* first = nullptr;
      ServiceWorker::Key firstKey{};
      for (ServiceWorker* worker : _workers) {
        const auto key = worker->FirstKey();
        if (key && key->first <= _now && (first == nullptr || *key < firstKey)) {
          first = worker;
          firstKey = *key;
        }
      }
      if (first == nullptr) return;
      // Gives none if the worker was stopped since its key was read; the loop then looks again.
      job = first->TakeDue(firstKey);
    }
    // Run without the lock: the job may schedule more, or stop its own worker.
    if (job && *job) (*job)();
  }
}

std::optional<double> ServiceTimeline::NextDue() const {
  std::lock_guard<std::mutex> lock(_mutex);
  std::optional<double> next;
  for (ServiceWorker* worker : _workers) {
    if (const auto key = worker->FirstKey(); key && (!next || key->first < *next)) next = key->first;
  }
  return next;
}

// --- ServiceWorker -----------------------------------------------------------------------

ServiceWorker::ServiceWorker() : ServiceWorker(nullptr) {}

ServiceWorker::ServiceWorker(ServiceTimeline* timeline) : _timeline(timeline) {
  if (_timeline != nullptr) {
    _timeline->Attach(this);
  } else {
    _thread = std::thread([this] { Run(); });
  }
}

ServiceWorker::~ServiceWorker() { Stop(); }

double ServiceWorker::Now() const {
  if (_timeline != nullptr) return _timeline->Now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

void ServiceWorker::Schedule(double delaySeconds, Job job) {
  // The negated comparison also catches NaN, which would break the ordering of the keys.
  if (!(delaySeconds > 0.0) || !std::isfinite(delaySeconds)) delaySeconds = 0.0;
  // The timeline's lock is taken (and let go) before ours: RunDue takes them the other way.
  const double due = Now() + delaySeconds;
  // The timeline's counter is shared, so jobs of different workers due at the same moment run in
  // the order they were scheduled.
  const std::uint64_t sequence = _timeline != nullptr ? _timeline->NextSequence() : 0;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;
    _jobs.emplace(Key{due, _timeline != nullptr ? sequence : ++_sequence}, std::move(job));
  }
  _wake.notify_one();
}

void ServiceWorker::Stop() {
  bool wasStopping;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    wasStopping = _stopping;
    _stopping = true;
    _jobs.clear();
  }
  if (_timeline != nullptr) {
    // Called after our own lock is released, because Detach takes the timeline's and RunDue holds
    // that one while locking workers.
    if (!wasStopping) _timeline->Detach(this);
    return;
  }
  _wake.notify_one();
  // A job may stop its own worker, but a thread cannot join itself; a later Stop from another
  // thread, such as the destructor's, does the join.
  if (_thread.joinable() && !IsWorkerThread()) _thread.join();
}

std::optional<ServiceWorker::Key> ServiceWorker::FirstKey() const {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_jobs.empty()) return std::nullopt;
  return _jobs.begin()->first;
}

std::optional<ServiceWorker::Job> ServiceWorker::TakeDue(const Key& key) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _jobs.find(key);
  if (it == _jobs.end()) return std::nullopt;
  Job job = std::move(it->second);
  _jobs.erase(it);
  return job;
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
    const double due = first->first.first;
    const auto deadline =
        _start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(due));
    if (deadline > std::chrono::steady_clock::now()) {
      // Schedule may wake this early with a sooner job, so the loop chooses the first one again.
      _wake.wait_until(lock, deadline);
      continue;
    }
    Job job = std::move(first->second);
    _jobs.erase(first);
    // Released during the call because the job may use Schedule or Stop, which lock the same
    // mutex.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace engine
