/*
 * Gives each reward kind its fixed name; a value outside the enum yields "Unknown" instead of an
 * error.
 */
#include "rewards/RewardTypeValue.h"

namespace game {

const char* RewardTypeName(RewardType type) {
  switch (type) {
    case RewardType::Coins:
      return "Coins";
    case RewardType::BonusTime:
      return "BonusTime";
    case RewardType::Scissors:
      return "Scissors";
    case RewardType::Bomb:
      return "Bomb";
  }
  return "Unknown";
}

}  // namespace game
