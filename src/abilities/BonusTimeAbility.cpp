/*
 * Holds one pause on the turn timer from Prepare to Deactivate, with a countdown between them that
 * starts at Activate. Timestep ends the use itself when the time runs out.
 */
#include "abilities/BonusTimeAbility.h"

#include <algorithm>

#include "turns/TurnController.h"
#include "platform/core/Log.h"

namespace game {

BonusTime::BonusTime(Table* table, TurnController* turnController) : _table(table), _turnController(turnController) {
  (void)_table;
}

void BonusTime::Prepare() {
  _prepared = true;
  if (_turnController != nullptr) _turnController->Pause(this);
}

void BonusTime::Activate(float time) {
  if (!_prepared) {
    engine::Log::Error(UNPREPARED_ERROR);
    return;
  }
  _time = time;
  _timeCurrent = time;
  _mainTimerTicking = true;
}

void BonusTime::Deactivate() {
  _prepared = false;
  _mainTimerTicking = false;
  _timeCurrent = 0.0f;
  if (_turnController != nullptr) _turnController->Go(this);
}

void BonusTime::Timestep(float delta) {
  if (!_prepared || !_mainTimerTicking || !(_timeCurrent > 0.0f)) return;
  _timeCurrent -= delta;
  if (_timeCurrent <= 0.0f) Deactivate();
}

// With 4 s left of 10 this gives 0.4; after Deactivate it gives 0, although _time keeps its old
// length.
float BonusTime::CurrentTime01() const {
  if (!(_time > 0.0f)) return 0.0f;
  return std::clamp(_timeCurrent / _time, 0.0f, 1.0f);
}

}  // namespace game
