// The ad manager driven through the real local ad network: placements, the show process,
// notifications moved to the main thread, the frame update, focus recovery and targeting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "services/ServicesTestSupport.h"

using namespace std::chrono_literals;
using engine::AdBehaviour;
using engine::AdKind;
using engine::LogCapture;
using engine::LogLevel;
using game::AdManager;
using game::AdShowResult;
using servicestest::AdsRig;
using servicestest::FastAds;
using servicestest::FastConsent;

namespace {

// Collects what an ad request reports and on which thread. The callback keeps a pointer to this
// object, so it must stay where it is until the last report has come in.
struct Results {
  std::vector<AdShowResult> values;
  std::vector<std::thread::id> threads;
  AdManager::AdCallback Callback() {
    return [this](AdShowResult r) {
      values.push_back(r);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

std::size_t CountEvents(const engine::LocalAdNetwork& network, const std::string& name) {
  // The events are held in a local so that begin and end belong to the same container.
  const auto events = network.LoggedEvents();
  return static_cast<std::size_t>(
      std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

}  // namespace

// Whatever happens to the consent dialog, initialisation must complete exactly once and on the
// thread that runs the frames. The paths differ only in what the network is told about consent.
TEST(AdManagerConsent, EveryConsentPathEndsWithTheSdkStartedOnTheMainThread) {
  struct Case {
    const char* name;
    engine::LocalConsentOptions consent;
    bool expectPlayerConsent;
  };
  // Starts from the quick default options and applies one change, so each case shows just what
  // sets it apart.
  auto with = [](auto change) {
    engine::LocalConsentOptions options = FastConsent();
    change(options);
    return options;
  };
  // The flag says whether the player's own answer reaches the network. A failed update, a failed
  // form and an unavailable form leave no answer, but the SDK must start all the same.
  const std::vector<Case> cases = {
      {"no dialog needed", FastConsent(), true},
      {"dialog answered", with([](auto& o) { o.dialogRequired = true; }), true},
      {"update fails", with([](auto& o) { o.updateFails = true; }), false},
      {"form fails", with([](auto& o) {
         o.dialogRequired = true;
         o.formFails = true;
       }),
       false},
      {"no form", with([](auto& o) {
         o.dialogRequired = true;
         o.formUnavailable = true;
       }),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Created before the rig so that it also catches what is logged while the rig starts.
    LogCapture log;
    AdsRig rig(FastAds(), c.consent);
    rig.Start();
    EXPECT_EQ(rig.initCompleteCount, 1);
    EXPECT_EQ(rig.initThread, std::this_thread::get_id());
    EXPECT_TRUE(rig.network.IsInitialized());
    EXPECT_EQ(rig.network.ConsentGiven().has_value(), c.expectPlayerConsent);
    // Without an answer the network is told to treat the player as opted out of personalised ads;
    // with an answer that declaration must not be made.
    EXPECT_EQ(rig.network.DeclaredNonPersonalizedOptedOut(), !c.expectPlayerConsent);
    EXPECT_TRUE(log.ContainsSubstring("init consent LocalConsentManager{"));
    // Runs on after the start to catch a completion that is reported a second time.
    rig.StepFor(0.1);
    EXPECT_EQ(rig.initCompleteCount, 1) << "reported once";
  }
  LogCapture log;
  auto options = FastConsent();
  options.dialogRequired = true;
  options.formFails = true;
  AdsRig rig(FastAds(), options);
  rig.Start();
  EXPECT_TRUE(log.Contains("onConsentFormError the consent form could not be loaded"));
}

// On the network's own thread, as a vendor SDK delivers: the result still comes from the frame.
TEST(AdManagerShow, LoadedRewardedVideoWatchedToTheEndIsFinished) {
  AdsRig rig(FastAds(), FastConsent(), servicestest::On::Threads);
  rig.Start();
  // Waiting for the load first makes ShowAd take its immediate path instead of queueing the
  // request.
  ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
  int listChanges = 0;
  // Added before the request so that both changes are seen: one when the entry joins the list and
  // one when it leaves.
  rig.Manager().ListOfActiveAdsChange.Add([&] { ++listChanges; });
  EXPECT_TRUE(rig.Manager().GetCanShowAndIsLoaded("REWARD_VIDEO"));

  LogCapture log;
  Results results;
  rig.Manager().ShowAd("REWARD_VIDEO", results.Callback());
  ASSERT_EQ(rig.Manager().activeAds.size(), 1u);
  // ShowAd puts the ad on screen before it returns, so the state can be checked without running a
  // frame.
  EXPECT_EQ(rig.Manager().activeAds[0]->state, AdShowResult::Displaying);
  EXPECT_EQ(rig.network.ShowRequests().back(), "rewarded_video:REWARD_VIDEO");
  EXPECT_TRUE(rig.network.Screen().visible);
  EXPECT_TRUE(rig.Manager().GetIsDisplayingFullScreenAd());
  EXPECT_EQ(listChanges, 1);
  EXPECT_TRUE(log.Contains("adManager: start show process of ad:REWARD_VIDEO, of type:rewarded_video"));
  EXPECT_TRUE(log.Contains("adManager: showing already loaded ad:rewarded_video, (placement:REWARD_VIDEO)"));
  // The event name is ad_ followed by the placement in lower case, so REWARD_VIDEO becomes
  // ad_reward_video.
  EXPECT_EQ(CountEvents(rig.network, "ad_reward_video"), 1u);

  ASSERT_TRUE(rig.StepUntil([&] { return !results.values.empty(); }));
  EXPECT_EQ(results.values, std::vector<AdShowResult>{AdShowResult::Finished});
  // The network runs on its own thread here, so matching this thread shows that the manager
  // carried the result over to its frame update.
  EXPECT_EQ(results.threads[0], std::this_thread::get_id()) << "reported from the frame update";
  EXPECT_TRUE(rig.Manager().activeAds.empty());
  EXPECT_EQ(listChanges, 2);
  EXPECT_TRUE(log.Contains("adManager: removing ad:rewarded_video (placement:REWARD_VIDEO)"));
  EXPECT_FALSE(rig.Manager().GetIsDisplayingFullScreenAd());
}

TEST(AdManagerShow, RewardedVideoClosedEarlyIsCanceled) {
  auto options = FastAds();
  // A long countdown with no automatic close keeps the ad on screen until the test closes it, well
  // before the reward would be earned.
  options.countdownSeconds = 30.0;
  options.closeWhenCountdownEnds = false;
  AdsRig rig(options);
  rig.Start();
  ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
  Results results;
  rig.Manager().ShowAd("CONTINUE_TO_PLAY", results.Callback());
  rig.StepFor(0.05);
  EXPECT_TRUE(results.values.empty()) << "nothing is reported while the ad plays";
  ASSERT_TRUE(rig.network.Close());
  ASSERT_TRUE(rig.StepUntil([&] { return !results.values.empty(); }));
  EXPECT_EQ(results.values, std::vector<AdShowResult>{AdShowResult::Canceled});
}

TEST(AdManagerShow, InterstitialThatIsNotLoadedWaitsThenShowsThenEndsCanceled) {
  auto options = FastAds();
  // The delay makes sure that the request comes before the load, so it has to wait in the list.
  options.loadDelaySeconds = 0.5;
  AdsRig rig(options);
  rig.Start();
  ASSERT_FALSE(rig.network.IsLoaded(AdKind::Interstitial));
  LogCapture log;
  Results results;
  rig.Manager().ShowAd("GAME_OVER", results.Callback());
  ASSERT_EQ(rig.Manager().activeAds.size(), 1u);
  EXPECT_EQ(rig.Manager().activeAds[0]->state, AdShowResult::WaitingToLoad);
  EXPECT_TRUE(rig.Manager().GetIsDisplayingFullScreenAd()) << "the loading overlay shows while it waits";
  EXPECT_TRUE(log.Contains("adManager: waiting to cache ad:interstitial, (placement:GAME_OVER) before showing"));

  // ShowAd is not called again: the load notice finds the waiting entry and the manager shows the
  // ad by itself.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.network.Screen().visible; }));
  EXPECT_TRUE(log.Contains("adManager:onInterstitialLoaded"));
  EXPECT_TRUE(log.Contains("can show GAME_OVER:True"));
  EXPECT_TRUE(log.Contains("adManager: show ad after it was loaded:interstitial (placement:GAME_OVER)"));
  ASSERT_TRUE(rig.StepUntil([&] { return !results.values.empty(); }));
  EXPECT_EQ(results.values, std::vector<AdShowResult>{AdShowResult::Canceled}) << "an interstitial never finishes";
  EXPECT_TRUE(log.Contains("adManager:onInterstitialClosed"));
}

TEST(AdManagerShow, TryShowAdWithNothingLoadedDoesNothing) {
  auto options = FastAds();
  // The load takes far longer than the test runs, so no ad can become ready by chance.
  options.loadDelaySeconds = 10.0;
  AdsRig rig(options);
  rig.Start();
  bool called = false;
  // Unlike ShowAd, TryShowAd does not wait for a load. It drops the request before the list, the
  // event log or the callback is touched.
  rig.Manager().TryShowAd("PAUSE", [&](AdShowResult) { called = true; });
  rig.StepFor(0.1);
  EXPECT_FALSE(called);
  EXPECT_TRUE(rig.Manager().activeAds.empty());
  EXPECT_EQ(CountEvents(rig.network, "ad_pause"), 0u);
  EXPECT_TRUE(rig.network.ShowRequests().empty());
}

TEST(AdManagerShow, UnknownPlacementFailsAtOnceAndQueriesThrow) {
  AdsRig rig;
  rig.Start();
  LogCapture log;
  Results results;
  // A wrong id in ShowAd is reported through the callback before the call returns, with an error
  // in the log; no frame is needed and no entry is left behind.
  rig.Manager().ShowAd("NOPE", results.Callback());
  EXPECT_EQ(results.values, std::vector<AdShowResult>{AdShowResult::Failed});
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Missing ad with id NOPE"});
  EXPECT_TRUE(rig.Manager().activeAds.empty());
  // The queries have no callback to report through, so they throw, with the same text that ShowAd
  // logs. Member pointers let one loop cover all three, as they share a signature.
  for (auto query : {&AdManager::GetCanShowAndIsLoaded, &AdManager::GetIsAdLoaded, &AdManager::GetCanShowAd}) {
    try {
      (rig.Manager().*query)("NOPE");
      // Reached only when the query did not throw.
      ADD_FAILURE() << "no error";
    } catch (const engine::NotImplementedError& error) {
      EXPECT_STREQ(error.what(), "Missing ad with id NOPE");
    }
  }
  EXPECT_THROW(rig.Manager().HideAd("NOPE"), engine::NotImplementedError);
  EXPECT_THROW(rig.Manager().CacheAd("NOPE"), engine::NotImplementedError);
}

TEST(AdManagerShow, SecondRequestOfTheSameTypeIsRefused) {
  auto options = FastAds();
  options.countdownSeconds = 30.0;
  options.closeWhenCountdownEnds = false;
  AdsRig rig(options);
  rig.Start();
  ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
  Results first, second;
  rig.Manager().ShowAd("REWARD_VIDEO", first.Callback());
  LogCapture log;
  // The two placements differ but both are of type rewarded_video, and the list takes one request
  // of a type at a time. The refusal is immediate and leaves the first request untouched.
  rig.Manager().ShowAd("FREE_COINS", second.Callback());
  EXPECT_EQ(second.values, std::vector<AdShowResult>{AdShowResult::Failed});
  EXPECT_TRUE(
      log.Contains("Failed to show ad FREE_COINS, because the ad with the same type rewarded_video is already being "
                   "displayed.\nCheck if you forgot to clear previous ads."));
  EXPECT_EQ(CountEvents(rig.network, "ad_free_coins"), 1u) << "a refused request is logged too";
  EXPECT_EQ(rig.Manager().activeAds.size(), 1u);
  EXPECT_TRUE(first.values.empty());
}

TEST(AdManagerShow, BehaviourModesReachTheCaller) {
  {
    AdsRig rig(FastAds(AdBehaviour::Fail));
    rig.Start();
    ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
    Results results;
    rig.Manager().ShowAd("REWARD_VIDEO", results.Callback());
    ASSERT_TRUE(rig.StepUntil([&] { return !results.values.empty(); }));
    EXPECT_EQ(results.values[0], AdShowResult::Failed);
  }
  {
    AdsRig rig(FastAds(AdBehaviour::Cancel));
    rig.Start();
    ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
    Results results;
    rig.Manager().ShowAd("WHEEL_SPIN_PRESENT", results.Callback());
    ASSERT_TRUE(rig.StepUntil([&] { return !results.values.empty(); }));
    EXPECT_EQ(results.values[0], AdShowResult::Canceled);
  }
  {
    // Never filled: the interstitial's failed load ends the request; a video request waits.
    AdsRig rig(FastAds(AdBehaviour::None));
    rig.Start();
    EXPECT_FALSE(rig.Manager().GetCanShowAndIsLoaded("REWARD_VIDEO"));
    // Requests of different types may wait side by side, so both are accepted here.
    Results interstitial, video;
    rig.Manager().ShowAd("GAME_OVER", interstitial.Callback());
    rig.Manager().ShowAd("REWARD_VIDEO", video.Callback());
    // Asks for the interstitial load whose failure ends the waiting request.
    rig.Manager().CacheAd("GAME_OVER");
    ASSERT_TRUE(rig.StepUntil([&] { return !interstitial.values.empty(); }));
    EXPECT_EQ(interstitial.values[0], AdShowResult::Failed);
    // More frames show that the video request is still waiting after the interstitial has failed:
    // a failure of one type must not end a request of another.
    rig.StepFor(0.2);
    EXPECT_TRUE(video.values.empty());
    ASSERT_EQ(rig.Manager().activeAds.size(), 1u);
    EXPECT_EQ(rig.Manager().activeAds[0]->state, AdShowResult::WaitingToLoad);
  }
}

// The next video loads right after one closes. If that load notice arrives before the frame
// reports the watched video, the watched video must still be reported as finished.
TEST(AdManagerShow, ALoadAfterTheCloseDoesNotUndoAWatchedVideo) {
  // With no load delay and a very short ad, the next video is ready almost as soon as the first
  // one closes.
  auto options = FastAds();
  options.loadDelaySeconds = 0.0;
  options.countdownSeconds = 0.01;
  AdsRig rig(options);
  rig.Start();
  ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
  Results results;
  rig.Manager().ShowAd("REWARD_VIDEO", results.Callback());
  // No manager update: the close and the next load both arrive before the manager looks.
  for (int frame = 0; frame < 60 && (rig.network.Screen().visible || !rig.network.IsLoaded(AdKind::RewardedVideo));
       ++frame) {
    rig.clock.Frame();
  }
  ASSERT_FALSE(rig.network.Screen().visible);
  ASSERT_TRUE(rig.network.IsLoaded(AdKind::RewardedVideo));
  // The manager now handles the close and the new load in one go.
  rig.StepFor(0.1);
  EXPECT_EQ(results.values, std::vector<AdShowResult>{AdShowResult::Finished});
  // If the load notice replaced the finished state, the entry would look like a waiting request
  // whose ad has arrived and be shown a second time.
  EXPECT_EQ(rig.network.ShowRequests().size(), 1u) << "the watched video is not shown again";
}

TEST(AdManagerShow, CallbackMayAskForTheNextAd) {
  AdsRig rig;
  rig.Start();
  ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
  ASSERT_TRUE(rig.WaitLoaded(AdKind::Interstitial));
  Results second;
  // The second request is made while the manager is still delivering the first result, so its
  // update must cope with the list changing under it.
  rig.Manager().ShowAd("REWARD_VIDEO", [&](AdShowResult) { rig.Manager().ShowAd("GAME_OVER", second.Callback()); });
  ASSERT_TRUE(rig.StepUntil([&] { return !second.values.empty(); }));
  EXPECT_EQ(second.values[0], AdShowResult::Canceled);
  EXPECT_TRUE(rig.Manager().activeAds.empty());
}

TEST(AdManagerSwitch, WithAdsOffEveryQueryIsFalseAndBannersHide) {
  AdsRig rig;
  rig.Start();
  ASSERT_TRUE(rig.WaitLoaded(AdKind::Banner));
  ASSERT_TRUE(rig.WaitLoaded(AdKind::Interstitial));
  // No callback is passed: a banner can be requested without one.
  rig.Manager().ShowAd("BOTTOM_BANNER");
  EXPECT_TRUE(rig.network.IsBannerVisible());
  EXPECT_EQ(rig.network.BannerStyle(), engine::AdShowStyle::BannerBottom);

  rig.Manager().SetShowAds(false);
  EXPECT_FALSE(rig.network.IsBannerVisible());
  // Switching ads off hides the banner but keeps its entry, now in the Hidden state, so the count
  // stays at 1.
  ASSERT_EQ(rig.Manager().activeAds.size(), 1u);
  EXPECT_EQ(rig.Manager().activeAds[0]->state, AdShowResult::Hidden);
  // An interstitial was loaded above, so the answer comes from the switch and not from an empty
  // network.
  EXPECT_FALSE(rig.Manager().GetIsAdLoaded("PAUSE"));
  EXPECT_FALSE(rig.Manager().GetCanShowAd("PAUSE"));
  EXPECT_FALSE(rig.Manager().GetCanShowAndIsLoaded("REWARD_VIDEO"));
  rig.Manager().TryShowAd("PAUSE");
  EXPECT_EQ(rig.Manager().activeAds.size(), 1u);
  rig.StepFor(0.1);
  EXPECT_EQ(rig.Manager().activeAds[0]->state, AdShowResult::Hidden) << "a hidden banner stays in the list";
}

TEST(AdManagerFocus, IgnoreNextFocusLostSkipsOneForegroundAd) {
  auto options = FastAds();
  options.countdownSeconds = 0.01;
  AdsRig rig(options);
  rig.Start();
  ASSERT_TRUE(rig.WaitLoaded(AdKind::RewardedVideo));
  Results results;
  rig.Manager().ShowAd("DOUBLE_REWARD_COINS", results.Callback());
  ASSERT_TRUE(rig.StepUntil([&] { return !results.values.empty(); }));
  // With an interstitial ready, the empty list after the first return comes from the skip and not
  // from a lack of ads.
  ASSERT_TRUE(rig.WaitLoaded(AdKind::Interstitial));

  rig.Manager().OnApplicationFocus(false);
  // The first return after the rewarded video uses up the skip; the next one finds it spent and
  // requests the ad for coming to the foreground.
  rig.Manager().OnApplicationFocus(true);
  EXPECT_TRUE(rig.Manager().activeAds.empty()) << "coming back from the video shows nothing";
  rig.Manager().OnApplicationFocus(true);
  ASSERT_EQ(rig.Manager().activeAds.size(), 1u);
  EXPECT_EQ(rig.Manager().activeAds[0]->placementId, "APPLICATION_LAUNCH");
}

TEST(AdManagerTargeting, AttributionIdAndConversionData) {
  AdsRig rig;
  rig.Manager().SetAttributionId("device-1");
  EXPECT_EQ(rig.network.ExtraData().at("attribution_id"), "device-1");

  // Values are typed by their content: the text 1.5 becomes a number, TRUE becomes a bool whatever
  // its case, and 42 is stored as a double. A field the manager does not know, such as unrelated,
  // is dropped.
  rig.Manager().SetConversionData(
      R"({"media_source": "social", "original_cost": "1.5", "is_first_launch": true, "unrelated": "x",
          "campaign_id": 42, "agency": "TRUE"})");
  const auto filters = rig.network.CustomFilters();
  // std::get throws when the variant holds another type, so each of these lines checks the type as
  // well as the value.
  EXPECT_EQ(std::get<std::string>(filters.at("media_source")), "social");
  EXPECT_EQ(std::get<double>(filters.at("original_cost")), 1.5);
  EXPECT_EQ(std::get<bool>(filters.at("is_first_launch")), true);
  EXPECT_EQ(std::get<double>(filters.at("campaign_id")), 42.0);
  EXPECT_EQ(std::get<bool>(filters.at("agency")), true);
  EXPECT_EQ(filters.count("unrelated"), 0u);
}

TEST(AdManagerTargeting, HostileConversionDataIsReportedNotFatal) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t filters;  // how many filters get set before processing stops
  };
  // Text that is not a JSON object sets no filter. A null ends the processing but keeps what was
  // set before it, hence 1. NaN, 1e999 and -inf have no finite value, so they stay texts and all
  // three count. The last case nests 10000 arrays, which must end in a logged error and not
  // exhaust the stack.
  const std::vector<Case> cases = {
      {"empty", "", 0},
      {"garbage", "\xff\x00garbage", 0},
      {"truncated", R"({"media_source": "soc)", 0},
      {"array", R"(["media_source", "x"])", 0},
      {"number", "12", 0},
      {"null field stops the rest", R"({"attribution_status": "Organic", "media_source": null, "agency": "a"})", 1},
      {"NaN and huge numbers stay texts", R"({"site_id": "NaN", "keywords": "1e999", "agency": "-inf"})", 3},
      {"nested values", R"({"campaign": {"a": [1, 2]}, "message": [true]})", 2},
      {"deep nesting", std::string(10000, '[') + std::string(10000, ']'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps filters from carrying over into the next count.
    AdsRig rig;
    LogCapture log;
    rig.Manager().SetConversionData(c.text);
    const auto filters = rig.network.CustomFilters();
    EXPECT_EQ(filters.size(), c.filters);
    for (const auto& [key, value] : filters) {
      // get_if gives null for texts and bools, so just the numbers are tested for being finite.
      if (const double* number = std::get_if<double>(&value)) {
        EXPECT_TRUE(std::isfinite(*number)) << key;
      }
    }
    // An error is expected when nothing was set or when a null cut the work short. The second
    // condition looks for "null" in the case name, so renaming that case would silently drop its
    // check.
    if (c.filters == 0 || std::string(c.name).find("null") != std::string::npos) {
      EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
    }
  }
}

TEST(AdManagerNotifications, UnmatchedNotificationListsTheCurrentAds) {
  AdsRig rig;
  // Placed before Start so that the notices from the first loads are captured.
  LogCapture log;
  rig.Start();
  // The network loads every kind at start; with no requests nothing matches.
  ASSERT_TRUE(rig.StepUntil([&] {
    return log.Contains("adManager:interstitial ad status is Loaded, but there are not active ads of this type");
  }));
  EXPECT_TRUE(log.Contains("Current ads:"));
}

TEST(AdManagerNotifications, RewardVideoLoadedIsRaisedOnTheMainThread) {
  AdsRig rig(FastAds(), FastConsent(), servicestest::On::Threads);
  std::vector<std::thread::id> raised;
  // Subscribed before Start because the network begins loading at once and the first notice would
  // otherwise be missed.
  rig.Manager().RewardVideoLoaded.Add([&] { raised.push_back(std::this_thread::get_id()); });
  rig.Start();
  ASSERT_TRUE(rig.StepUntil([&] { return !raised.empty(); }));
  // The load is announced on the network's thread, but listeners must hear of it on the thread
  // that runs the frames.
  EXPECT_EQ(raised[0], std::this_thread::get_id());
}

TEST(AdManagerEntry, TextForm) {
  // A new entry starts out waiting to load and without a callback, as the text form shows.
  AdManager::ActiveAd entry("interstitial", "PAUSE");
  EXPECT_EQ(entry.ToString(), "adType:interstitial, placementId:PAUSE, state:WaitingToLoad, callback:False");
  entry.Callback = [](AdShowResult) {};
  entry.state = AdShowResult::Canceled;
  EXPECT_EQ(entry.ToString(), "adType:interstitial, placementId:PAUSE, state:Canceled, callback:True");
  // An empty ad type is refused when the entry is built, so an entry in the list can be matched by
  // its type.
  EXPECT_THROW(AdManager::ActiveAd("", "PAUSE"), engine::ArgumentNullError);
  // The name banner is enough to give a kind but not a show style, so one lookup accepts it and
  // the other throws.
  EXPECT_THROW(AdManager::GetShowStyle("banner"), engine::NotImplementedError);
  EXPECT_EQ(AdManager::GetAdKind("banner"), engine::AdKind::Banner);
  EXPECT_THROW(AdManager::GetAdKind("video"), engine::NotImplementedError);
}
