// The stored attribution device id: any file gives a well-formed id, and an unusable file is set
// aside rather than lost.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/services/AttributionService.h"
#include "platform/services/ServiceWorker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  fuzz::PutInput(engine::LocalAttributionService::DEVICE_ID_FILE, data, size);
  // On a timeline: no worker thread is started for an input that only reads the id. A new id is
  // made from a seed, as in a seeded run: the system's random generator costs more per draw than
  // the whole of the reading.
  engine::ServiceTimeline timeline;
  engine::LocalAttributionOptions options;
  options.deviceIdSeed = 1;
  engine::LocalAttributionService service(fuzz::Scratch(), options, &timeline);
  const std::string id = service.GetDeviceId();
  if (id.size() < 8 || id.size() > 64) std::abort();
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) std::abort();
  }
  return 0;
}
