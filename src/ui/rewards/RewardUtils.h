#pragma once
// Granting a reward: coins go to the balance (the first coin counter in the scene counts up to
// the new balance), ability rewards to the profile's free uses of that ability. Granting never
// unlocks a locked ability.
#include "rewards/RewardType.h"

namespace game {

class RewardUtils final {
 public:
  static void ClaimReward(RewardType type, int value);
  // The same in the profile only, with nothing shown.
  static void CreditReward(RewardType type, int value);
};

}  // namespace game
