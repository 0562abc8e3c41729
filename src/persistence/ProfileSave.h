#pragma once
// The player profile as it is stored in "profile_save.json": one record, members in this order.
#include <optional>
#include <string>
#include <vector>

#include "platform/time/DateTime.h"

namespace engine {
class JsonWriter;
class JsonObjectReader;
}  // namespace engine

namespace game {

struct ProfileSave final {
  std::optional<std::string> saveVersion;  // application version that last wrote the profile
  int coins = 0;
  int gamesPlayed = 0;  // games that reached game over
  bool tutorialComplete = false;
  int bonusTimeUseCount = 0;  // free uses of each ability, and whether it is still locked
  bool bonusTimeLocked = true;
  int scissorsUseCount = 0;
  bool scissorsLocked = true;
  int bombUseCount = 0;
  bool bombLocked = true;
  engine::DateTime timestampOfLastRewardVideo;  // UTC
  int highScore = 0;                            // all-time best
  int bestScore = 0;                            // today's best
  engine::DateTime bestScoreDate;               // local midnight of the day bestScore was set
  int appLaunchCount = 0;
  bool ratingWasGiven = false;
  int wheelSpins = 0;
  bool dailyWheelSpinClaimed = false;
  engine::DateTime dailyWheelSpinDate;    // UTC start of the current free-spin period
  int dailyRewardIndex = 0;               // next daily reward, 0 to 6
  engine::DateTime dailyRewardClaimDate;  // local midnight of the last claim
  std::string activeSeasonalEventId = "default";
  bool christmas2020TutorialComplete = false;  // kept in the file; nothing uses it
  std::string localConfig = "default";         // local game configuration of development builds

  // Indented, every member, dates as ISO 8601 in their kinds.
  void WriteJson(engine::JsonWriter& writer) const;
  // Missing members keep the fresh values; members of the wrong type (or dates that do not
  // parse) keep them too and are reported to the reader; unknown members are ignored.
  static ProfileSave ReadJson(engine::JsonObjectReader& reader);

  // The most any counter of the profile is loaded with: far above anything play can reach, and
  // far enough below the int limit that what the game adds to it cannot wrap round.
  static constexpr int MAX_COUNTER = 1000000000;
  // Brings values that no play can produce (negative coins, a launch count at the int limit)
  // back into range: coins, scores and counters at least 0, counters at most MAX_COUNTER.
  // One line per value changed, saying what it was and what it is now.
  std::vector<std::string> KeepInRange();
};

}  // namespace game
