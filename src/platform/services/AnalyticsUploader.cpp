#include "platform/services/AnalyticsUploader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/services/HttpClient.h"

#ifdef MERGE_NETWORK
#include <zlib.h>
#endif

namespace engine {

namespace {

// The hash of a file's first whole line, or nothing when it has none yet.
std::optional<std::string> HeadOf(const std::string& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < end; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 0x100000001b3ull;
  char hex[17];
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(hash));
  return std::string(hex);
}

// "2026-06-01T12:00:00.25Z" -> "2026-06-01 12:00:00" (the event times are UTC).
std::string StoreTime(const std::string& iso) {
  if (iso.size() < 19 || iso[10] != 'T') return "1970-01-01 00:00:00";
  std::string text = iso.substr(0, 19);
  text[10] = ' ';
  return text;
}

// The batch gzip-compressed (JSON rows shrink to about a sixth), or nothing when it cannot be.
std::optional<std::string> Gzip(const std::string& text) {
#ifdef MERGE_NETWORK
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
#else
  (void)text;
  return std::nullopt;
#endif
}

// A member of a line as text, or `fallback` when it is missing or not a text (a damaged line
// must not stop the uploader).
std::string TextMember(const nlohmann::ordered_json& line, const char* name, const std::string& fallback = {}) {
  const auto it = line.find(name);
  return it != line.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

AnalyticsUploader::AnalyticsUploader(LocalAnalyticsService& analytics, AnalyticsUploadOptions options)
    : _analytics(analytics), _options(std::move(options)) {}

AnalyticsUploader::~AnalyticsUploader() {
  _current.reset();
  _analytics.SetOnAppend({});
  bool lastFailed = false;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _cancel = true;
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
  _cancel = false;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    lastFailed = _lastFailed;
  }
  // Driven by the host, nothing can wait here for an answer: the page's beacon took the last
  // events, or the next launch sends them.
  if (_options.hostDriven) lastFailed = true;
  // The session's last events may still be queued on the file writer (the log's lines are
  // appended there, behind the quitting saves): written first, or the last attempt reads a log
  // without them and a short session sends nothing at all before the next launch.
  if (!lastFailed) {
    if (FileWriter* writer = Current<FileWriter>::TryGet()) writer->Flush();
  }
  // One last short attempt, so a session's last events do not wait for the next launch; not
  // while the store is failing (the next launch sends them).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(_options.lastAttemptSeconds);
  while (!lastFailed) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0.05) break;
    const std::optional<std::size_t> sent = SendBatch(std::min(left, _options.timeoutSeconds));
    if (!sent || *sent == 0) break;
  }
  const AnalyticsUploadStats stats = Stats();
  Log::InfoF("analytics: {} events sent in {} requests ({} failed); {} bytes sent, {} bytes received", stats.eventsSent,
             stats.requests, stats.failures, stats.bytesSent, stats.bytesReceived);
}

void AnalyticsUploader::Start() {
  _analytics.SetOnAppend([this] {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      ++_waiting;
    }
    _wake.notify_one();
  });
  if (_options.hostDriven) {
    if (_current == nullptr) _current = std::make_unique<CurrentBinding<AnalyticsUploader>>(*this);
  } else if (!_thread.joinable()) {
    _thread = std::thread([this] { Run(); });
  }
}

void AnalyticsUploader::SetDeviceId(std::string deviceId) {
  std::lock_guard<std::mutex> lock(_mutex);
  _deviceId = std::move(deviceId);
}

AnalyticsUploadStats AnalyticsUploader::Stats() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _stats;
}

void AnalyticsUploader::Run() {
  double delay = _options.intervalSeconds;
  int failures = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _wake.wait_for(lock, std::chrono::duration<double>(delay),
                     [&] { return _stopping || (failures == 0 && _waiting >= _options.batchEvents); });
      if (_stopping) return;
      _waiting = 0;
    }
    const std::optional<std::size_t> sent = SendBatch(_options.timeoutSeconds);
    if (!sent) {
      ++failures;
      delay = std::min(_options.maxBackoffSeconds, _options.intervalSeconds * std::pow(2.0, failures));
    } else {
      failures = 0;
      // A full batch leaves more behind it: the next one goes at once.
      delay = *sent >= _options.batchEvents ? 0.0 : _options.intervalSeconds;
    }
  }
}

AnalyticsUploader::Batch AnalyticsUploader::ReadBatch(std::size_t maxBytes) {
  return _analytics.WithLogLocked([this, maxBytes] {
    Batch batch;
    if (!_cursorLoaded) {
      _cursorLoaded = true;
      if (const auto text = ReadFile(_analytics.Directory() / CURSOR_FILE_NAME)) {
        const nlohmann::json cursor = nlohmann::json::parse(*text, nullptr, false);
        if (cursor.is_object() && cursor.value("head", nlohmann::json()).is_string() &&
            cursor.value("offset", nlohmann::json()).is_number_unsigned()) {
          _cursor.head = cursor["head"].get<std::string>();
          _cursor.offset = cursor["offset"].get<std::uint64_t>();
        } else {
          Log::Error("analytics: the send cursor is damaged; the whole log is sent again");
        }
      }
    }
    const std::string olderText = ReadFile(_analytics.OlderFilePath()).value_or(std::string());
    const std::string currentText = ReadFile(_analytics.FilePath()).value_or(std::string());
    const std::optional<std::string> olderHead = HeadOf(olderText);
    const std::optional<std::string> currentHead = HeadOf(currentText);
    batch.olderHead = olderHead.value_or(std::string());

    bool inOlder = false;
    std::uint64_t offset = 0;
    if (!_cursor.head.empty() && olderHead && *olderHead == _cursor.head) {
      inOlder = true;
      offset = _cursor.offset;
    } else if (!_cursor.head.empty() && currentHead && *currentHead == _cursor.head) {
      offset = _cursor.offset;
      batch.olderDone = olderHead.has_value();  // sent before the cursor moved on
    } else {
      if (!_cursor.head.empty() && !_reportedLoss && (olderHead || currentHead)) {
        _reportedLoss = true;
        Log::Warning("analytics: events not yet sent were dropped at the log's size cap");
      }
      inOlder = olderHead.has_value();
    }

    std::size_t bytes = 0;
    auto take = [&](const std::string& text, std::uint64_t from) -> std::uint64_t {
      std::uint64_t at = std::min<std::uint64_t>(from, text.size());
      while (batch.lines.size() < _options.batchEvents) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written is left for later
        const std::size_t length = end - at;
        if (!batch.lines.empty() && bytes + length > maxBytes) break;
        batch.lines.push_back(text.substr(at, length));
        bytes += length + 1;
        at = end + 1;
      }
      return at;
    };
    if (inOlder) {
      const std::uint64_t at = take(olderText, offset);
      if (at < olderText.size() && olderText.find('\n', at) != std::string::npos) {
        batch.end = {*olderHead, at};
        return batch;
      }
      batch.olderDone = true;
      offset = 0;
    }
    if (currentHead) {
      batch.end = {*currentHead, take(currentText, offset)};
    } else {
      batch.end = {};
    }
    return batch;
  });
}

void AnalyticsUploader::Acknowledge(const Batch& batch) {
  _analytics.WithLogLocked([this, &batch] {
    // First the cursor, then the sent older half: a kill between them leaves a half that the
    // cursor has already passed, which the next read recognises and removes.
    nlohmann::json cursor = nlohmann::json::object();
    cursor["head"] = batch.end.head;
    cursor["offset"] = batch.end.offset;
    std::string why;
    if (!AtomicWriteFile(_analytics.Directory() / CURSOR_FILE_NAME, cursor.dump(), &why)) {
      Log::ErrorF("analytics: the send cursor could not be written ({}); the batch may be sent again", why);
    }
    _cursor = batch.end;
    if (batch.olderDone && !batch.olderHead.empty()) {
      // Only the half that was read: the log may have rotated during the send.
      const std::optional<std::string> head = HeadOf(ReadFile(_analytics.OlderFilePath()).value_or(std::string()));
      if (head && *head == batch.olderHead) RemoveFile(_analytics.OlderFilePath());
    }
    return 0;
  });
}

std::string AnalyticsUploader::Row(const std::string& line, const std::string& deviceId) const {
  // In the line's own order, so the parameters keep theirs.
  const nlohmann::ordered_json event = nlohmann::ordered_json::parse(line, nullptr, false);
  if (event.is_discarded() || !event.is_object() || !event.value("name", nlohmann::ordered_json()).is_string()) {
    return std::string();
  }
  nlohmann::ordered_json row;
  row["event_time"] = StoreTime(TextMember(event, "time"));
  row["name"] = event["name"].get<std::string>();
  nlohmann::ordered_json keys = nlohmann::ordered_json::array(), values = nlohmann::ordered_json::array();
  if (const auto it = event.find("parameters"); it != event.end() && it->is_object()) {
    for (const auto& parameter : it->items()) {
      keys.push_back(parameter.key());
      values.push_back(parameter.value().is_string() ? parameter.value().get<std::string>() : parameter.value().dump());
    }
  }
  row["param_keys"] = std::move(keys);
  row["param_values"] = std::move(values);
  row["session"] = TextMember(event, "session");
  const auto seq = event.find("seq");
  row["seq"] = seq != event.end() && seq->is_number_unsigned() ? seq->get<std::uint64_t>() : std::uint64_t{0};
  row["level"] = TextMember(event, "level");
  row["build"] = _options.build;
  row["device_id"] = deviceId;
  return row.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<HttpRequest> AnalyticsUploader::BatchRequest(const Batch& batch, double timeoutSeconds, bool compress,
                                                           std::optional<std::size_t>& done) {
  done = std::nullopt;
  if (batch.lines.empty()) {
    if (batch.olderDone || batch.end.head != _cursor.head) Acknowledge(batch);
    done = std::size_t{0};
    return std::nullopt;
  }
  std::string deviceId;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    deviceId = _deviceId;
  }
  std::string body;
  for (const auto& line : batch.lines) {
    const std::string row = Row(line, deviceId);
    if (row.empty()) continue;  // a damaged line: nothing of it can be sent
    body += row;
    body += '\n';
  }
  if (body.empty()) {
    Acknowledge(batch);
    done = batch.lines.size();
    return std::nullopt;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = _options.url;
  request.timeoutSeconds = timeoutSeconds;
  request.maxResponseBytes = 4096;
  request.cancel = &_cancel;
  std::optional<std::string> packed = compress ? Gzip(body) : std::nullopt;
  if (packed) {
    request.headers.push_back("Content-Type: application/x-ndjson");
    request.body = std::move(*packed);
    request.headers.push_back("Content-Encoding: gzip");
  } else if (compress) {
    request.headers.push_back("Content-Type: application/x-ndjson");
    request.body = std::move(body);
  } else {
    // The page's fetch: a plain text body and no header of our own, so a store on another
    // origin takes it without a preflight request (it must still allow the page's origin).
    request.headers.push_back("Content-Type: text/plain");
    request.body = std::move(body);
  }
  return request;
}

std::optional<std::size_t> AnalyticsUploader::Finish(const Batch& batch, const HttpResponse& response) {
  // Given up because the uploader stops: not the store's failure (the last attempt follows).
  const bool cancelled = !response.Ok() && _cancel.load();
  {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_stats.requests;
    _stats.bytesSent += response.bytesSent;
    _stats.bytesReceived += response.bytesReceived;
    if (!response.Ok()) ++_stats.failures;
    if (!cancelled) _lastFailed = !response.Ok();
  }
  if (cancelled) return std::nullopt;
  if (!response.Ok()) {
    Log::WarningF("analytics: the event store did not take a batch of {} events ({}); it is sent again later",
                  batch.lines.size(),
                  response.status == 0 ? response.error : "status " + std::to_string(response.status));
    return std::nullopt;
  }
  Acknowledge(batch);
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stats.eventsSent += batch.lines.size();
  }
  return batch.lines.size();
}

std::optional<std::size_t> AnalyticsUploader::SendBatch(double timeoutSeconds) {
  const Batch batch = ReadBatch(_options.maxBatchBytes);
  std::optional<std::size_t> done;
  const std::optional<HttpRequest> request = BatchRequest(batch, timeoutSeconds, true, done);
  if (!request) return done;
  return Finish(batch, HttpSend(*request));
}

void AnalyticsUploader::Pump(double nowSeconds) {
  if (!_options.hostDriven || _inFlight) return;
  std::size_t waiting = 0;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    waiting = _waiting;
  }
  if (_nextAttempt < 0.0) _nextAttempt = nowSeconds + _options.intervalSeconds;
  const bool fullBatch = _failures == 0 && waiting >= _options.batchEvents;
  if (nowSeconds < _nextAttempt && !fullBatch) return;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _waiting = 0;
  }
  const Batch batch = ReadBatch(_options.maxBatchBytes);
  std::optional<std::size_t> done;
  const std::optional<HttpRequest> request = BatchRequest(batch, _options.timeoutSeconds, false, done);
  if (!request) {
    _nextAttempt = nowSeconds + _options.intervalSeconds;
    return;
  }
  _inFlight = true;
  std::weak_ptr<int> alive = _alive;
  HttpSendAsync(*request, [this, alive, batch, nowSeconds](const HttpResponse& response) {
    if (alive.expired()) return;
    _inFlight = false;
    const std::optional<std::size_t> sent = Finish(batch, response);
    // Timed from when the batch went: the answer's own moment is the host's to know.
    if (!sent) {
      ++_failures;
      _nextAttempt =
          nowSeconds + std::min(_options.maxBackoffSeconds, _options.intervalSeconds * std::pow(2.0, _failures));
    } else {
      _failures = 0;
      // A full batch leaves more behind it: the next one goes at the next pump.
      _nextAttempt = *sent >= _options.batchEvents ? nowSeconds : nowSeconds + _options.intervalSeconds;
    }
  });
}

bool AnalyticsUploader::SendBeacon() {
  const Batch batch = ReadBatch(_options.maxBeaconBytes);
  std::optional<std::size_t> done;
  const std::optional<HttpRequest> request = BatchRequest(batch, _options.timeoutSeconds, false, done);
  if (!request) return false;
  const bool taken = HttpSendBeacon(request->url, request->body);
  {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_stats.requests;
    _stats.bytesSent += request->body.size();
  }
  // Not acknowledged: whether it arrives is never known here (see the header).
  Log::InfoF("analytics: {} events {} the page's beacon as it goes away; the next launch sends them again",
             batch.lines.size(), taken ? "handed to" : "could not be handed to");
  return taken;
}

}  // namespace engine
