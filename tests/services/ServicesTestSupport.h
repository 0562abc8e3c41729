#pragma once
// A small rig for the services tests: the real local ad network and consent module with short
// delays, the event logger and the ad manager installed as current instances, and a frame
// stepper that runs the manager's update until something holds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/core/Current.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalConsentManager.h"
#include "services/AdManager.h"
#include "services/EventLogger.h"

namespace servicestest {

inline engine::LocalAdNetworkOptions FastAds(engine::AdBehaviour behaviour = engine::AdBehaviour::Finish) {
  engine::LocalAdNetworkOptions options;
  options.behaviour = behaviour;
  options.initDelaySeconds = 0.0;
  options.loadDelaySeconds = 0.02;
  options.countdownSeconds = 0.1;
  options.cancelAfterSeconds = 0.02;
  return options;
}

inline engine::LocalConsentOptions FastConsent() {
  engine::LocalConsentOptions options;
  options.delaySeconds = 0.005;
  return options;
}

// Steps frames (each a manager update, then a short sleep) until `done` holds or time runs out.
template <typename Step, typename Pred>
bool StepUntil(Step step, Pred done, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  step();
  return done();
}

class AdsRig {
 public:
  explicit AdsRig(engine::LocalAdNetworkOptions ads = FastAds(), engine::LocalConsentOptions consent = FastConsent())
      : network(ads), consentModule(consent), logger(network), manager(network, consentModule) {}

  game::AdManager& Manager() { return manager.Value(); }

  template <typename Pred>
  bool StepUntil(Pred done, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    return servicestest::StepUntil([this] { Manager().Update(); }, done, timeout);
  }
  // Frames for a while, whatever happens.
  void StepFor(std::chrono::milliseconds duration) {
    StepUntil([] { return false; }, duration);
  }

  // Init with the shipped placements, wait for the SDK, switch ads on.
  void Start(bool showAds = true) {
    Manager().Init(game::AdvertisementConfig::BuiltIn(), [this] {
      ++initCompleteCount;
      initThread = std::this_thread::get_id();
    });
    EXPECT_TRUE(StepUntil([this] { return initCompleteCount > 0; }));
    Manager().SetShowAds(showAds);
  }
  bool WaitLoaded(engine::AdKind kind) {
    return StepUntil([this, kind] { return network.IsLoaded(kind); });
  }

  engine::LocalAdNetwork network;
  engine::LocalConsentManager consentModule;
  engine::ScopedCurrent<game::EventLogger> logger;
  engine::ScopedCurrent<game::AdManager> manager;  // last: goes first, before what it listens to
  int initCompleteCount = 0;
  std::thread::id initThread;
};

}  // namespace servicestest
