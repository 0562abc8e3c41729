#include "spawning/GameplayServices.h"

namespace game::gameplay_services {

namespace {
const GameplayServiceHooks* Hooks() { return engine::Current<GameplayServiceHooks>::TryGet(); }
}  // namespace

// The application's coin balance, analytics logger and sound controller are reached here once
// they are part of the application context; until then a merge's side effects only reach hooks.
void AddCoins(int coins) {
  if (auto* h = Hooks(); h && h->addCoins) h->addCoins(coins);
}

void LogNumberReach(int number, int minute) {
  if (auto* h = Hooks(); h && h->logNumberReach) h->logNumberReach(number, minute);
}

void LogInfinityReach(int timesMerged, int minute) {
  if (auto* h = Hooks(); h && h->logInfinityReach) h->logInfinityReach(timesMerged, minute);
}

void PlayMergeSFX() {
  if (auto* h = Hooks(); h && h->playMergeSfx) h->playMergeSfx();
}

void PlaySFX(const std::string& name) {
  if (auto* h = Hooks(); h && h->playSfx) h->playSfx(name);
}

}  // namespace game::gameplay_services
