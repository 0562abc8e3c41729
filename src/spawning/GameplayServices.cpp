/*
 * Sends coin gains, progress events and sounds to a hook if one is set, otherwise to the real
 * service. The hooks are looked up again on each call, and a set hook replaces the service instead
 * of running beside it.
 */
#include "spawning/GameplayServices.h"

#include "persistence/Coins.h"
#include "presentation/SoundController.h"
#include "services/EventLogger.h"

namespace game::gameplay_services {

namespace {
const GameplayServiceHooks* Hooks() { return engine::Current<GameplayServiceHooks>::TryGet(); }
}  // namespace

void AddCoins(int coins) {
  // Hooks may be absent or only partly filled in, so both the pointer and this one member are
  // tested.
  if (auto* h = Hooks(); h && h->addCoins) return h->addCoins(coins);
  // With neither a hook nor a current Coins, the amount is dropped silently.
  if (engine::Current<Coins>::TryGet() != nullptr) Coins::Add(coins);
}

void LogNumberReach(int number, int minute) {
  if (auto* h = Hooks(); h && h->logNumberReach) return h->logNumberReach(number, minute);
  EventLogger::LogNumberReach(number, minute);
}

void LogInfinityReach(int timesMerged, int minute) {
  if (auto* h = Hooks(); h && h->logInfinityReach) return h->logInfinityReach(timesMerged, minute);
  EventLogger::LogInfinityReach(timesMerged, minute);
}

// The sound controller plays once the application has one; a board without sound (the
// simulator, tools) stays silent.
void PlayMergeSFX() {
  if (auto* h = Hooks(); h && h->playMergeSfx) return h->playMergeSfx();
  if (auto* sound = engine::Current<SoundController>::TryGet()) sound->PlayMergeSFX();
}

void PlaySFX(const std::string& name) {
  if (auto* h = Hooks(); h && h->playSfx) return h->playSfx(name);
  if (auto* sound = engine::Current<SoundController>::TryGet()) sound->PlaySFX(name);
}

}  // namespace game::gameplay_services
