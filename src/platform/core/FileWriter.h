#pragma once
// The saves' writes, off the frame. The main thread makes each file's text and asks for it to be
// written; at the end of the frame the frame's requests are handed to one writer thread, which
// replaces the files (atomically and flushed, see AtomicWriteFile) one after the other in the
// order they were first asked for, always with the newest text of each. A file asked for many
// times before the writer gets to it is written once, with its last text; a file changed many
// times in one frame has its text handed over once.
//
// Reads of a file must see what was asked for, not what happens to be on disk yet: PendingText.
// Flush waits until everything asked for is on disk; the application flushes when it quits, and
// the destructor flushes too. A pause only hands over (the frame goes on); a focus loss waits a
// short while at most (FlushFor), as the platform may end the app right after it anyway.
//
// Other disk work that must stay off the frame (appending a log line, say) is queued with Do;
// it runs on the writer thread in the order asked for, before the files waiting then.
//
// Without threads (the browser build) the requests are written at the end of the frame on the
// main thread instead; the same mode can be chosen on the desktop (tests).
//
// Requests are made from the main thread only (Do from any). The current instance is Current<FileWriter>; code
// that finds none installed (tools, unit tests of one class) writes at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct FileWriterOptions {
  enum class Mode {
    Thread,      // one writer thread
    EndOfFrame,  // written on the main thread when the frame hands its requests over
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static constexpr Mode kDefaultMode = Mode::EndOfFrame;
#else
  static constexpr Mode kDefaultMode = Mode::Thread;
#endif
  Mode mode = kDefaultMode;
  // Replaces one file; AtomicWriteFile unless a test puts a slow or failing one here. It runs on
  // the writer thread and must log its own failures.
  std::function<bool(const std::filesystem::path&, std::string_view, std::string*)> replaceFile;
};

class FileWriter final {
 public:
  using MakeText = std::function<std::string()>;

  explicit FileWriter(FileWriterOptions options = {});
  // Writes everything still asked for, then stops the thread.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Asks for `path` to hold `text`. When `copyTo` is given, the same text is also put there once
  // the file itself is safely written (a spare copy, not flushed: see WriteFileInPlace).
  void Write(const std::filesystem::path& path, std::string text,
             std::optional<std::filesystem::path> copyTo = std::nullopt);
  // The same, with the text made when the frame's requests are handed over (on the main
  // thread): a big file changed many times in a frame has its text made once. The function must
  // stay callable until then (its owner calls Submit before it goes away).
  void WriteLater(const std::filesystem::path& path, MakeText makeText);
  // Makes the text of a WriteLater request for `path` now and queues it with the others.
  void Submit(const std::filesystem::path& path);

  // End of a frame: hands the frame's requests to the writer thread, or writes them now.
  void HandOver();
  // Hands over and waits until every file asked for is written (or has failed).
  void Flush();
  // The same, waiting at most `limit`; true when everything was written by then.
  bool FlushFor(std::chrono::milliseconds limit);
  // Runs `task` on the writer thread (at the next hand-over without one), in the order asked
  // for. Unlike the other requests it may be made from any thread.
  void Do(std::function<void()> task);

  // The newest text asked for `path` that may not be on disk yet; nothing when the disk is
  // up to date with every request.
  std::optional<std::string> PendingText(const std::filesystem::path& path);
  // Whether the last finished write of `path` failed (the failure was logged then).
  bool LastWriteFailed(const std::filesystem::path& path) const;
  // Whether the last write of any file failed: a check without the lock or a path, for callers
  // that ask every frame.
  bool AnyWriteFailed() const { return _failedCount.load(std::memory_order_acquire) != 0; }
  // True while a request is waiting or being written.
  bool Busy() const;
  // Files written so far (each finished replace counts one).
  std::uint64_t WritesDone() const;
  FileWriterOptions::Mode Mode() const { return _options.mode; }

 private:
  struct Job {
    std::string text;
    std::optional<std::filesystem::path> copyTo;
  };
  struct Request {
    std::optional<std::string> text;
    MakeText makeText;
    std::optional<std::filesystem::path> copyTo;
  };

  void Queue(const std::filesystem::path& path, Request& request);
  void Run();
  void WriteOne(const std::filesystem::path& path, const Job& job);
  void WriteQueuedHere();
  bool IdleLocked() const { return _order.empty() && !_inFlightPath && _tasks.empty() && !_taskRunning; }

  FileWriterOptions _options;
  // This frame's requests (main thread only), in the order first asked for.
  std::vector<std::filesystem::path> _frameOrder;
  std::map<std::filesystem::path, Request> _frame;

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::filesystem::path> _order;
  std::deque<std::function<void()>> _tasks;
  bool _taskRunning = false;
  std::map<std::filesystem::path, Job> _queued;
  std::optional<std::filesystem::path> _inFlightPath;
  std::optional<std::string> _inFlightText;
  std::set<std::filesystem::path> _failed;
  std::atomic<std::size_t> _failedCount{0};     // _failed.size(), readable without the lock
  std::set<std::filesystem::path> _copyFailed;  // spare copies whose failure was reported
  std::uint64_t _writesDone = 0;
  bool _stop = false;
  std::thread _thread;
};

}  // namespace engine
