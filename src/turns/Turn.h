#pragma once
// One turn of a game: its number, its length and the time spent in it.
#include "platform/core/Event.h"

namespace game {

class Turn final {
 public:
  // Writes "Turn: <id>" to the log.
  Turn(int id, float timeMax);
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

  int id = 0;         // the first turn of a game is 1
  float timeMax = 0;  // seconds; 0 makes a turn that never runs out
  float timeCurrent = 0;
  // Raised once, when timeCurrent reaches timeMax.
  engine::Event<Turn&> TurnTimeComplete;

  // Advances the turn while it has time left; once the time is up further steps change nothing.
  void Timestep(float delta);
};

}  // namespace game
