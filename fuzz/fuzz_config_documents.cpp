// The tuning documents (difficulty settings, game configuration), which a remote value can
// replace: any text gives a document or a refusal, never a fault.
#include <cstdlib>

#include "FuzzSupport.h"
#include "difficulty/ConfigLoader.h"
#include "difficulty/DifficultyController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view text = fuzz::Text(data, size);
  (void)game::DifficultyController::ParseSettings(text);
  (void)game::ConfigLoader::FromJson(text, "fuzz");
  return 0;
}
