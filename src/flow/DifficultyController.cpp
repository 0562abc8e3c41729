/*
 * Both accessors work on the current controller; reading falls back to 0 without one, while
 * writing has no fallback.
 */
#include "flow/DifficultyController.h"

namespace game {

float DifficultyController::TurnTime() {
  const DifficultyController* current = engine::Current<DifficultyController>::TryGet();
  return current != nullptr ? current->_turnTime : 0.0f;
}

void DifficultyController::SetTurnTime(float seconds) {
  engine::Current<DifficultyController>::Get()._turnTime = seconds;
}

}  // namespace game
