#pragma once
// The four abilities of a run, one instance each, and their tick (the bonus-time countdown). The
// default mode creates it once from the board, the target-select mode and the turn controller,
// ticks it while its gameplay updates and binds its abilities to the gameplay screen's buttons.
//
// Being the run's one controller, it is also the current instance while it lives, so the screen
// can ask whether a bonus time is still running before it sells another.
#include <memory>

#include "abilities/Bomb.h"
#include "abilities/BonusTimeAbility.h"
#include "abilities/CrossExplosion.h"
#include "abilities/Scissors.h"
#include "turns/ITickable.h"
#include "platform/core/Current.h"

namespace game {

class Table;
class TargetSelectMode;
class TurnController;

class AbilityController final : public ITickable {
 public:
  AbilityController(Table* table, TargetSelectMode* targetSelectMode, TurnController* turnController);
  ~AbilityController() override;
  AbilityController(const AbilityController&) = delete;
  AbilityController& operator=(const AbilityController&) = delete;

  // The live controller, or null.
  static AbilityController* TryInstance() { return engine::Current<AbilityController>::TryGet(); }

  game::CrossExplosion& CrossExplode() { return *_crossExplode; }
  game::Scissors& Scissors() { return *_scissors; }
  game::Bomb& Bomb() { return *_bomb; }
  game::BonusTime& BonusTime() { return *_bonusTime; }

  // Advances the bonus-time countdown.
  void Tick(float deltaTime) override;

 private:
  std::unique_ptr<game::CrossExplosion> _crossExplode;
  std::unique_ptr<game::Scissors> _scissors;
  std::unique_ptr<game::Bomb> _bomb;
  std::unique_ptr<game::BonusTime> _bonusTime;
  AbilityController* _previousInstance = nullptr;
};

}  // namespace game
