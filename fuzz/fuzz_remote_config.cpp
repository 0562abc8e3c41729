// The remote configuration as the local service fetches it from "remote_config.json": any file
// gives values (or the defaults) of the types registered, each finite.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/ServiceWorker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  fuzz::PutInput(engine::LocalRemoteConfigService::FILE_NAME, data, size);
  // On a timeline of its own, as in a scripted run: the fetch runs here when the timeline is
  // stepped, with no worker thread to start and no waiting for it.
  engine::ServiceTimeline timeline;
  engine::LocalRemoteConfigService service(fuzz::Scratch(), 0.0, &timeline);
  const std::vector<engine::RemoteConfigDefault> defaults = {
      {"turn_time", std::int32_t{12}},
      {"reward_video_timer", 120.0f},
      {"chance_of_star_increase", std::int32_t{10}},
      {"gained_reward_merge_increase", 0.05},
      {"AD_BREAK_INTERVAL", std::string("1")},
      {"cohort_name", std::string("default")},
  };
  service.SetDefaults(defaults);
  bool done = false;
  service.FetchAndActivate([&done](engine::FetchStatus) { done = true; });
  timeline.RunDue(1.0);
  service.DispatchCompletions();
  if (!done) std::abort();  // the fetch never reported back
  for (const auto& entry : defaults) {
    const engine::RemoteConfigValue value = service.GetValue(entry.key);
    if (!std::isfinite(value.DoubleValue())) std::abort();
    (void)value.StringValue();
  }
  (void)service.GetValue("a key nobody registered");
  return 0;
}
