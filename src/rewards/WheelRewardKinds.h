#pragma once
// The reward kinds the wheel and the daily rewards hand out. The reward model owns them; until
// its headers are part of this build the same shapes are declared here, so the wheel and the
// daily rewards build either way and need no change once the model is in.
#if __has_include("rewards/RewardTypeValue.h")
#include "rewards/RewardTypeValue.h"
#else
// RewardType itself (or its stand-in) comes with the icon bank.
#include "presentation/IconsBank.h"

namespace game {

struct RewardTypeValue {
  RewardType reward = RewardType::Coins;
  int value = 0;

  RewardTypeValue() = default;
  RewardTypeValue(RewardType reward_, int value_) : reward(reward_), value(value_) {}
  bool operator==(const RewardTypeValue&) const = default;
};

inline const char* RewardTypeName(RewardType type) {
  switch (type) {
    case RewardType::Coins: return "Coins";
    case RewardType::BonusTime: return "BonusTime";
    case RewardType::Scissors: return "Scissors";
    case RewardType::Bomb: return "Bomb";
  }
  return "Unknown";
}

}  // namespace game
#endif
