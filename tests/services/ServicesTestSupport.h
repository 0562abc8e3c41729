#pragma once
// A small rig for the services tests: the real local ad network and consent module with short
// delays on the frame clock, the event logger and the ad manager installed as current
// instances, and a frame stepper that runs the manager's update until something holds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/core/Current.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalConsentManager.h"
#include "platform/services/ServiceWorker.h"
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

// Where the services under test time themselves: on the frame clock, as in a scripted run (their
// jobs run at the start of a frame), or on threads of their own on the steady clock, as the
// window played by hand runs them. Only the cases about notifications handed over from a
// vendor SDK's thread take threads.
enum class On { Frames, Threads };

// The frame clock of a test: each frame is 1/60 s of game time and runs the jobs due by then.
class FrameClock {
 public:
  engine::ServiceTimeline* Timeline() { return &_timeline; }
  void Frame() {
    _now += 1.0 / 60.0;
    _timeline.RunDue(_now);
  }

 private:
  engine::ServiceTimeline _timeline;
  double _now = 0.0;
};

// Frames (each one `step`) until `done` holds, at most `frames` of them.
template <typename Step, typename Pred>
bool StepUntil(Step step, Pred done, int frames = 180) {
  for (int frame = 0; frame < frames; ++frame) {
    step();
    if (done()) return true;
  }
  return done();
}
// The same on a test's frame clock: its frame, then `step`; at most `seconds` of frame time.
template <typename Step, typename Pred>
bool StepUntil(FrameClock& clock, Step step, Pred done, double seconds = 3.0) {
  return StepUntil(
      [&] {
        clock.Frame();
        step();
      },
      done, static_cast<int>(seconds * 60.0));
}

// With services on their own threads: steps until `done` holds, yielding to those threads
// between looks; the cap on the wall clock is generous, as a loaded machine may be slow to run
// them. (What is awaited is written by another thread and read by `step`: there is nothing to
// block on.)
template <typename Step, typename Pred>
bool StepUntilOnThreads(Step step, Pred done, std::chrono::milliseconds cap = std::chrono::milliseconds(10000)) {
  const auto end = std::chrono::steady_clock::now() + cap;
  while (std::chrono::steady_clock::now() < end) {
    step();
    if (done()) return true;
    std::this_thread::yield();
  }
  step();
  return done();
}

class AdsRig {
 public:
  explicit AdsRig(engine::LocalAdNetworkOptions ads = FastAds(), engine::LocalConsentOptions consent = FastConsent(),
                  On on = On::Frames)
      : on(on),
        network(ads, nullptr, on == On::Frames ? clock.Timeline() : nullptr),
        consentModule(consent, on == On::Frames ? clock.Timeline() : nullptr),
        logger(network),
        manager(network, consentModule) {}

  game::AdManager& Manager() { return manager.Value(); }

  // Frames (each a manager update) until `done` holds.
  template <typename Pred>
  bool StepUntil(Pred done) {
    auto update = [this] { Manager().Update(); };
    return on == On::Frames ? servicestest::StepUntil(clock, update, done) : StepUntilOnThreads(update, done);
  }
  // Frames for `seconds` of frame time, whatever happens (on frames only).
  void StepFor(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
      clock.Frame();
      Manager().Update();
    }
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

  FrameClock clock;
  On on;
  engine::LocalAdNetwork network;
  engine::LocalConsentManager consentModule;
  engine::ScopedCurrent<game::EventLogger> logger;
  engine::ScopedCurrent<game::AdManager> manager;  // last: goes first, before what it listens to
  int initCompleteCount = 0;
  std::thread::id initThread;
};

}  // namespace servicestest
