// The local remote configuration, analytics, attribution and push services.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "support/TempFolder.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"
#include "platform/services/LocalServices.h"
#include "platform/services/PushMessagingService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/time/Clock.h"
#include "support/WaitFor.h"

using namespace engine;
using namespace std::chrono_literals;
using testsupport::Slurp;
using testsupport::Spit;
using testsupport::TempFolder;

namespace {

using testsupport::WaitFor;

// One default of each supported type: int32, float, double and text. The type matters later, since
// it decides which fetched values fit the key. The explicit std::int32_t and the f suffix select
// the intended type.
std::vector<RemoteConfigDefault> SomeDefaults() {
  return {{"coins", std::int32_t{25}}, {"timer", 120.0f}, {"rate", 0.03}, {"kind", std::string("timed")}};
}

// Fetches once and waits for the completion, which runs only when dispatched.
FetchStatus FetchAndWait(LocalRemoteConfigService& service) {
  // Written only inside DispatchCompletions, which runs the callback on this thread, so it needs
  // no lock.
  std::optional<FetchStatus> status;
  service.FetchAndActivate([&](FetchStatus s) { status = s; });
  // Waits until the result is queued, but does not deliver it; the next check proves that
  // finishing the fetch alone does not run the callback.
  EXPECT_TRUE(WaitFor([&] { return service.HasPendingCompletions(); }));
  EXPECT_FALSE(status.has_value()) << "the completion waits for the main thread";
  service.DispatchCompletions();
  EXPECT_TRUE(status.has_value());
  // Cancelled stands in when the callback never ran, a case the expectation above has already
  // reported.
  return status.value_or(FetchStatus::Cancelled);
}

}  // namespace

TEST(LocalRemoteConfig, DefaultsHaveNumericAndTextViews) {
  TempFolder folder;
  LocalRemoteConfigService service(folder.Path());
  service.SetDefaults(SomeDefaults());
  // Each value can be read as a number or as text whatever its default type. Whole floats print
  // without decimals, so 120.0f reads "120".
  EXPECT_EQ(service.GetValue("coins").DoubleValue(), 25.0);
  EXPECT_EQ(service.GetValue("coins").StringValue(), "25");
  EXPECT_EQ(service.GetValue("timer").StringValue(), "120");
  EXPECT_EQ(service.GetValue("rate").StringValue(), "0.03");
  // Text that is not a number reads as 0.0 and does not fail.
  EXPECT_EQ(service.GetValue("kind").DoubleValue(), 0.0);
  EXPECT_EQ(service.GetValue("kind").Source(), RemoteValueSource::Default);
  // An unknown key gives empty text, and only the Static source tells it apart from a default that
  // happens to be empty.
  EXPECT_EQ(service.GetValue("unknown").StringValue(), "");
  EXPECT_EQ(service.GetValue("unknown").Source(), RemoteValueSource::Static);
  // No file is like having no network: a failure, and the defaults stay.
  EXPECT_EQ(FetchAndWait(service), FetchStatus::Failure);
  EXPECT_EQ(service.GetValue("coins").DoubleValue(), 25.0);
}

TEST(LocalRemoteConfig, ActivatesFittingValuesFromTheFile) {
  TempFolder folder;
  // Covers the accepted conversions: a fraction for an int32 default, numeric text for a float
  // default, and keys without a default, which have no type to fit and so take any of these
  // values.
  Spit(folder / "remote_config.json",
       R"({"coins": 37.8, "timer": "90", "kind": "always", "AD": "3", "extra": true, "new_key": 5})");
  LocalRemoteConfigService service(folder.Path());
  service.SetDefaults(SomeDefaults());
  EXPECT_EQ(FetchAndWait(service), FetchStatus::Success);
  // The int32 default limits the range but does not round, so the fraction survives.
  EXPECT_DOUBLE_EQ(service.GetValue("coins").DoubleValue(), 37.8);
  EXPECT_EQ(service.GetValue("coins").Source(), RemoteValueSource::Remote);
  EXPECT_EQ(service.GetValue("timer").DoubleValue(), 90.0);
  EXPECT_EQ(service.GetValue("kind").StringValue(), "always");
  EXPECT_EQ(service.GetValue("AD").StringValue(), "3");
  EXPECT_EQ(service.GetValue("extra").StringValue(), "true");
  EXPECT_EQ(service.GetValue("new_key").StringValue(), "5");
}

// Hostile files: every value that does not fit is refused with an error line and the default
// stays; a file that does not parse changes nothing.
TEST(LocalRemoteConfig, HostileFilesKeepTheDefaults) {
  struct Case {
    const char* name;
    std::string text;
    const char* key;  // the key that must keep its default
  };
  // The first five are not valid JSON or not an object at the top level. The numeric cases then
  // break the range of the default's type: 3000000000 is above the int32 maximum of 2147483647,
  // 1e300 is beyond a float's roughly 3.4e38, and 1e400 is beyond even a double. The rest have the
  // wrong type, and the last checks that 20000 nested arrays do not exhaust the stack.
  const std::vector<Case> cases = {
      {"garbage", "\x01\x02 not json {{{", "coins"},
      {"truncated", R"({"coins": 5)", "coins"},
      {"array", R"([1, 2, 3])", "coins"},
      {"string document", R"("coins")", "coins"},
      {"NaN literal", R"({"coins": NaN})", "coins"},
      {"NaN text", R"({"coins": "NaN"})", "coins"},
      {"infinity text", R"({"timer": "inf"})", "timer"},
      {"huge integer", R"({"coins": 1e300})", "coins"},
      {"past int32", R"({"coins": 3000000000})", "coins"},
      {"huge float text", R"({"timer": "1e300"})", "timer"},
      {"overflowing number", R"({"rate": 1e400})", "rate"},
      {"word for a number", R"({"coins": "many"})", "coins"},
      {"bool for a number", R"({"coins": true})", "coins"},
      {"object for a number", R"({"coins": {"a": 1}})", "coins"},
      {"null", R"({"coins": null})", "coins"},
      {"number for a text", R"({"kind": 12})", "kind"},
      {"list for a text", R"({"kind": ["a"]})", "kind"},
      {"deep nesting", std::string(20000, '[') + std::string(20000, ']'), "coins"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and service for each case, so nothing activated or logged by one can affect the
    // next.
    TempFolder folder;
    Spit(folder / "remote_config.json", c.text);
    LocalRemoteConfigService service(folder.Path());
    service.SetDefaults(SomeDefaults());
    const RemoteConfigValue before = service.GetValue(c.key);
    // Starts after the defaults are set, so the error expected below has to come from the fetch.
    LogCapture log;
    // The status is ignored, because these cases are about the value, its source and the error
    // line.
    FetchAndWait(service);
    EXPECT_EQ(service.GetValue(c.key).StringValue(), before.StringValue());
    EXPECT_EQ(service.GetValue(c.key).Source(), RemoteValueSource::Default);
    EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
  }
}

TEST(LocalAnalytics, AppendsOneJsonLinePerEventWhileCollecting) {
  TempFolder folder;
  // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds, which gives the 01:02:03.5 expected in
  // the time field below.
  ScopedTestClock clock(DateTime(2026, 12, 23, DateTimeKind::Utc).AddSeconds(3723.5));
  LocalAnalyticsService analytics(folder.Path());
  analytics.LogEvent("before", {});
  EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl")) << "collection is off at first";
  analytics.SetCollectionEnabled(true);
  analytics.LogEvent("round_start", {{"number", "7"}, {"minute", "2"}});
  // The quote and newline must be escaped, or the record would break its line. The bytes \xff\xfe
  // are not valid UTF-8, which nlohmann::json refuses to dump by default, yet the event must still
  // become a parseable line.
  analytics.LogEvent("odd \"name\"\n", {{"bad utf8", "\xff\xfe"}});
  analytics.SetCollectionEnabled(false);
  analytics.LogEvent("after", {});

  const std::string text = Slurp(folder / "analytics.jsonl");
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  // Takes only text that ends in a newline, so a record written without its terminator would be
  // missing from the count.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
  }
  // The events logged before enabling and after disabling are dropped, not held back for later.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "round_start");
  EXPECT_EQ(lines[0]["parameters"]["number"], "7");
  EXPECT_EQ(lines[0]["parameters"]["minute"], "2");
  EXPECT_EQ(lines[0]["time"], "2026-12-23T01:02:03.5Z");
  EXPECT_EQ(lines[1]["name"], "odd \"name\"\n");
}

namespace {
// Collects the outcome from the service's thread; the mutex covers every field, since the test
// thread polls at the same time.
struct ConversionRecorder final : IConversionDataListener {
  std::mutex mutex;
  std::optional<std::string> data;
  std::optional<std::string> failure;
  std::thread::id thread;
  void OnConversionDataSuccess(const std::string& d) override {
    std::lock_guard<std::mutex> lock(mutex);
    data = d;
    thread = std::this_thread::get_id();
  }
  void OnConversionDataFail(const std::string& e) override {
    std::lock_guard<std::mutex> lock(mutex);
    failure = e;
  }
  void OnAppOpenAttribution(const std::string&) override {}
  void OnAppOpenAttributionFailure(const std::string&) override {}
  // True for either outcome, so a failure ends the wait at once and is then caught by the check on
  // data.
  bool Done() {
    std::lock_guard<std::mutex> lock(mutex);
    return data.has_value() || failure.has_value();
  }
};
}  // namespace

TEST(LocalAttribution, KeepsItsDeviceIdAndReportsTheInstallFromItsThread) {
  TempFolder folder;
  std::string id;
  {
    LocalAttributionOptions options;
    options.delaySeconds = 0.0;
    LocalAttributionService service(folder.Path(), options);
    ConversionRecorder recorder;
    service.Start("", "", &recorder);
    ASSERT_TRUE(WaitFor([&] { return recorder.Done(); }));
    // Detaches the recorder before it goes out of scope. It is declared after the service and so
    // is destroyed first, which would leave the service with a dangling pointer.
    service.ClearListener();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    ASSERT_TRUE(recorder.data.has_value());
    EXPECT_NE(recorder.thread, std::this_thread::get_id());
    const auto data = nlohmann::json::parse(*recorder.data);
    // The folder started out empty, so this counts as the first launch.
    EXPECT_EQ(data[ConversionDataKeys::IS_FIRST_LAUNCH], true);
    id = service.GetDeviceId();
  }
  EXPECT_EQ(id.size(), 36u);
  // A second service on the same folder, never started: the id comes from storage and does not
  // depend on Start.
  LocalAttributionService again(folder.Path());
  EXPECT_EQ(again.GetDeviceId(), id) << "the id survives a restart";

  // Replaces the stored id with text that is not an id. The service must not adopt it, but make a
  // new one and log an error.
  Spit(folder / "attribution_device_id", "../../etc/passwd\n");
  // Capture begins before the constructor, so the error is caught whether the file is read there
  // or in GetDeviceId.
  LogCapture log;
  LocalAttributionService corrupt(folder.Path());
  const std::string fresh = corrupt.GetDeviceId();
  EXPECT_NE(fresh, id);
  EXPECT_EQ(fresh.size(), 36u);
  EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
}

TEST(LocalPushMessaging, RegistersATokenOnceAndDeliversMessages) {
  LocalPushMessagingService push;
  std::vector<std::string> tokens;
  std::vector<std::string> senders;
  // Handlers go in before registration is enabled, because the token is announced during that call
  // and the vectors are checked without any waiting.
  push.TokenReceived.Add([&](const std::string& t) { tokens.push_back(t); });
  push.MessageReceived.Add([&](const PushMessage& m) { senders.push_back(m.from); });
  push.SetTokenRegistrationOnInitEnabled(true);
  // Enabling again must not announce a second token.
  push.SetTokenRegistrationOnInitEnabled(true);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].size(), 32u);
  push.DeliverMessage({"studio", "hello"});
  EXPECT_EQ(senders, std::vector<std::string>{"studio"});
}

TEST(LocalServices, TheAdNetworksEventLogReachesTheAnalyticsFile) {
  TempFolder folder;
  LocalServices services(folder.Path());
  // Collection starts off, so without this the forwarded event would be dropped and the file never
  // written.
  services.analytics.SetCollectionEnabled(true);
  // Logged on the ad network, not on analytics: the point is that the bundle connects the two.
  services.ads.LogEvent("main_menu_open", {});
  services.remoteConfig.SetDefaults({{"coins", std::int32_t{1}}});
  EXPECT_EQ(services.remoteConfig.GetValue("coins").StringValue(), "1");
  // Matches the raw text, so it also relies on the JSON being written without spaces after the
  // colon.
  EXPECT_NE(Slurp(folder / "analytics.jsonl").find("\"name\":\"main_menu_open\""), std::string::npos);
}
