/*
 * Adds a reward to the player's saved balance or free uses; ClaimReward also plays the coin
 * animation.
 */
#include "ui/rewards/RewardUtils.h"

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

#include "ui/widgets/CoinsPanel.h"

namespace game {

void RewardUtils::ClaimReward(RewardType type, int value) {
  // Must be read before crediting: with 100 coins and a reward of 50, the animation receives 100
  // and 50.
  const int before = Coins::Value();
  CreditReward(type, value);
  if (type == RewardType::Coins) CoinsPanel::PlayCoinAnimationOnFirstInstance(before, value);
}

void RewardUtils::CreditReward(RewardType type, int value) {
  switch (type) {
    case RewardType::Coins:
      // Widened before adding, so the sum can't overflow an int.
      Coins::SetValue(static_cast<std::int64_t>(Coins::Value()) + value);
      return;
    case RewardType::BonusTime:
      Profile::SetBonusTimeFreeUses(engine::SaturatingAdd(Profile::BonusTimeFreeUses(), value));
      return;
    case RewardType::Scissors:
      Profile::SetScissorsFreeUses(engine::SaturatingAdd(Profile::ScissorsFreeUses(), value));
      return;
    case RewardType::Bomb:
      Profile::SetBombFreeUses(engine::SaturatingAdd(Profile::BombFreeUses(), value));
      return;
  }
  // Reached only by a value matching no case; nothing is credited.
  engine::Log::ErrorF("Unknown reward type {0}", static_cast<int>(type));
}

}  // namespace game
