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
//
// In the browser (no threads) the page drives it instead: Pump, from a timer, sends a batch
// through the page's fetch when one is due (the same rules: a batch at BATCH_EVENTS or every
// interval, the back-off, the cursor moved only after a 2xx), and SendBeacon, as the page goes
// away, hands the waiting events to navigator.sendBeacon. The page never learns whether a beacon
// arrived, so it does not move the cursor: those events go again with the next launch's first
// batch (at least once; the store tells the copies apart by "session" and "seq").
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Current.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/HttpClient.h"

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
  // No thread of its own: the host calls Pump and sends through HttpSendAsync (the browser).
  bool hostDriven = false;
  // A beacon's body stays under the browser's allowance for beacons in flight (64 KiB).
  std::size_t maxBeaconBytes = 60 * 1024;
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

  // Starts the thread; driven by the host, installs this uploader as Current<AnalyticsUploader>
  // for the host's timer and its page-hide handler instead.
  void Start();
  void SetDeviceId(std::string deviceId);
  AnalyticsUploadStats Stats() const;

  // One batch now, on the calling thread: the events acknowledged (0: none waiting), or nothing
  // when the store did not acknowledge.
  std::optional<std::size_t> SendBatch(double timeoutSeconds);

  // The host's loop (hostDriven): sends a batch when one is due at `nowSeconds` (any steady
  // clock) and none is in flight. The answer comes back later, on the main thread.
  void Pump(double nowSeconds);
  // The page goes away: the waiting events (one beacon's worth) to the host's beacon; the cursor
  // stays. True when the host took a beacon.
  bool SendBeacon();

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
  Batch ReadBatch(std::size_t maxBytes);
  // The request of a batch, or nothing when it has nothing to send (then `done` holds the
  // events passed by: none waiting, or damaged lines only).
  std::optional<HttpRequest> BatchRequest(const Batch& batch, double timeoutSeconds, bool compress,
                                          std::optional<std::size_t>& done);
  std::optional<std::size_t> Finish(const Batch& batch, const HttpResponse& response);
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
  // hostDriven: a send in flight, when the next one may go, the failures in a row, and a token
  // the answers check (the uploader may be gone when one comes).
  bool _inFlight = false;
  double _nextAttempt = -1.0;
  int _failures = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  std::unique_ptr<CurrentBinding<AnalyticsUploader>> _current;
  std::thread _thread;
};

}  // namespace engine
