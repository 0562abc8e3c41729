/*
 * Drives one turn at a time: Tick feeds it frame time, its completion event is passed on as
 * TurnOutOfTime, and ForceNextTurn puts its successor in place. Running out of time does not
 * itself advance the turn; that takes a call to ForceNextTurn. Every change of turn goes through
 * SetCurrentTurn, which keeps the subscription matched to the turn.
 */
#include "turns/TurnController.h"

#include <algorithm>

#include "difficulty/DifficultyController.h"
#include "platform/core/Log.h"

namespace game {

float TurnController::CurrentTime01() const {
  if (!_currentTurn || !(_currentTurn->timeMax > 0.0f)) return 0.0f;
  return std::clamp(_currentTurn->timeCurrent / _currentTurn->timeMax, 0.0f, 1.0f);
}

float TurnController::TurnTime() { return DifficultyController::TurnTime(); }

void TurnController::PrepareToStartFromTurnOne() {
  _blockers.clear();
  // Without a current turn, ForceNextTurn starts at id 1 and raises no NewTurnStart.
  SetCurrentTurn(nullptr);
  isRunning = true;
  ForceNextTurn();
}

void TurnController::PrepareToStartTurn(int value) {
  SetCurrentTurn(std::make_shared<Turn>(value - 1, TurnTime()));
  isRunning = true;
  ForceNextTurn();
}

void TurnController::ForceNextTurn() {
  engine::Log::Info("start next turn");
  const bool following = _currentTurn != nullptr;
  const int id = following ? _currentTurn->id + 1 : 1;
  auto turn = std::make_shared<Turn>(id, TurnTime());
  SetCurrentTurn(turn);
  // Listen before announcing, so a handler that ends this turn at once finds it wired up.
  _turnSubscription = turn->TurnTimeComplete.Add([this](Turn&) { TurnOutOfTime.Invoke(*this); });
  if (following) NewTurnStart.Invoke(*this);
}

void TurnController::TimeoutTurn() { TurnOutOfTime.Invoke(*this); }

void TurnController::Pause(const void* sender) {
  _blockers.push_back(sender);
  engine::Log::InfoF("pause to {0}", _blockers.size());
}

void TurnController::Go(const void* sender) {
  engine::Log::InfoF("remove from {0}", _blockers.size());
  // Takes out the first match only, so a sender that paused twice must release twice.
  auto it = std::find(_blockers.begin(), _blockers.end(), sender);
  if (it != _blockers.end()) _blockers.erase(it);
}

void TurnController::AddTimeToCurrentTurn(float seconds) {
  if (!_currentTurn) return;
  // With timeMax 30 and 12 spent, 20 seconds more gives -8, which is clamped to 0.
  _currentTurn->timeCurrent =
      std::clamp(_currentTurn->timeCurrent - seconds, 0.0f, std::max(_currentTurn->timeMax, 0.0f));
}

void TurnController::ResetCurrentTurnTime() {
  if (_currentTurn) _currentTurn->timeCurrent = 0.0f;
}

void TurnController::Tick(float dt) {
  if (!isRunning || !_blockers.empty() || !_currentTurn) return;
  // This second owner holds the turn until Timestep returns, even if a handler has replaced
  // _currentTurn.
  std::shared_ptr<Turn> turn = _currentTurn;
  turn->Timestep(dt);
}

void TurnController::SetCurrentTurn(std::shared_ptr<Turn> turn) {
  // Has to come before the replacement below, since the subscription id belongs to the old turn's
  // event.
  if (_currentTurn) _currentTurn->TurnTimeComplete.Remove(_turnSubscription);
  _turnSubscription = 0;
  _currentTurn = std::move(turn);
}

}  // namespace game
