#pragma once
// The turn clock of the whole run. The mode ticks it while a game runs; anything that must stop
// the clock while its own sequence plays pauses it with itself as the blocker and releases it
// with Go(itself). The clock runs only while no blocker holds it.
#include <memory>
#include <vector>

#include "turns/ITickable.h"
#include "turns/Turn.h"
#include "platform/core/Event.h"

namespace game {

class TurnController final : public ITickable {
 public:
  TurnController() = default;
  TurnController(const TurnController&) = delete;
  TurnController& operator=(const TurnController&) = delete;

  // False until the first game is prepared, then true for the rest of the run.
  bool isRunning = false;

  // Raised when the current turn's time is up.
  engine::Event<TurnController&> TurnOutOfTime;
  // Raised when a following turn begins (not for turn 1 of a new game).
  engine::Event<TurnController&> NewTurnStart;

  // The current turn, or null before the first game.
  Turn* CurrentTurn() const { return _currentTurn.get(); }
  // Share of the current turn's time spent, 0..1 (0 without a turn or for an endless turn).
  float CurrentTime01() const;
  // Length of every new turn in seconds, from the difficulty controller.
  static float TurnTime();

  // A new game: no blockers, no turn, then turn 1.
  void PrepareToStartFromTurnOne();
  // A loaded game: turn `value` begins (raising NewTurnStart); blockers are kept.
  void PrepareToStartTurn(int value);
  // Ends the current turn and begins the next one.
  void ForceNextTurn();
  // Raises TurnOutOfTime at once.
  void TimeoutTurn();

  // Adds a hold on the clock (the same sender may hold it more than once).
  void Pause(const void* sender);
  // Releases one hold of the sender; an unknown sender changes nothing.
  void Go(const void* sender);
  std::size_t BlockerCount() const { return _blockers.size(); }
  bool IsBlocked() const { return !_blockers.empty(); }

  // Gives the current turn `seconds` more (its spent time drops, kept within 0..timeMax).
  void AddTimeToCurrentTurn(float seconds);
  void ResetCurrentTurnTime();

  // Steps the current turn while running and unblocked.
  void Tick(float dt) override;

 private:
  void SetCurrentTurn(std::shared_ptr<Turn> turn);

  std::vector<const void*> _blockers;
  // Shared so that a turn stays alive while its own completion handlers start the next one.
  std::shared_ptr<Turn> _currentTurn;
  engine::SubscriptionId _turnSubscription = 0;
};

}  // namespace game
