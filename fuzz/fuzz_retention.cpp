// The retention record: any "retention.json" text gives a record with a date and day numbers in
// range, or none.
#include <cstdlib>

#include "FuzzSupport.h"
#include "services/RetentionRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  if (const auto record = game::ParseRetentionRecord(fuzz::Text(data, size))) {
    for (int day : record->recordedDays) {
      if (day < 0 || day > 100000) std::abort();
    }
    (void)record->firstLaunchDate.ToIsoString();
  }
  return 0;
}
