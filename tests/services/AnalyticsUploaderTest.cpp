// The event log as the uploader's queue, when the log rotates while the store is away: the
// events still in the log arrive in order, each once, and the sent older half goes. (The game
// against a real store is tests/live; this one needs a log small enough to rotate.)
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Current.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/HttpClient.h"
#include "support/TempFolder.h"

namespace {

std::string Gunzip(const std::string& packed) {
  z_stream stream{};
  inflateInit2(&stream, 15 + 16);
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// A store on the loopback address that answers every POST with `status` and keeps the rows of
// those it answered with a 2xx.
class TinyStore {
 public:
  TinyStore() {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    ::listen(_socket, 8);
    _thread = std::thread([this] { Serve(); });
  }
  ~TinyStore() {
    _stopping = true;
    ::shutdown(_socket, SHUT_RDWR);
    ::close(_socket);
    _thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/?query=INSERT"; }
  std::atomic<int> status{200};
  std::vector<nlohmann::json> Rows() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _rows;
  }

 private:
  void Serve() {
    while (!_stopping) {
      const int client = ::accept(_socket, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[65536];
      for (;;) {  // one request per connection is enough: the answer closes it
        const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = request.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        const std::size_t at = request.find("Content-Length: ");
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
        if (request.size() >= end + 4 + length) {
          const int answer = status;
          if (answer / 100 == 2) {
            std::lock_guard<std::mutex> lock(_mutex);
            const std::string rows = Gunzip(request.substr(end + 4, length));
            std::size_t from = 0;
            for (std::size_t line = rows.find('\n'); line != std::string::npos; line = rows.find('\n', from)) {
              _rows.push_back(nlohmann::json::parse(rows.substr(from, line - from)));
              from = line + 1;
            }
          }
          const std::string reply =
              "HTTP/1.1 " + std::to_string(answer) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
          break;
        }
      }
      ::close(client);
    }
  }

  int _socket = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::mutex _mutex;
  std::vector<nlohmann::json> _rows;
  std::thread _thread;
};

std::vector<std::uint64_t> SeqsInLog(const std::filesystem::path& folder) {
  std::vector<std::uint64_t> seqs;
  for (const char* name : {"analytics.jsonl.1", "analytics.jsonl"}) {
    const auto text = engine::ReadFile(folder / name);
    if (!text) continue;
    std::size_t from = 0;
    for (std::size_t line = text->find('\n'); line != std::string::npos; line = text->find('\n', from)) {
      seqs.push_back(nlohmann::json::parse(text->substr(from, line - from))["seq"].get<std::uint64_t>());
      from = line + 1;
    }
  }
  return seqs;
}

TEST(AnalyticsUploader, WhileTheStoreIsAwayTheLogRotatesAndWhatIsLeftArrivesInOrderOnce) {
  testsupport::TempFolder folder;
  engine::LocalAnalyticsService analytics(folder.Path(), [] { return std::string("2026-06-01T12:00:00Z"); });
  analytics.SetCollectionEnabled(true);
  analytics.SetLimits(700, 0);  // about five events a file
  TinyStore store;
  engine::AnalyticsUploadOptions options;
  options.url = store.Url();
  options.batchEvents = 4;
  engine::AnalyticsUploader uploader(analytics, options);  // not started: the test sends

  auto log = [&analytics](int from, int to) {
    for (int i = from; i < to; ++i) analytics.LogEvent("round_start", {{"number", std::to_string(i)}});
  };
  auto drain = [&uploader] {
    for (int i = 0; i < 50; ++i) {
      const auto sent = uploader.SendBatch(2.0);
      if (!sent) return false;
      if (*sent == 0) return true;
    }
    return false;
  };
  auto sentSeqs = [&store] {
    std::vector<std::uint64_t> seqs;
    for (const auto& row : store.Rows()) seqs.push_back(row["seq"].get<std::uint64_t>());
    return seqs;
  };
  const std::filesystem::path older = folder.Path() / "analytics.jsonl.1";

  // The file the cursor points into becomes the older half: the rest of it, then the new one.
  log(0, 3);
  ASSERT_EQ(uploader.SendBatch(2.0), std::optional<std::size_t>(3));
  log(3, 7);
  ASSERT_TRUE(engine::FileExists(older));
  ASSERT_EQ(SeqsInLog(folder.Path()).front(), 0u);
  ASSERT_TRUE(drain());
  EXPECT_EQ(sentSeqs(), (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(engine::FileExists(older)) << "the sent older half is removed";

  // Away for long: past the cap the oldest unsent go, the rest arrive in order, once.
  store.status = 503;
  log(7, 30);
  EXPECT_EQ(uploader.SendBatch(2.0), std::nullopt);
  const std::vector<std::uint64_t> waiting = SeqsInLog(folder.Path());
  ASSERT_GT(waiting.front(), 7u) << "the log did not reach its cap";
  store.status = 200;
  ASSERT_TRUE(drain());
  std::vector<std::uint64_t> expected = {0, 1, 2, 3, 4, 5, 6};
  expected.insert(expected.end(), waiting.begin(), waiting.end());
  EXPECT_EQ(sentSeqs(), expected);
  EXPECT_EQ(expected.back(), 29u);

  // The next launch starts where this one stopped.
  log(30, 32);
  engine::AnalyticsUploader next(analytics, options);
  EXPECT_EQ(next.SendBatch(2.0), std::optional<std::size_t>(2));
  EXPECT_EQ(store.Rows().size(), expected.size() + 2);
}

TEST(AnalyticsUploader, DamagedLinesDoNotStopTheQueue) {
  testsupport::TempFolder folder;
  engine::LocalAnalyticsService analytics(folder.Path());
  ASSERT_TRUE(
      engine::AtomicWriteFile(folder.Path() / "analytics.jsonl",
                              "{\"name\":\"first\",\"parameters\":{},\"time\":\"2026-06-01T12:00:00Z\",\"seq\":0}\n"
                              "not a line of JSON\n"
                              "{\"name\":5}\n"
                              "{\"name\":\"odd\",\"parameters\":{\"n\":3},\"time\":7,\"seq\":\"x\",\"session\":[]}\n"
                              "{\"name\":\"last\",\"parameters\":{},\"time\":\"2026-06-01T12:00:01Z\",\"seq\":4}\n"));
  TinyStore store;
  engine::AnalyticsUploadOptions options;
  options.url = store.Url();
  engine::AnalyticsUploader uploader(analytics, options);
  EXPECT_EQ(uploader.SendBatch(2.0), std::optional<std::size_t>(5));  // all taken off the queue
  const auto rows = store.Rows();
  ASSERT_EQ(rows.size(), 3u);  // what cannot be read at all is not sent
  EXPECT_EQ(rows[0]["name"], "first");
  EXPECT_EQ(rows[1]["name"], "odd");
  EXPECT_EQ(rows[1]["param_values"], nlohmann::json::array({"3"}));
  EXPECT_EQ(rows[1]["session"], "");
  EXPECT_EQ(rows[2]["event_time"], "2026-06-01 12:00:01");
  EXPECT_EQ(uploader.SendBatch(2.0), std::optional<std::size_t>(0));
}

// Quitting right after the last events were logged: their lines are still queued on the file
// writer, and the last attempt must send them, not a log that does not have them yet (a short
// session would send nothing before the next launch). The writer here writes only when asked
// to (its end-of-frame mode), so the lines are certainly still waiting when the uploader stops.
TEST(AnalyticsUploader, TheLastAttemptSendsTheEventsStillQueuedOnTheWriter) {
  testsupport::TempFolder folder;
  engine::FileWriterOptions writerOptions;
  writerOptions.mode = engine::FileWriterOptions::Mode::EndOfFrame;
  engine::FileWriter writer(writerOptions);
  engine::CurrentBinding<engine::FileWriter> bound(writer);
  engine::LocalAnalyticsService analytics(folder.Path(), [] { return std::string("2026-06-01T12:00:00Z"); });
  analytics.SetCollectionEnabled(true);
  TinyStore store;
  engine::AnalyticsUploadOptions options;
  options.url = store.Url();
  {
    engine::AnalyticsUploader uploader(analytics, options);
    uploader.Start();
    for (int i = 0; i < 3; ++i) analytics.LogEvent("round_start", {{"number", std::to_string(i)}});
    ASSERT_TRUE(SeqsInLog(folder.Path()).empty()) << "the lines are meant to be still queued";
  }
  std::vector<std::uint64_t> sent;
  for (const auto& row : store.Rows()) sent.push_back(row["seq"].get<std::uint64_t>());
  EXPECT_EQ(sent, (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_TRUE(engine::FileExists(folder.Path() / "analytics.sent.json")) << "and the cursor moved";
}

// The browser's uploader, driven by the page: its batches go through the page's fetch (here a
// fake that keeps the requests until the test answers), the queue moves only with a 2xx, a
// failure waits out the back-off, and a beacon as the page goes away leaves the queue as it was,
// so the next batch sends those events again.
TEST(AnalyticsUploader, ThePagesUploaderMovesTheQueueOnlyWithA2xxAndNotWithABeacon) {
  testsupport::TempFolder folder;
  engine::LocalAnalyticsService analytics(folder.Path(), [] { return std::string("2026-06-01T12:00:00Z"); });
  analytics.SetCollectionEnabled(true);
  struct Asked {
    engine::HttpRequest request;
    engine::HttpCallback done;
  };
  std::vector<Asked> asked;
  std::vector<std::string> beacons;
  engine::SetAsyncHttpTransport([&asked](const engine::HttpRequest& request, engine::HttpCallback done) {
    asked.push_back({request, std::move(done)});
  });
  engine::SetBeaconTransport([&beacons](const std::string&, const std::string& body) {
    beacons.push_back(body);
    return true;
  });
  auto seqsOf = [](const std::string& body) {
    std::vector<std::uint64_t> seqs;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);)
      seqs.push_back(nlohmann::json::parse(line)["seq"].get<std::uint64_t>());
    return seqs;
  };
  auto answer = [&asked](long status) {
    ASSERT_FALSE(asked.empty());
    engine::HttpResponse response;
    response.status = status;
    Asked last = std::move(asked.back());
    asked.pop_back();
    last.done(response);
  };
  {
    engine::AnalyticsUploadOptions options;
    options.url = "http://127.0.0.1:9/?query=INSERT";
    options.hostDriven = true;
    engine::AnalyticsUploader uploader(analytics, options);
    uploader.Start();
    EXPECT_EQ(engine::Current<engine::AnalyticsUploader>::TryGet(), &uploader);
    for (int i = 0; i < 3; ++i) analytics.LogEvent("round_start", {{"number", std::to_string(i)}});

    uploader.Pump(100.0);  // the first batch waits for the interval
    EXPECT_TRUE(asked.empty());
    uploader.Pump(105.0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].request.headers, std::vector<std::string>{"Content-Type: text/plain"}) << "no preflight";
    EXPECT_EQ(seqsOf(asked[0].request.body), (std::vector<std::uint64_t>{0, 1, 2}));
    uploader.Pump(106.0);  // one in flight at a time
    EXPECT_EQ(asked.size(), 1u);
    answer(503);
    uploader.Pump(110.0);  // backing off: 10 s after the failed one
    EXPECT_TRUE(asked.empty());
    uploader.Pump(115.0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(seqsOf(asked[0].request.body), (std::vector<std::uint64_t>{0, 1, 2})) << "the same batch again";
    answer(200);

    // Leaving the page: the waiting events in a beacon, twice the same (the cursor stays).
    for (int i = 3; i < 5; ++i) analytics.LogEvent("round_start", {{"number", std::to_string(i)}});
    EXPECT_TRUE(uploader.SendBeacon());
    EXPECT_TRUE(uploader.SendBeacon());
    ASSERT_EQ(beacons.size(), 2u);
    EXPECT_EQ(seqsOf(beacons[0]), (std::vector<std::uint64_t>{3, 4}));
    EXPECT_EQ(beacons[1], beacons[0]);
    uploader.Pump(120.0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(seqsOf(asked[0].request.body), (std::vector<std::uint64_t>{3, 4})) << "what the beacon took comes again";
  }
  // An answer after the uploader has gone is dropped.
  answer(200);
  EXPECT_EQ(engine::Current<engine::AnalyticsUploader>::TryGet(), nullptr);
  engine::SetAsyncHttpTransport({});
  engine::SetBeaconTransport({});
}

}  // namespace
