// Analytics events end to end (logger -> SDK event log -> analytics.jsonl), push messaging,
// attribution on the main thread, retention checkpoints and the support links.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "support/TempFolder.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/PushMessagingService.h"
#include "platform/time/Clock.h"
#include "services/AdvertisementConfig.h"
#include "services/AttributionManager.h"
#include "services/EventLogger.h"
#include "services/PushMessagingManager.h"
#include "services/ResourceText.h"
#include "services/RetentionEventsHelper.h"
#include "services/ServicesTestSupport.h"
#include "services/WebUtils.h"

using engine::LogCapture;
using engine::LogLevel;
using game::EventLogger;

namespace {

// Each line is parsed on its own, and json::parse throws on a malformed or empty one, so a
// half-written event fails the test instead of being skipped. The newline that ends the last event
// adds no extra entry.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(testsupport::Slurp(path));
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace

TEST(EventLogger, EventsReachTheAnalyticsFileOnceCollectionIsOn) {
  testsupport::TempFolder folder;
  engine::LocalAnalyticsService analytics(folder.Path());
  // The SDK gets a pointer to the analytics service, so an event logged through EventLogger lands
  // both in the SDK's own event log and, while collection is on, in the file.
  engine::LocalAdNetwork sdk({}, &analytics);
  engine::ScopedCurrent<EventLogger> logger(sdk);
  engine::LocalPushMessagingService push;

  EventLogger::Log("before_collection");
  engine::ScopedCurrent<game::PushMessagingManager> messaging(analytics, push);  // switches collection on
  EventLogger::LogRoundStart(7, 2);
  EventLogger::LogNumberReach(9, 3);
  EventLogger::LogInfinityReach(4, 5);
  EventLogger::LogMilestoneReach(1, 6);
  EventLogger::LogValue("custom", std::vector<game::KeyValue>{{"a", "1"}, {"b", "two"}});
  EventLogger::LogValue("single", "p", "v");
  EventLogger::LogAdEvent(EventLogger::Events::GAME_LOSE);

  const auto lines = ReadLines(folder / "analytics.jsonl");
  // Eight events are logged but seven lines are expected: the one sent before collection was
  // switched on is dropped, not held back and written later.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0]["name"], "round_start");
  // Numbers are written as strings. Comparing JSON objects ignores key order, so this line can't
  // tell whether number came before minute; the SDK log is checked for that at the end.
  EXPECT_EQ(lines[0]["parameters"], nlohmann::json({{"number", "7"}, {"minute", "2"}}));
  EXPECT_EQ(lines[1]["parameters"], nlohmann::json({{"number_merge", "9"}, {"minute", "3"}}));
  EXPECT_EQ(lines[1]["name"], "element_merge");
  EXPECT_EQ(lines[2]["parameters"], nlohmann::json({{"infinity_merge", "4"}, {"minute", "5"}}));
  EXPECT_EQ(lines[3]["name"], "milestone_reach");
  EXPECT_EQ(lines[3]["parameters"]["index"], "1");
  EXPECT_EQ(lines[4]["parameters"], nlohmann::json({{"a", "1"}, {"b", "two"}}));
  EXPECT_EQ(lines[6]["name"], "game_lose");
  // An event without parameters still writes an empty object, not null and not a missing key.
  EXPECT_EQ(lines[6]["parameters"], nlohmann::json::object());
  EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
  // Parameters keep their order in the SDK's event log.
  const auto events = sdk.LoggedEvents();
  // Index 1 is round_start here, not index 0 as in the file: the SDK's log also holds
  // before_collection, since the collection switch does not filter it.
  EXPECT_EQ(events[1].parameters[0].first, "number");
  EXPECT_EQ(events[1].parameters[1].first, "minute");
}

// Two limits are at work: a file may grow to 300 bytes, and nothing is written while the volume
// has less than 1000 bytes free. The fixed clock keeps the time text identical on each line, so
// line lengths hardly vary.
TEST(LocalAnalyticsService, TheSavesKeepTheLastFreeSpaceAndRotationDropsTheOldestLog) {
  testsupport::TempFolder folder;
  engine::LocalAnalyticsService analytics(folder.Path(), [] { return std::string("2026-06-01T12:00:00Z"); });
  analytics.SetCollectionEnabled(true);
  analytics.SetLimits(300, 1000);
  std::uintmax_t free = 999;  // bytes left on the volume: below the reserve
  // The lambda reads the local by reference, so assigning to free later changes what the service
  // sees without setting a new callback.
  analytics.SetFreeSpace([&free](const std::filesystem::path&) { return std::optional<std::uintmax_t>(free); });
  LogCapture log;
  analytics.LogEvent("first", {});
  analytics.LogEvent("second", {});
  EXPECT_FALSE(std::filesystem::exists(analytics.FilePath()));
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "said once, not at every event";

  free = 1u << 30;  // room again
  // Twelve events don't fit in two files of 300 bytes, so the log has to rotate more than once and
  // lose its oldest lines.
  for (int i = 0; i < 12; ++i) analytics.LogEvent("event" + std::to_string(i), {});
  const auto current = ReadLines(analytics.FilePath());
  const auto older = ReadLines(folder.Path() / engine::LocalAnalyticsService::OLDER_FILE_NAME);
  EXPECT_LE(std::filesystem::file_size(analytics.FilePath()), 300u);
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_EQ(current.back()["name"], "event11");
  // Only the two newest logs are kept: the oldest events are gone, the newest run on in order.
  EXPECT_NE(older.front()["name"], "event0");
  // The number after "event" (five characters) tells how many events were lost. If the older file
  // starts at event5, 12 - 5 = 7 lines must remain in both files together, so a gap or a duplicate
  // breaks the count. Had "first" or "second" been written after all and come first here, stoul
  // would throw.
  EXPECT_EQ(older.size() + current.size(), 12u - std::stoul(older.front()["name"].get<std::string>().substr(5)));
}

TEST(EventLogger, EmptyNameIsNeverSent) {
  engine::LocalAdNetwork sdk;
  engine::ScopedCurrent<EventLogger> logger(sdk);
  LogCapture log;
  EventLogger::Log("");
  EventLogger::LogValue("", "p", "v");
  EXPECT_TRUE(sdk.LoggedEvents().empty());
  EXPECT_EQ(log.Count(EventLogger::EMPTY_NAME_WARNING), 2u);
  // Together with the count above, this shows that the empty-name warning is logged once per call
  // and that no other warning comes with it.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
  EXPECT_EQ(EventLogger::RateUsEvent(3), "rate_us_3");
  EXPECT_EQ(EventLogger::RetentionEvent(7), "Retention_D7");
}

TEST(PushMessagingManager, PermissionsReportAtOnceAndTheTokenStaysOutOfTheLog) {
  testsupport::TempFolder folder;
  engine::LocalAnalyticsService analytics(folder.Path());
  engine::LocalPushMessagingService push;
  LogCapture log;
  game::PushMessagingManager manager(analytics, push);
  EXPECT_TRUE(analytics.IsCollectionEnabled());
  bool completed = false;
  // The callback writes to a local by reference and is checked on the next line, so it has to run
  // before RequestPermissions returns.
  manager.RequestPermissions([&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(push.IsTokenRegistrationOnInitEnabled());
  EXPECT_TRUE(log.Contains("Received Registration Token: "));
  EXPECT_FALSE(log.ContainsSubstring(push.Token()));
  push.DeliverMessage({"studio", "news"});
  EXPECT_TRUE(log.Contains("Received a new message from: studio"));
}

TEST(AttributionManager, ConversionDataReachesTheAdManagerOnTheMainThread) {
  testsupport::TempFolder folder;
  engine::LocalAttributionOptions options;
  options.delaySeconds = 0.0;
  options.conversionData = R"({"media_source": "social", "original_cost": "1.5", "is_first_launch": "true"})";
  engine::LocalAttributionService service(folder.Path(), options);
  servicestest::AdsRig ads;
  engine::ScopedCurrent<game::AttributionManager> attribution(service);

  // Filled by the first handler, and the wait below ends as soon as it is non-empty. The filter
  // checks after it therefore need the second handler to have run by then too.
  std::vector<std::thread::id> threads;
  attribution->ReceiveConversionData.Add([&](const std::string&) { threads.push_back(std::this_thread::get_id()); });
  attribution->ReceiveConversionData.Add([&](const std::string& data) { ads.Manager().SetConversionData(data); });
  attribution->Init("key", "app");
  EXPECT_EQ(game::AttributionManager::Key(), "key");
  EXPECT_EQ(game::AttributionManager::AppId(), "app");

  ASSERT_TRUE(servicestest::StepUntilOnThreads([&] { attribution->Update(); }, [&] { return !threads.empty(); }));
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  // The conversion data holds only strings, yet the filters are typed: "1.5" becomes a double,
  // "true" a bool, and "social" stays a string. std::get throws if a filter holds another type.
  const auto filters = ads.network.CustomFilters();
  EXPECT_EQ(std::get<std::string>(filters.at("media_source")), "social");
  EXPECT_EQ(std::get<double>(filters.at("original_cost")), 1.5);
  EXPECT_EQ(std::get<bool>(filters.at("is_first_launch")), true);

  const std::string id = attribution->GetAttributionId();
  // A second service over the same folder must report the same id, so an id made afresh for each
  // instance would fail here.
  EXPECT_EQ(id, engine::LocalAttributionService(folder.Path()).GetDeviceId());
}

TEST(RetentionEventsHelper, CheckpointsByDaysSinceTheReferenceDate) {
  // Time is pinned to 10:00 UTC, so cases that sit exactly on a day boundary, such as 1 or 30
  // days, don't depend on when the test runs.
  engine::ScopedTestClock clock(engine::DateTime(2026, 12, 23, engine::DateTimeKind::Utc).AddHours(10));
  const std::vector<int> checkpoints = {0, 1, 3, 7, 10, 30, 90};
  const auto daysAgo = [&](double days) { return clock->UtcNow().AddDays(-days); };
  struct Case {
    double daysAgo;
    int expected;
  };
  // The expected value is the largest checkpoint not above the whole days passed: 6.5 days count
  // as 6, which gives 3. From the last checkpoint on (90, 100) the result is 0, as it is for
  // reference dates in the future.
  for (const Case& c : std::vector<Case>{{0, 0},
                                         {0.99, 0},
                                         {1, 1},
                                         {2, 1},
                                         {3, 3},
                                         {6.5, 3},
                                         {7, 7},
                                         {8, 7},
                                         {9, 7},
                                         {10, 10},
                                         {29, 10},
                                         {30, 30},
                                         {89, 30},
                                         {90, 0},
                                         {100, 0},
                                         {-1, 0},
                                         {-0.5, 0}}) {
    SCOPED_TRACE(c.daysAgo);
    EXPECT_EQ(game::RetentionEventsHelper::GetCurrentRetentionDay(checkpoints, daysAgo(c.daysAgo)), c.expected);
  }
  // A day and a half ahead gives -1; rounding down would give -2.
  EXPECT_EQ(game::RetentionEventsHelper::GetVisitDayNumber(daysAgo(-1.5)), -1) << "toward zero";
  // Eight days fall under checkpoint 7, which is already recorded, so the answer is -1. Zero could
  // not mean "nothing new", because 0 is itself a checkpoint. At twelve days the checkpoint is 10,
  // not yet recorded, and it is returned.
  EXPECT_EQ(game::RetentionEventsHelper::GetUnrecordedRetentionDay(checkpoints, {7}, daysAgo(8)), -1);
  EXPECT_EQ(game::RetentionEventsHelper::GetUnrecordedRetentionDay(checkpoints, {7}, daysAgo(12)), 10);
  EXPECT_EQ(game::RetentionEventsHelper::GetCurrentRetentionDay({}, daysAgo(5)), 0);
}

TEST(WebUtils, SupportMailAndStorePage) {
  // A space must become %20 and not a plus sign, while &, = and + are escaped so that text can't
  // be read as separators of the link's query.
  EXPECT_EQ(game::WebUtils::MyEscapeURL("Contact Us"), "Contact%20Us");
  EXPECT_EQ(game::WebUtils::MyEscapeURL("a+b&c=d"), "a%2Bb%26c%3Dd");
  EXPECT_EQ(game::WebUtils::MyEscapeURL("app ver:1.2\n\n"), "app%20ver%3A1.2%0A%0A");

  engine::RecordingUrlOpener opener;
  {
    // The inner scope ends this binding before the loop below binds other settings. The opener
    // lives outside it, so its record of opened links spans the whole test.
    engine::ScopedCurrent<game::WebUtils> web(
        opener, game::WebUtilsSettings{"help@studio.example", "https://store.example/game", "1.2"});
    game::WebUtils::SendContactUs();
    game::WebUtils::OpenStorePage();
  }
  ASSERT_EQ(opener.Opened().size(), 2u);
  EXPECT_EQ(opener.Opened()[0], "mailto:help@studio.example?subject=Contact%20Us&body=app%20ver%3A1.2%0A%0A");
  EXPECT_EQ(opener.Opened()[1], "https://store.example/game");

  // Unset or tampered settings open nothing and say why.
  for (const auto& settings :
       {game::WebUtilsSettings{}, game::WebUtilsSettings{"a@b.c?bcc=x@y.z", "javascript:alert(1)", "1"},
        game::WebUtilsSettings{"a@b.c\nX: y", "https://x.example/ a", "1"}}) {
    // Neither the mail nor the store page may open: the values are empty, or the address carries a
    // query or a line break, or the page has a non-web scheme or a space. Each refused call logs
    // one error, hence two per round.
    engine::ScopedCurrent<game::WebUtils> web(opener, settings);
    LogCapture log;
    game::WebUtils::SendContactUs();
    game::WebUtils::OpenStorePage();
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
  }
  EXPECT_EQ(opener.Opened().size(), 2u);
}

TEST(AdvertisementConfig, TheShippedResourceMatchesTheBuiltInTable) {
  const auto text = game::resource_text::Read("advertConfig");
  ASSERT_TRUE(text.has_value());
  // Captured before parsing, because a config can come back with a value and still have logged
  // errors about single entries.
  LogCapture log;
  const auto config = game::AdvertisementConfig::CreateFromJson(*text);
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
  const auto builtIn = game::AdvertisementConfig::BuiltIn();
  // Fatal on purpose: the loop indexes both tables by the built-in one's size. Placements are
  // compared by position, so their order has to match as well.
  ASSERT_EQ(config->placements.size(), builtIn.placements.size());
  for (std::size_t i = 0; i < builtIn.placements.size(); ++i) {
    const auto& a = config->placements[i];
    const auto& b = builtIn.placements[i];
    SCOPED_TRACE(b.Id);
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Source, b.Source);
    EXPECT_EQ(a.AdType, b.AdType);
    EXPECT_EQ(a.IgnoreNextFocusLost, b.IgnoreNextFocusLost);
    EXPECT_EQ(a.ShowOnFocusRecovery, b.ShowOnFocusRecovery);
    EXPECT_EQ(a.PerformCanShowCheckBeforeShowingAd, b.PerformCanShowCheckBeforeShowingAd);
  }
  EXPECT_TRUE(config->AdsAndroidAppKey.empty()) << "no key ships with the game";
  // These ids are checked against literal types, since comparing the two tables alone would still
  // pass if both were changed in the same way.
  EXPECT_EQ(config->GetPlacement("BOTTOM_BANNER")->AdType, "banner_bottom");
  for (const char* id :
       {"DOUBLE_REWARD_COINS", "CONTINUE_TO_PLAY", "FREE_COINS", "REWARD_VIDEO", "WHEEL_SPIN_PRESENT"}) {
    EXPECT_EQ(config->GetPlacement(id)->AdType, "rewarded_video") << id;
  }
  // An unknown id gives a null pointer, so callers have to test the result before using it.
  EXPECT_EQ(config->GetPlacement("MISSING"), nullptr);
}

TEST(AdvertisementConfig, BrokenOrMissingResourceFallsBackToTheBuiltInTable) {
  LogCapture log;
  EXPECT_FALSE(game::AdvertisementConfig::CreateFromJson("{ nope").has_value());
  // Valid JSON with wrong types still yields a config: the bare 7 is dropped from the placements,
  // while the object stays and its "yes" reads as false.
  const auto odd = game::AdvertisementConfig::CreateFromJson(
      R"({"AdsAndroidAppKey": 5, "placements": [7, {"Id": "X", "AdType": "popup", "IgnoreNextFocusLost": "yes"}]})");
  ASSERT_TRUE(odd.has_value());
  ASSERT_EQ(odd->placements.size(), 1u);
  EXPECT_FALSE(odd->placements[0].IgnoreNextFocusLost);
  // The capture covers both parses above, so the count includes the error for the unreadable text
  // as well as those for the wrong values.
  EXPECT_GE(log.Texts(LogLevel::Error).size(), 4u);

  testsupport::TempFolder emptyAssets;
  // Binding the resources to an empty folder makes the shipped config impossible to find, which
  // forces LoadDefault onto the built-in table.
  engine::ScopedCurrent<engine::Resources> resources(emptyAssets.Path());
  // Without this, errors left from the parses above would satisfy the last check even if
  // LoadDefault logged nothing.
  log.Clear();
  const auto config = game::AdvertisementConfig::LoadDefault();
  EXPECT_EQ(config.placements.size(), game::AdvertisementConfig::BuiltIn().placements.size());
  EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
}
