/*
 * Grants a reward by its type: coins go to the balance, with a coin animation if a panel is there
 * to play it, and the other kinds add free uses to the profile.
 */
#include "ui/RewardUtils.h"

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

#include "ui/CoinsPanel.h"

namespace game {

void RewardUtils::ClaimReward(RewardType type, int value) {
  switch (type) {
    case RewardType::Coins: {
      // Read before crediting, because the animation needs the old balance.
      const int before = Coins::Value();
      // Widened first, so the sum cannot overflow an int.
      Coins::SetValue(static_cast<std::int64_t>(before) + value);
      if constexpr (requires { CoinsPanel::PlayCoinAnimationOnFirstInstance(before, value); }) {
        CoinsPanel::PlayCoinAnimationOnFirstInstance(before, value);
      } else if (auto* scene = engine::Current<engine::Scene>::TryGet()) {
        CoinsPanel* first = scene->FindFirst<CoinsPanel>();
        if (first != nullptr) first->PlayCoinAnimation(before, value);
      }
      return;
    }
    case RewardType::BonusTime:
      Profile::SetBonusTimeFreeUses(Profile::BonusTimeFreeUses() + value);
      return;
    case RewardType::Scissors:
      Profile::SetScissorsFreeUses(Profile::ScissorsFreeUses() + value);
      return;
    case RewardType::Bomb:
      Profile::SetBombFreeUses(Profile::BombFreeUses() + value);
      return;
  }
  // Reached only by a value outside the four kinds; nothing is granted.
  engine::Log::ErrorF("Unknown reward type {0}", static_cast<int>(type));
}

}  // namespace game
