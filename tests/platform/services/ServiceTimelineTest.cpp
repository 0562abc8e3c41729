// The local services on the game's clock: jobs run only when the frame loop says the time has
// come, in one defined order, on the caller's thread; the ad network's loads and its
// advertisement screen's countdown follow game time, whatever the machine's speed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/services/LocalAdNetwork.h"
#include "platform/services/ServiceWorker.h"

using namespace engine;

TEST(ServiceTimeline, RunsDueJobsInDueThenSchedulingOrderAcrossWorkers) {
  ServiceTimeline timeline;
  std::vector<std::string> ran;
  auto a = std::make_unique<ServiceWorker>(&timeline);
  ServiceWorker b(&timeline);
  EXPECT_TRUE(b.OnGameClock());
  b.Schedule(0.5, [&] { ran.push_back("b 0.5"); });
  a->Schedule(0.5, [&] { ran.push_back("a 0.5"); });
  a->Schedule(0.2, [&] {
    ran.push_back("a 0.2");
    // A follow-up due by the same frame's time runs in the same call; a later one waits.
    b.Schedule(0.0, [&] { ran.push_back("b +0"); });
    b.Schedule(1.0, [&] { ran.push_back("b +1"); });
  });
  b.Schedule(-3.0, [&] { ran.push_back("b now"); });  // a negative delay is no delay
  EXPECT_EQ(timeline.NextDue(), 0.0);
  EXPECT_TRUE(ran.empty()) << "nothing runs before the frame loop asks";

  timeline.RunDue(0.1);
  EXPECT_EQ(ran, (std::vector<std::string>{"b now"}));
  timeline.RunDue(0.5);
  // The follow-up is due at this frame's time, after the two scheduled for it earlier.
  EXPECT_EQ(ran, (std::vector<std::string>{"b now", "a 0.2", "b 0.5", "a 0.5", "b +0"}));
  EXPECT_DOUBLE_EQ(*timeline.NextDue(), 1.5);  // the follow-up counts from the frame it was made in
  EXPECT_DOUBLE_EQ(b.Now(), 0.5);

  // A stopped worker's jobs are gone, and it schedules nothing more.
  a->Schedule(0.1, [&] { ran.push_back("a dropped"); });
  a.reset();
  b.Stop();
  b.Schedule(0.0, [&] { ran.push_back("b dropped"); });
  timeline.RunDue(10.0);
  EXPECT_EQ(ran.size(), 5u);
  EXPECT_EQ(timeline.NextDue(), std::nullopt);
  timeline.RunDue(3.0);
  EXPECT_DOUBLE_EQ(timeline.Now(), 10.0) << "time never runs backwards";
}

namespace {

struct Heard final : IAdsInitializationListener, IInterstitialAdListener, IRewardedVideoAdListener {
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void Add(std::string e) {
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  void OnInitializationFinished(const std::vector<std::string>&) override { Add("init"); }
  void OnInterstitialLoaded(bool) override { Add("interstitial loaded"); }
  void OnInterstitialFailedToLoad() override { Add("interstitial failed"); }
  void OnInterstitialShowFailed() override { Add("interstitial show failed"); }
  void OnInterstitialShown() override { Add("interstitial shown"); }
  void OnInterstitialClosed() override { Add("interstitial closed"); }
  void OnRewardedVideoLoaded(bool) override { Add("rewarded loaded"); }
  void OnRewardedVideoShowFailed() override { Add("rewarded show failed"); }
  void OnRewardedVideoShown() override { Add("rewarded shown"); }
  void OnRewardedVideoClosed(bool finished) override { Add(finished ? "rewarded finished" : "rewarded cancelled"); }
};

}  // namespace

// The network's own delays (0.1 s to start, 1 s to load, a 5 s countdown), in game seconds.
TEST(ServiceTimeline, AdNetworkLoadsAndCountsDownOnGameTime) {
  struct Case {
    AdBehaviour behaviour;
    double closesAt;  // after the screen opened; < 0: the show fails
    const char* last;
  };
  for (const Case& c :
       {Case{AdBehaviour::Finish, 5.0, "rewarded finished"}, Case{AdBehaviour::Cancel, 1.0, "rewarded cancelled"},
        Case{AdBehaviour::Fail, -1.0, "rewarded show failed"}}) {
    SCOPED_TRACE(ToString(c.behaviour));
    ServiceTimeline timeline;
    LocalAdNetworkOptions options;
    options.behaviour = c.behaviour;
    Heard heard;
    LocalAdNetwork ads(options, nullptr, &timeline);
    ads.SetInterstitialListener(&heard);
    ads.SetRewardedVideoListener(&heard);
    ads.Initialize("", AdKindInterstitial | AdKindRewardedVideo, &heard);

    timeline.RunDue(0.09);
    EXPECT_TRUE(heard.events.empty());
    timeline.RunDue(0.1);
    EXPECT_EQ(heard.events, std::vector<std::string>{"init"});
    timeline.RunDue(1.09);
    EXPECT_FALSE(ads.IsLoaded(AdKind::RewardedVideo));
    timeline.RunDue(1.1);
    ASSERT_TRUE(ads.IsLoaded(AdKind::RewardedVideo));

    const bool shown = ads.Show(AdShowStyle::RewardedVideo, "REWARD_VIDEO");
    EXPECT_EQ(shown, c.closesAt >= 0.0);
    timeline.RunDue(1.1);
    if (shown) {
      EXPECT_EQ(heard.events.back(), "rewarded shown");
      timeline.RunDue(1.1 + c.closesAt / 2);
      EXPECT_NEAR(ads.Screen().secondsLeft, 5.0 - c.closesAt / 2, 1e-9) << "the countdown follows the game's clock";
      timeline.RunDue(1.1 + c.closesAt - 0.01);
      EXPECT_TRUE(ads.Screen().visible);
      timeline.RunDue(1.1 + c.closesAt);
      EXPECT_FALSE(ads.Screen().visible);
    }
    EXPECT_EQ(heard.events.back(), c.last);
    for (auto id : heard.threads) EXPECT_EQ(id, std::this_thread::get_id());
    ads.ClearListeners();
  }
}
