// The script runner's parser: any script file gives commands or an error naming a line of it.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const engine::ScriptParseResult result = engine::ParseScript(fuzz::Text(data, size), "fuzz.txt");
  if (result.error && result.error->line < 0) std::abort();
  return 0;
}
