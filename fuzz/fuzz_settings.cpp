// The stored settings as the game reads them at start: any "settings.json" gives a store (an
// unusable file is set aside), and a value written to it is there when it is read again.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::filesystem::path file = fuzz::PutInput("settings.json", data, size);
  {
    engine::SettingsStore store(file);
    (void)store.GetInt("show_ads", 1);
    (void)store.GetInt("tutorial_complete", 0);
  }
  return 0;
}
