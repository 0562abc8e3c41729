// The ad manager and the attribution manager as components: the frame loop updates them and
// its focus changes reach the ad manager.
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AttributionService.h"
#include "services/AttributionManager.h"
#include "services/ServicesTestSupport.h"

using engine::AdKind;
using game::AdManager;
using game::AdShowResult;

// The services are declared before the runtime, so the runtime and the ad manager in its scene are
// destroyed first, while the network and consent module they use still exist.
TEST(ServicesInScene, TheFrameLoopDrivesTheAdManager) {
  // The services on the frame clock: the frame loop runs their jobs at the start of a frame.
  engine::ServiceTimeline timeline;
  engine::LocalAdNetwork network(servicestest::FastAds(), nullptr, &timeline);
  engine::LocalConsentManager consent(servicestest::FastConsent(), &timeline);
  engine::ScopedCurrent<game::EventLogger> logger(network);
  engine::Runtime runtime;
  runtime.frameStartHook = [&timeline](double time) { timeline.RunDue(time); };
  AdManager* manager = runtime.GetScene().CreateObject("Main")->AddComponent<AdManager>(network, consent);
  // The test never calls the manager's Update itself, so a loop that failed to update components
  // would show up as a wait running out.
  auto frame = [&] { runtime.Frame(1.0f / 60.0f); };

  bool initialised = false;
  manager->Init(game::AdvertisementConfig::BuiltIn(), [&] { initialised = true; });
  EXPECT_EQ(&AdManager::Instance(), manager);
  // Both are needed before an ad can be shown: initialisation reported back and an interstitial
  // loaded.
  ASSERT_TRUE(servicestest::StepUntil(frame, [&] { return initialised && network.IsLoaded(AdKind::Interstitial); }));
  manager->SetShowAds(true);

  std::optional<AdShowResult> result;
  manager->ShowAd("PAUSE", [&](AdShowResult r) { result = r; });
  ASSERT_TRUE(servicestest::StepUntil(frame, [&] { return result.has_value(); }));
  // Canceled is expected for this placement even though FastAds is left at its Finish behaviour.
  EXPECT_EQ(*result, AdShowResult::Canceled);

  // "PAUSE" suppresses one foreground ad; the second return shows the launch placement.
  ASSERT_TRUE(servicestest::StepUntil(frame, [&] { return network.IsLoaded(AdKind::Interstitial); }));
  // Losing and regaining focus get a frame apiece, so the manager sees two separate changes.
  runtime.GetInput().QueueFocus(false);
  frame();
  runtime.GetInput().QueueFocus(true);
  frame();
  // The wait above made sure an interstitial was ready, so an empty list means the ad was
  // suppressed, not that none was available.
  EXPECT_TRUE(manager->activeAds.empty());
  runtime.GetInput().QueueFocus(false);
  frame();
  runtime.GetInput().QueueFocus(true);
  frame();
  // ASSERT, because the next line indexes the first element.
  ASSERT_EQ(manager->activeAds.size(), 1u);
  EXPECT_EQ(manager->activeAds[0]->placementId, "APPLICATION_LAUNCH");
  EXPECT_TRUE(network.Screen().visible);
}

TEST(ServicesInScene, AttributionManagerLivesOnItsOwnObject) {
  testsupport::TempFolder folder;
  engine::LocalAttributionOptions options;
  options.delaySeconds = 0.0;
  engine::ServiceTimeline timeline;
  engine::LocalAttributionService service(folder.Path(), options, &timeline);
  engine::Runtime runtime;
  runtime.frameStartHook = [&timeline](double time) { timeline.RunDue(time); };
  // Create receives just the service, so the runtime whose scene holds the new object has to exist
  // by now.
  game::AttributionManager* attribution = game::AttributionManager::Create(service);
  ASSERT_NE(attribution, nullptr);
  EXPECT_EQ(attribution->Object()->Name(), "AttributionManager");
  std::optional<std::string> received;
  // Subscribed before Init, so the data cannot arrive unheard.
  attribution->ReceiveConversionData.Add([&](const std::string& data) { received = data; });
  attribution->Init("", "");
  EXPECT_EQ(game::AttributionManager::Instance(), attribution);
  ASSERT_TRUE(servicestest::StepUntil([&] { runtime.Frame(1.0f / 60.0f); }, [&] { return received.has_value(); }));
  // The data is raw JSON text and is searched as such, so this relies on there being no space
  // after the colon.
  EXPECT_NE(received->find("\"attribution_status\":\"Organic\""), std::string::npos);
}
