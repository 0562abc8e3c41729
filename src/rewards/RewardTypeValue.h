#pragma once
// One reward: its kind and its amount (coins, or free uses of an ability).
#include <functional>
#include <vector>

#include "rewards/RewardType.h"

namespace game {

struct RewardTypeValue {
  RewardType reward = RewardType::Coins;
  int value = 0;

  RewardTypeValue() = default;
  RewardTypeValue(RewardType reward_, int value_) : reward(reward_), value(value_) {}
  bool operator==(const RewardTypeValue&) const = default;
};

// Several rewards taken at once (the daily rewards' claim).
using RewardTypeMultipleHandler = std::function<void(const std::vector<RewardTypeValue>&)>;

// "Coins", "BonusTime", "Scissors", "Bomb" (the names the log lines use).
const char* RewardTypeName(RewardType type);

}  // namespace game
