/*
 * Builds the four abilities over one shared board and publishes the controller as the current
 * instance while it lives. Of the four, only bonus time advances through Tick.
 */
#include "abilities/AbilityController.h"

namespace game {

// _previousInstance is declared last, so the slot is taken only once all four abilities exist.
AbilityController::AbilityController(Table* table, TargetSelectMode* targetSelectMode, TurnController* turnController)
    : _crossExplode(std::make_unique<game::CrossExplosion>(table, targetSelectMode)),
      _scissors(std::make_unique<game::Scissors>(table, turnController)),
      _bomb(std::make_unique<game::Bomb>(table, targetSelectMode, turnController)),
      _bonusTime(std::make_unique<game::BonusTime>(table, turnController)),
      _previousInstance(engine::Current<AbilityController>::Exchange(this)) {}

AbilityController::~AbilityController() {
  // Only hand the slot back if nobody installed another controller since.
  if (engine::Current<AbilityController>::TryGet() == this)
    engine::Current<AbilityController>::Exchange(_previousInstance);
}

void AbilityController::Tick(float deltaTime) { _bonusTime->Timestep(deltaTime); }

}  // namespace game
