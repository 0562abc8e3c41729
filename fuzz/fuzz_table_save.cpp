// The saved-game loader: any text in "table_save.json", and any payload text inside it, gives a
// record or none without a fault, and what the game writes of it reads back the same.
#include <cstdlib>

#include "FuzzSupport.h"
#include "board/GameSave.h"
#include "platform/core/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::optional<engine::Json> json = engine::ParseJson(fuzz::Text(data, size), nullptr);
  if (!json) return 0;
  engine::JsonObjectReader reader(*json, "table_save.json");
  const game::GameSave save = game::GameSave::ReadJson(reader);
  for (const game::ChipSave& chip : save.chips) {
    const std::string payload = chip.payload.value_or("");
    (void)game::NumberChipSave::FromPayload(payload);
    (void)game::UniqueChipSave::FromPayload(payload);
  }
  fuzz::ExpectSameWhenReadBack(save, "table_save.json");
  return 0;
}
