#pragma once
// What the mode reads to configure a game: the game configuration by name ("configs/<name>"),
// the difficulty levels, and the infinity level's milestone list ("target_number_merges").
#include <string>
#include <vector>

#include "flow/GameConfig.h"

#include "flow/Difficulty.h"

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

// The configuration in the resource "configs/<name>"; a missing member keeps a new config's value.
// A missing or broken resource is logged and gives the built-in configuration of that name, so a
// game can always start ("milestone" is then the milestone goal up to 99).
GameConfig LoadGameConfig(const std::string& name);
// Parses a configuration document; false (with `error`) when it is not one.
bool ParseGameConfig(const std::string& text, GameConfig& out, std::string* error);

// The milestone list. Entries that are not objects, numbers that do not rise, and an unknown reward
// kind are logged and left out; a list that does not end with 99 gets 99 appended, so a game on it
// always ends its milestones the way the level expects.
std::vector<TargetNumberData> LoadTargetNumberDatas();
std::vector<TargetNumberData> ParseTargetNumberDatas(const std::string& text);

}  // namespace mode_config
}  // namespace game
