#pragma once
// What a merge reports beyond the board: coins to the player's balance, the "element_merge"
// analytics events and the merge sounds. A test (or a tool) can install a GameplayServiceHooks
// to see or replace these calls; without one they go to the application's services.
#include <functional>
#include <string>

#include "platform/core/Current.h"

namespace game {

struct GameplayServiceHooks {
  std::function<void(int coins)> addCoins;
  std::function<void(int number, int minute)> logNumberReach;
  std::function<void(int timesMerged, int minute)> logInfinityReach;
  std::function<void()> playMergeSfx;
  std::function<void(const std::string& name)> playSfx;
};

namespace gameplay_services {

void AddCoins(int coins);
// "element_merge" with "number_merge" and "minute".
void LogNumberReach(int number, int minute);
// "element_merge" with "infinity_merge" and "minute".
void LogInfinityReach(int timesMerged, int minute);
void PlayMergeSFX();
void PlaySFX(const std::string& name);

}  // namespace gameplay_services
}  // namespace game
