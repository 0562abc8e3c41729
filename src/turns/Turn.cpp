/*
 * Adds up a turn's time, overshoot included (29.9 + 0.2 gives 30.1 of 30), before announcing its
 * end.
 */
#include "turns/Turn.h"

#include "platform/core/Log.h"

namespace game {

Turn::Turn(int id_, float timeMax_) : id(id_), timeMax(timeMax_) { engine::Log::InfoF("Turn: {0}", id); }

void Turn::Timestep(float delta) {
  if (!(timeMax > timeCurrent)) return;
  timeCurrent += delta;
  if (timeCurrent >= timeMax) TurnTimeComplete.Invoke(*this);
}

}  // namespace game
