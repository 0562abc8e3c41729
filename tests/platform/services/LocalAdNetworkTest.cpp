// The local ad network as an SDK stand-in: delayed loads, the advertisement screen with its
// countdown and close button, notifications from its own thread, and the behaviour modes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "support/WaitFor.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Records every notification with the thread it arrived on.
struct Recorder final : IAdsInitializationListener,
                        IBannerAdListener,
                        IInterstitialAdListener,
                        IRewardedVideoAdListener {
  // Guards both vectors below, because without a timeline the callbacks arrive on the network's
  // own thread while the test thread polls.
  std::mutex mutex;
  std::vector<std::string> events;
  // Parallel to events: threads[i] is the thread that delivered events[i], which holds because Add
  // pushes to both under one lock.
  std::vector<std::thread::id> threads;
  void Add(std::string e) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  // Meant for polling through WaitFor. Events are never removed, so this stays true after the
  // first match and cannot tell a second "rewarded loaded" from the first.
  bool Has(const std::string& e) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(events.begin(), events.end(), e) != events.end();
  }
  // Returns a copy, so the caller can look through it without the lock while more notifications
  // arrive.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  void OnInitializationFinished(const std::vector<std::string>&) override { Add("init"); }
  void OnBannerLoaded(bool) override { Add("banner loaded"); }
  void OnBannerFailedToLoad() override { Add("banner failed"); }
  void OnBannerShown() override { Add("banner shown"); }
  void OnInterstitialLoaded(bool) override { Add("interstitial loaded"); }
  void OnInterstitialFailedToLoad() override { Add("interstitial failed"); }
  void OnInterstitialShowFailed() override { Add("interstitial show failed"); }
  void OnInterstitialShown() override { Add("interstitial shown"); }
  void OnInterstitialClosed() override { Add("interstitial closed"); }
  void OnRewardedVideoLoaded(bool) override { Add("rewarded loaded"); }
  void OnRewardedVideoFailedToLoad() override { Add("rewarded failed"); }
  void OnRewardedVideoShowFailed() override { Add("rewarded show failed"); }
  void OnRewardedVideoShown() override { Add("rewarded shown"); }
  // The flag is folded into the recorded name, so a test can wait for one particular outcome.
  void OnRewardedVideoClosed(bool finished) override { Add(finished ? "rewarded finished" : "rewarded cancelled"); }
};

using testsupport::WaitFor;

// Member order matters here: recorder is declared before ads, so ads is destroyed first and its
// listener pointers never outlive the object they point to. A null timeline leaves the network on
// its own thread; with one, notifications run inside the caller's RunDue.
struct Network {
  explicit Network(LocalAdNetworkOptions options, ServiceTimeline* timeline = nullptr)
      : ads(options, nullptr, timeline) {
    // The three ad listeners are attached before Start can run, so no load notification is missed.
    // The initialization listener is not set here but handed to Initialize.
    ads.SetBannerListener(&recorder);
    ads.SetInterstitialListener(&recorder);
    ads.SetRewardedVideoListener(&recorder);
  }
  // Runs before either member is destroyed, so notifications are cut off while the recorder is
  // still whole.
  ~Network() { ads.ClearListeners(); }
  void Start() { ads.Initialize("", AdKindBanner | AdKindInterstitial | AdKindRewardedVideo, &recorder); }
  Recorder recorder;
  LocalAdNetwork ads;
};

// Delays short enough for real-time tests, yet still ordered: cancelling at 0.05 s falls well
// before the countdown ends at 0.2 s, so Cancel mode yields a cancelled reward and not a finished
// one.
LocalAdNetworkOptions Fast(AdBehaviour behaviour = AdBehaviour::Finish) {
  LocalAdNetworkOptions options;
  options.behaviour = behaviour;
  options.initDelaySeconds = 0.0;
  options.loadDelaySeconds = 0.02;
  options.countdownSeconds = 0.2;
  options.cancelAfterSeconds = 0.05;
  return options;
}

}  // namespace

TEST(LocalAdNetwork, LoadsEveryKindAfterInitialisationOnItsOwnThread) {
  Network network(Fast());
  EXPECT_FALSE(network.ads.IsLoaded(AdKind::RewardedVideo));
  network.Start();
  ASSERT_TRUE(WaitFor([&] {
    return network.recorder.Has("banner loaded") && network.recorder.Has("interstitial loaded") &&
           network.recorder.Has("rewarded loaded");
  }));
  EXPECT_TRUE(network.ads.IsLoaded(AdKind::Interstitial));
  EXPECT_TRUE(network.ads.CanShow(AdKind::RewardedVideo, "REWARD_VIDEO"));
  // Initialization must be reported before any load result, whichever kind of ad loads first.
  EXPECT_EQ(network.recorder.Events().front(), "init");
  // The loop reads threads directly, so it needs the lock. Calling Has or Events below this point
  // would lock the same non-recursive mutex twice. The lock is released before network is
  // destroyed, as locals go in reverse order.
  std::lock_guard<std::mutex> lock(network.recorder.mutex);
  for (auto id : network.recorder.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(LocalAdNetwork, ScreenClosedBeforeTheCountdownIsCancelledAfterItIsFinished) {
  LocalAdNetworkOptions options = Fast();
  options.closeWhenCountdownEnds = false;  // only the close button ends the ad
  Network network(options);
  network.Start();
  ASSERT_TRUE(WaitFor([&] { return network.ads.IsLoaded(AdKind::RewardedVideo); }));

  // Show opens the screen before it returns, so the state can be read at once without waiting.
  ASSERT_TRUE(network.ads.Show(AdShowStyle::RewardedVideo, "REWARD_VIDEO"));
  AdScreenState screen = network.ads.Screen();
  EXPECT_TRUE(screen.visible);
  EXPECT_TRUE(screen.closeButtonVisible);
  EXPECT_EQ(screen.placement, "REWARD_VIDEO");
  EXPECT_GT(screen.secondsLeft, 0.0);
  EXPECT_FALSE(network.ads.CanShow(AdKind::Interstitial, "PAUSE")) << "one full-screen ad at a time";
  // The 0.2 s countdown is running in real time, so this close has to come before it ends for the
  // reward to count as cancelled.
  ASSERT_TRUE(network.ads.Close());
  ASSERT_TRUE(WaitFor([&] { return network.recorder.Has("rewarded cancelled"); }));
  EXPECT_FALSE(network.ads.Screen().visible);

  // The next video loads by itself; this time the player waits for the countdown.
  ASSERT_TRUE(WaitFor([&] { return network.ads.IsLoaded(AdKind::RewardedVideo); }));
  ASSERT_TRUE(network.ads.Show(AdShowStyle::RewardedVideo, "REWARD_VIDEO"));
  // The exact comparison relies on the remaining time stopping at zero. The screen stays open at
  // that point because closeWhenCountdownEnds is off, which leaves the close to the test.
  ASSERT_TRUE(WaitFor([&] { return network.ads.Screen().secondsLeft == 0.0; }));
  ASSERT_TRUE(network.ads.Close());
  ASSERT_TRUE(WaitFor([&] { return network.recorder.Has("rewarded finished"); }));
  EXPECT_FALSE(network.ads.Close()) << "no screen is open";
}

// Each block builds its own Network, so an event recorded in one mode cannot satisfy a wait in
// another.
TEST(LocalAdNetwork, BehaviourModes) {
  {
    Network network(Fast(AdBehaviour::Finish));
    network.Start();
    ASSERT_TRUE(WaitFor([&] { return network.ads.IsLoaded(AdKind::RewardedVideo); }));
    // Nobody calls Close in this mode: the ad ends by itself when the countdown runs out and the
    // reward is granted.
    network.ads.Show(AdShowStyle::RewardedVideo, "X");
    EXPECT_TRUE(WaitFor([&] { return network.recorder.Has("rewarded finished"); }));
  }
  {
    Network network(Fast(AdBehaviour::Cancel));
    network.Start();
    ASSERT_TRUE(WaitFor([&] { return network.ads.IsLoaded(AdKind::Interstitial); }));
    // An interstitial carries no reward, so a cancelled one is reported simply as closed. The
    // rewarded video follows only after that, since two full-screen ads cannot be open together.
    network.ads.Show(AdShowStyle::Interstitial, "X");
    EXPECT_TRUE(WaitFor([&] { return network.recorder.Has("interstitial closed"); }));
    network.ads.Show(AdShowStyle::RewardedVideo, "X");
    EXPECT_TRUE(WaitFor([&] { return network.recorder.Has("rewarded cancelled"); }));
  }
  {
    Network network(Fast(AdBehaviour::Fail));
    network.Start();
    ASSERT_TRUE(WaitFor([&] { return network.ads.IsLoaded(AdKind::RewardedVideo); }));
    // In Fail mode loading still succeeds and only showing fails. The caller learns it twice, from
    // the false result and from the notification, and no screen opens.
    EXPECT_FALSE(network.ads.Show(AdShowStyle::RewardedVideo, "X"));
    EXPECT_TRUE(WaitFor([&] { return network.recorder.Has("rewarded show failed"); }));
    EXPECT_FALSE(network.ads.Screen().visible);
  }
  {
    Network network(Fast(AdBehaviour::None));
    network.Start();
    // In None mode every requested kind reports a failed load, so callers get an answer instead of
    // waiting forever.
    EXPECT_TRUE(WaitFor([&] {
      return network.recorder.Has("interstitial failed") && network.recorder.Has("rewarded failed") &&
             network.recorder.Has("banner failed");
    }));
    EXPECT_FALSE(network.ads.IsLoaded(AdKind::Interstitial));
  }
}

TEST(LocalAdNetwork, ParsesTheBehaviourFlag) {
  EXPECT_EQ(ParseAdBehaviour("finish"), AdBehaviour::Finish);
  EXPECT_EQ(ParseAdBehaviour("cancel"), AdBehaviour::Cancel);
  EXPECT_EQ(ParseAdBehaviour("fail"), AdBehaviour::Fail);
  EXPECT_EQ(ParseAdBehaviour("none"), AdBehaviour::None);
  // Matching is exact and case-sensitive, and an unknown or empty word gives nullopt, not a
  // fallback mode.
  EXPECT_EQ(ParseAdBehaviour("Finish"), std::nullopt);
  EXPECT_EQ(ParseAdBehaviour(""), std::nullopt);
}

// On the game clock, so the load's notification has had its moment when the check is made.
TEST(LocalAdNetwork, ClearingListenersStopsNotifications) {
  LocalAdNetworkOptions options = Fast();
  options.loadDelaySeconds = 0.5;
  // Declared before network so that it is destroyed after it, as the network works through a
  // pointer to it.
  ServiceTimeline timeline;
  auto network = std::make_unique<Network>(options, &timeline);
  network->Start();
  // Initialization has no delay and runs here, while the 0.5 s loads are still outstanding when
  // the listeners are cleared.
  timeline.RunDue(0.1);
  ASSERT_TRUE(network->recorder.Has("init"));
  network->ads.ClearListeners();
  timeline.RunDue(2.0);
  // The load itself must still complete; otherwise the missing notification would prove nothing
  // about the cleared listener.
  ASSERT_TRUE(network->ads.IsLoaded(AdKind::RewardedVideo));
  EXPECT_FALSE(network->recorder.Has("rewarded loaded"));
}

// A long session logs thousands of events: memory keeps only the newest, the counts stay whole.
TEST(LocalAdNetwork, KeepsOnlyTheNewestEventsButCountsThemAll) {
  LocalAdNetwork ads(Fast());
  // Well past the limit, and always odd, so "turn" gets one event more than "merge". With a limit
  // of 10 this would log 43 events: numbers 33 to 42 are kept, "turn" counts 22 and "merge" 21.
  const std::size_t logged = LocalAdNetwork::kKeptEvents * 4 + 3;
  for (std::size_t i = 0; i < logged; ++i) {
    ads.LogEvent(i % 2 == 0 ? "turn" : "merge", {{"n", std::to_string(i)}});
  }
  const auto events = ads.LoggedEvents();
  ASSERT_EQ(events.size(), LocalAdNetwork::kKeptEvents);
  EXPECT_EQ(events.back().parameters.front().second, std::to_string(logged - 1));
  EXPECT_EQ(events.front().parameters.front().second, std::to_string(logged - LocalAdNetwork::kKeptEvents));
  EXPECT_EQ(ads.LoggedEventCount("turn") + ads.LoggedEventCount("merge"), logged);
  EXPECT_EQ(ads.LoggedEventCount("turn"), (logged + 1) / 2);
  EXPECT_EQ(ads.LoggedEventCount("never"), 0u);
}
