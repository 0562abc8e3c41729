#pragma once
// The names the mode configures a game with, and the infinity level's milestone list
// ("target_number_merges").
#include <string>
#include <vector>

#include "difficulty/GameConfig.h"

#include "difficulty/Difficulty.h"

#include "rewards/RewardType.h"

namespace game {

// One milestone of the infinity level.
struct TargetNumberData {
  int numberToTrigger = 0;
  bool giveReward = false;
  RewardType rewardType = RewardType::Coins;
  int rewardValue = 0;
};

namespace mode_config {

inline constexpr const char* DEFAULT_CONFIG = "default";
inline constexpr const char* MILESTONE_CONFIG = "milestone";
inline constexpr const char* TARGET_NUMBER_MERGES = "target_number_merges";

// The milestone list. Entries that are not objects, numbers that do not rise, and an unknown reward
// kind are logged and left out; a list that does not end with 99 gets 99 appended, so a game on it
// always ends its milestones the way the level expects.
std::vector<TargetNumberData> LoadTargetNumberDatas();
std::vector<TargetNumberData> ParseTargetNumberDatas(const std::string& text);

}  // namespace mode_config
}  // namespace game
