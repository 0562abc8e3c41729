#pragma once
// Bonus time: holds the turn timer still for a number of seconds. It is prepared (the timer stops
// at once) when its button is tapped, activated when the time-stop effect has reached the timer,
// and counts down with the ability controller's tick.
#include "abilities/Ability.h"

namespace game {

class Table;
class TurnController;

class BonusTime final : public Ability {
 public:
  static constexpr const char* UNPREPARED_ERROR = "Trying to activate unprepared bonus timer ability";

  BonusTime(Table* table, TurnController* turnController);

  // Holds the turn timer (one pause entry for this ability).
  void Prepare();
  // Starts the countdown of `time` seconds; refused with an error line unless prepared.
  void Activate(float time);
  // Ends it: countdown cleared, the hold on the turn timer released. Safe to call when idle.
  void Deactivate();
  // One frame of the countdown.
  void Timestep(float delta);

  // Seconds left over the activation's length, 0..1 (0 before any activation): the bonus bar.
  float CurrentTime01() const;

  // From Prepare to Deactivate (fly-in and countdown): the button sells no second one meanwhile.
  bool IsPrepared() const { return _prepared; }
  bool IsTicking() const { return _mainTimerTicking; }
  float TimeLeft() const { return _timeCurrent; }

 private:
  Table* _table;  // kept with the others; bonus time does not touch the board
  TurnController* _turnController;
  float _time = 0.0f;
  float _timeCurrent = 0.0f;
  bool _prepared = false;
  bool _mainTimerTicking = false;
};

}  // namespace game
