// The profile loader: any text in "profile_save.json" gives a record in range (or none), and
// what the game writes of it reads back the same.
#include <cstdlib>

#include "FuzzSupport.h"
#include "persistence/ProfileSave.h"
#include "platform/core/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::optional<engine::Json> json = engine::ParseJson(fuzz::Text(data, size), nullptr);
  if (!json) return 0;
  engine::JsonObjectReader reader(*json, "profile_save.json");
  game::ProfileSave save = game::ProfileSave::ReadJson(reader);
  save.KeepInRange();
  constexpr int kMax = game::ProfileSave::MAX_COUNTER;
  if (save.coins < 0 || save.highScore < 0 || save.bestScore < 0) std::abort();
  for (int counter : {save.gamesPlayed, save.bonusTimeUseCount, save.scissorsUseCount, save.bombUseCount,
                      save.appLaunchCount, save.wheelSpins}) {
    if (counter < 0 || counter > kMax) std::abort();
  }
  fuzz::ExpectSameWhenReadBack(save, "profile_save.json");
  return 0;
}
