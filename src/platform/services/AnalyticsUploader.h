#pragma once
// Sends the event log to the event store: batches of JSON lines, one HTTPS POST each, on a
// thread of its own.
//
// The capped local log ("analytics.jsonl" and its older half) is the queue. What has been sent
// is marked by a cursor in CURSOR_FILE_NAME: the first line of the log file it points into
// (as a hash, so it is found again after the log rotates) and the byte offset after the last
// acknowledged line. The cursor moves (atomically) only after the store answered a batch with a
// 2xx, and the older half is removed once all of it is acknowledged. So:
// - events are sent in the order they were logged, and nothing waits in memory only;
// - a kill (or a lost answer) between the store's acknowledgement and the cursor's move sends
//   that one batch again on the next attempt: at most one batch is duplicated, and its rows carry
//   the same "session" and "seq", so the store can tell them apart (docs/operating.md);
// - while the store cannot be reached the log keeps filling up to its cap (the analytics
//   service's rotation): past the cap the oldest unsent events are dropped, never the saves'
//   room.
//
// A batch goes when BATCH_EVENTS events are waiting, else every `intervalSeconds` while any are;
// after a failure the next attempt waits twice as long as the one before (up to
// `maxBackoffSeconds`). Each row gets the build and, only with the player's consent, the
// device id (SetDeviceId; empty: none). Stopping gives up a send in flight (quitting never waits
// for a slow store) and makes one last short attempt, unless the store was failing.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace engine {

struct AnalyticsUploadOptions {
  std::string url;
  std::string build;
  double intervalSeconds = 5.0;
  std::size_t batchEvents = 50;
  std::size_t maxBatchBytes = 64 * 1024;
  double timeoutSeconds = 10.0;
  double maxBackoffSeconds = 300.0;
  // The last attempt when stopping gives up after this long.
  double lastAttemptSeconds = 2.0;
};

struct AnalyticsUploadStats {
  std::uint64_t requests = 0;
  std::uint64_t failures = 0;
  std::uint64_t eventsSent = 0;
  std::uint64_t bytesSent = 0;
  std::uint64_t bytesReceived = 0;
};

class AnalyticsUploader final {
 public:
  static constexpr const char* CURSOR_FILE_NAME = "analytics.sent.json";

  AnalyticsUploader(LocalAnalyticsService& analytics, AnalyticsUploadOptions options);
  // Stops the thread after one last attempt.
  ~AnalyticsUploader();
  AnalyticsUploader(const AnalyticsUploader&) = delete;
  AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

  void Start();
  void SetDeviceId(std::string deviceId);
  AnalyticsUploadStats Stats() const;

  // One batch now, on the calling thread: the events acknowledged (0: none waiting), or nothing
  // when the store did not acknowledge.
  std::optional<std::size_t> SendBatch(double timeoutSeconds);

 private:
  struct Cursor {
    std::string head;  // the hash of the first line of the file it points into
    std::uint64_t offset = 0;
  };
  struct Batch {
    std::vector<std::string> lines;
    Cursor end;
    bool olderDone = false;  // the older half is wholly in this batch or before it
    std::string olderHead;   // the hash of the older half's first line when it was read
  };
  Batch ReadBatch();
  void Acknowledge(const Batch& batch);
  std::string Row(const std::string& line, const std::string& deviceId) const;
  void Run();

  LocalAnalyticsService& _analytics;
  AnalyticsUploadOptions _options;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;
  // Gives up the thread's send in flight when stopping; the last attempt is made afresh.
  std::atomic<bool> _cancel{false};
  std::size_t _waiting = 0;  // events logged since the last batch
  bool _lastFailed = false;
  std::string _deviceId;
  AnalyticsUploadStats _stats;
  Cursor _cursor;
  bool _cursorLoaded = false;
  bool _reportedLoss = false;
  std::thread _thread;
};

}  // namespace engine
