#pragma once
// Holds the difficulty levels and applies one at a time. For now only the value the turns read:
// the length of every new turn. The applied values read like statics (DifficultyController::TurnTime())
// but live on the current controller, so each test and each run starts from its own.
#include "flow/Difficulty.h"
#include "platform/core/Current.h"

namespace game {

class DifficultyController {
 public:
  DifficultyController() = default;
  DifficultyController(const DifficultyController&) = delete;
  DifficultyController& operator=(const DifficultyController&) = delete;

  // Seconds per turn of the level applied last; 0 (turns never run out) until a level sets it
  // or when no controller is current.
  static float TurnTime();
  static void SetTurnTime(float seconds);

  Difficulty CurrentDifficulty() const { return _currentDifficulty; }

 private:
  float _turnTime = 0.0f;
  Difficulty _currentDifficulty = Difficulty::Easy;
};

}  // namespace game
