/*
 * Moves file requests through two stages. Write and WriteLater collect them in _frame, which
 * belongs to the main thread and has no lock; HandOver or Submit then passes them through Queue
 * into _queued and _order, which _mutex guards. Run on the writer thread, or WriteQueuedHere on
 * the calling one, takes them out and calls WriteOne. The lock is released while a task or a file
 * write runs, so new requests can be queued meanwhile.
 */
#include "platform/core/FileWriter.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace engine {

FileWriter::FileWriter(FileWriterOptions options) : _options(std::move(options)) {
  if (!_options.replaceFile) {
    _options.replaceFile = [](const std::filesystem::path& path, std::string_view text, std::string* error) {
      return AtomicWriteFile(path, text, error);
    };
  }
  // Started last, since the thread reads _options.replaceFile without a lock.
  if (_options.mode == FileWriterOptions::Mode::Thread) _thread = std::thread([this] { Run(); });
}

FileWriter::~FileWriter() {
  // Run sees only what was handed over, so the frame's requests must be flushed before the thread
  // is told to stop.
  Flush();
  if (_thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      // Set under the lock, so the writer cannot miss it between testing its condition and going
      // to sleep.
      _stop = true;
    }
    _wake.notify_all();
    _thread.join();
  }
}

// A repeated request keeps its first place: asking for A, B, then A again leaves the order A, B,
// with A's newer text.
void FileWriter::Write(const std::filesystem::path& path, std::string text,
                       std::optional<std::filesystem::path> copyTo) {
  auto [it, added] = _frame.try_emplace(path);
  if (added) _frameOrder.push_back(path);
  it->second.text = std::move(text);
  it->second.makeText = nullptr;
  it->second.copyTo = std::move(copyTo);
}

void FileWriter::WriteLater(const std::filesystem::path& path, MakeText makeText) {
  auto [it, added] = _frame.try_emplace(path);
  if (added) _frameOrder.push_back(path);
  // Queue prefers a ready text over makeText, so one left by an earlier Write would win over this
  // newer request.
  it->second.text.reset();
  it->second.makeText = std::move(makeText);
  it->second.copyTo.reset();
}

void FileWriter::Submit(const std::filesystem::path& path) {
  auto it = _frame.find(path);
  if (it == _frame.end()) return;
  Request request = std::move(it->second);
  _frame.erase(it);
  std::erase(_frameOrder, path);
  // The text is made inside this call, which is why the owner of makeText may go away after Submit
  // returns.
  Queue(path, request);
  if (_options.mode == FileWriterOptions::Mode::EndOfFrame) {
    WriteQueuedHere();
  } else {
    _wake.notify_one();
  }
}

void FileWriter::Queue(const std::filesystem::path& path, Request& request) {
  Job job;
  // Made before the lock is taken, so a slow makeText does not hold up the writer and may itself
  // call methods that lock.
  job.text = request.text ? std::move(*request.text) : request.makeText ? request.makeText() : std::string();
  job.copyTo = std::move(request.copyTo);
  std::lock_guard<std::mutex> lock(_mutex);
  auto [it, added] = _queued.try_emplace(path);
  // A file still waiting keeps its place in the order and takes the newer text.
  if (added) _order.push_back(path);
  it->second = std::move(job);
}

void FileWriter::Do(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _tasks.push_back(std::move(task));
  }
  // Without a thread nobody is waiting; the task stays queued until the next HandOver or Submit
  // that writes.
  if (_options.mode == FileWriterOptions::Mode::Thread) _wake.notify_one();
}

void FileWriter::HandOver() {
  if (_options.mode == FileWriterOptions::Mode::EndOfFrame) {
    std::unique_lock<std::mutex> lock(_mutex);
    const bool tasks = !_tasks.empty();
    lock.unlock();
    // Covers a frame with tasks but no files. With files, the call further down runs the tasks
    // first anyway. The lock is released before this because WriteQueuedHere takes it again.
    if (tasks && _frameOrder.empty()) WriteQueuedHere();
  }
  if (_frameOrder.empty()) return;
  // The requests are moved out before any text is made, so a makeText that asks for another file
  // adds to the next hand-over instead of changing the containers being walked here.
  std::vector<std::filesystem::path> order = std::move(_frameOrder);
  std::map<std::filesystem::path, Request> frame = std::move(_frame);
  _frameOrder.clear();
  _frame.clear();
  for (const std::filesystem::path& path : order) Queue(path, frame[path]);
  if (_options.mode == FileWriterOptions::Mode::EndOfFrame) {
    WriteQueuedHere();
  } else {
    _wake.notify_one();
  }
}

void FileWriter::Flush() {
  HandOver();
  if (_options.mode != FileWriterOptions::Mode::Thread) return;
  std::unique_lock<std::mutex> lock(_mutex);
  // Idle includes a running task and the file in flight, not just empty queues. A task must
  // therefore not call this on the writer thread: it would wait for its own end.
  _idle.wait(lock, [this] { return IdleLocked(); });
}

// The limit bounds only the wait, not the making of texts in HandOver. True means nothing is left
// to do, even if a write failed; LastWriteFailed tells that.
bool FileWriter::FlushFor(std::chrono::milliseconds limit) {
  HandOver();
  if (_options.mode != FileWriterOptions::Mode::Thread) return true;
  std::unique_lock<std::mutex> lock(_mutex);
  return _idle.wait_for(lock, limit, [this] { return IdleLocked(); });
}

// Searches from newest to oldest: this frame, the queue, then the file being written. A WriteLater
// text made here is kept and later written as it is, so a change after this call needs a new
// request.
std::optional<std::string> FileWriter::PendingText(const std::filesystem::path& path) {
  if (auto it = _frame.find(path); it != _frame.end()) {
    Request& request = it->second;
    if (!request.text) {
      request.text = request.makeText ? request.makeText() : std::string();
      request.makeText = nullptr;
    }
    return request.text;
  }
  std::lock_guard<std::mutex> lock(_mutex);
  if (auto it = _queued.find(path); it != _queued.end()) return it->second.text;
  if (_inFlightPath && *_inFlightPath == path) return _inFlightText;
  return std::nullopt;
}

bool FileWriter::LastWriteFailed(const std::filesystem::path& path) const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _failed.count(path) != 0;
}

bool FileWriter::Busy() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return !_frameOrder.empty() || !IdleLocked();
}

std::uint64_t FileWriter::WritesDone() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _writesDone;
}

void FileWriter::Run() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (true) {
    _wake.wait(lock, [this] { return _stop || !_order.empty() || !_tasks.empty(); });
    // Tasks go one at a time before the next file, and the conditions are tested afresh after each
    // one. Stopping ends the loop only once both queues are empty.
    if (!_tasks.empty()) {
      std::function<void()> task = std::move(_tasks.front());
      _tasks.pop_front();
      // The task has already left the queue, so without this flag a Flush would take the writer
      // for idle while it runs.
      _taskRunning = true;
      lock.unlock();
      task();
      lock.lock();
      _taskRunning = false;
      if (IdleLocked()) _idle.notify_all();
      continue;
    }
    if (_order.empty()) return;  // stopping, and nothing left
    const std::filesystem::path path = std::move(_order.front());
    _order.pop_front();
    // _order and _queued hold the same paths, each once, so the lookup succeeds. A request
    // arriving during the write becomes a new entry and is written again afterwards.
    auto it = _queued.find(path);
    Job job = std::move(it->second);
    _queued.erase(it);
    // Recorded before the lock is released, so PendingText finds the text at every moment between
    // the queue and the disk.
    _inFlightPath = path;
    _inFlightText = job.text;
    lock.unlock();
    WriteOne(path, job);
    lock.lock();
    _inFlightPath.reset();
    _inFlightText.reset();
    if (IdleLocked()) _idle.notify_all();
  }
}

// Drains tasks, then files, on the calling thread. A task queued while the files are being written
// waits for the next call.
void FileWriter::WriteQueuedHere() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (!_tasks.empty()) {
    std::function<void()> task = std::move(_tasks.front());
    _tasks.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
  while (!_order.empty()) {
    const std::filesystem::path path = std::move(_order.front());
    _order.pop_front();
    auto it = _queued.find(path);
    Job job = std::move(it->second);
    _queued.erase(it);
    lock.unlock();
    WriteOne(path, job);
    lock.lock();
  }
}

// Runs without the lock, then records the outcome under it.
void FileWriter::WriteOne(const std::filesystem::path& path, const Job& job) {
  const bool ok = _options.replaceFile(path, job.text, nullptr);
  std::optional<std::string> copyError;
  // The spare copy is touched only after the file itself succeeded, and its failure does not mark
  // the file as failed.
  if (ok && job.copyTo) {
    std::string error;
    if (!WriteFileInPlace(*job.copyTo, job.text, &error)) copyError = std::move(error);
  }
  std::lock_guard<std::mutex> lock(_mutex);
  ++_writesDone;
  if (ok) {
    _failed.erase(path);
  } else {
    _failed.insert(path);
  }
  // Stored while the lock is still held, so the count follows the set's changes in order.
  _failedCount.store(_failed.size(), std::memory_order_release);
  if (ok && job.copyTo) {
    // Once, not at every change: the file itself is safe, only its spare copy is stale.
    if (!copyError) {
      // A copy that succeeds is forgotten here, so a later failure is reported once more.
      _copyFailed.erase(*job.copyTo);
    } else if (_copyFailed.insert(*job.copyTo).second) {
      Log::Error(*copyError);
    }
  }
}

}  // namespace engine
