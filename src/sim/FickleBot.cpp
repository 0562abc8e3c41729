// A player who does not finish what he starts: he plays as the greedy player does, but after
// some of his drags he presses pause while the board is still settling (or a chip still flies,
// or a celebration still plays) and restarts the game or leaves for the menu, then plays on in
// the next game. It is the soak's way to end games at every awkward moment.
#include <memory>

#include "sim/Bot.h"

namespace game::sim {

namespace {

// The share of drags followed by a way out, how soon after the drag it comes (game seconds:
// a cascade's falls and merges, a goal chip's flight of 1.5 s), and how many ways out a
// simulated game may take, so that it still ends in a lost game.
constexpr double LEAVE_CHANCE = 0.12;
constexpr float LEAVE_AFTER_MIN = 0.05f;
constexpr float LEAVE_AFTER_MAX = 1.8f;
constexpr int MAX_LEAVES = 4;

class FickleBot final : public Bot {
 public:
  FickleBot() : _player(MakeBot("greedy")) {}

  std::string Name() const override { return "fickle"; }

  Decision Decide(const BoardView& board, const GameView& game, BoardCopy* copy, engine::Random& random) override {
    Decision decision = _player->Decide(board, game, copy, random);
    const std::optional<Action>& action = decision.action;
    if (action && action->kind == Action::Kind::Drag && !action->move.path.empty() && !_leaveAt &&
        _leaves < MAX_LEAVES && random.NextDouble() < LEAVE_CHANCE) {
      _pendingDelay = random.Range(LEAVE_AFTER_MIN, LEAVE_AFTER_MAX);
      _kind = random.Next(2) == 0 ? Leave::Restart : Leave::ToMenu;
    }
    return decision;
  }

  bool MayInterrupt() const override { return true; }
  std::optional<Leave> Interrupt(const GameMoment& moment, engine::Random& random) override {
    (void)random;
    // The delay counts from the first moment after the drag.
    if (_pendingDelay) {
      _leaveAt = moment.now + *_pendingDelay;
      _pendingDelay.reset();
    }
    if (!_leaveAt || moment.now < *_leaveAt || !moment.interruptible) return std::nullopt;
    _leaveAt.reset();
    // Either way out throws the game away and the next one costs the level's price again: a
    // player short of it keeps the game he has (the menu would refuse him the level).
    if (!moment.newGamePaid) return std::nullopt;
    ++_leaves;
    return _kind;
  }

 private:
  std::unique_ptr<Bot> _player;
  std::optional<float> _pendingDelay;
  std::optional<double> _leaveAt;
  Leave _kind = Leave::Restart;
  int _leaves = 0;
};

}  // namespace

std::unique_ptr<Bot> MakeFickleBot() { return std::make_unique<FickleBot>(); }

}  // namespace game::sim
