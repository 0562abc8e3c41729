#pragma once
// The local stand-ins of every outside service for one run, wired together: the ad network
// forwards its event log to the analytics service, and every file lives in the data directory.
// The application (or a test) owns one and hands its parts to the game's service wrappers.
#include <filesystem>

#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalConsentManager.h"
#include "platform/services/PushMessagingService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/UrlOpener.h"

namespace engine {

struct LocalServicesOptions {
  LocalAdNetworkOptions ads;
  LocalConsentOptions consent;
  LocalAttributionOptions attribution;
  double remoteFetchDelaySeconds = 0.0;
  // Every service's delays on this game-clock timeline (scripted and simulated runs); none:
  // each service on a thread of its own and the steady clock (the window).
  ServiceTimeline* timeline = nullptr;
};

class LocalServices final {
 public:
  LocalServices(const std::filesystem::path& dataDirectory, LocalServicesOptions options = {})
      : analytics(dataDirectory),
        ads(options.ads, &analytics, options.timeline),
        consent(options.consent, options.timeline),
        remoteConfig(dataDirectory, options.remoteFetchDelaySeconds, options.timeline),
        attribution(dataDirectory, options.attribution, options.timeline) {}
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // Declared so that the analytics service outlives the ad network that feeds it.
  LocalAnalyticsService analytics;
  LocalAdNetwork ads;
  LocalConsentManager consent;
  LocalRemoteConfigService remoteConfig;
  LocalPushMessagingService push;
  LocalAttributionService attribution;
  RecordingUrlOpener urls;  // the headless host's link opener; the desktop backend has its own
};

}  // namespace engine
