#include "sim/Bot.h"

#include <algorithm>
#include <cmath>

#include "board/MergeRule.h"
#include "sim/BoardCopy.h"

namespace game::sim {

namespace {

bool Movable(const CellView& cell) { return cell.kind == CellView::Kind::Number && !cell.grouped; }

// The first occupied cell under (x, y) in column x, -1 when the column is empty below it.
int TopBelow(const BoardView& board, int x, int y) {
  for (int below = y - 1; below >= 0; --below) {
    if (board.At(x, below).kind != CellView::Kind::Empty) return below;
  }
  return -1;
}

// Whether a chip dragged onto `target` merges with it: numbers by the board's rule, a star
// with a star.
bool Merges(const CellView& dragged, const CellView& target) {
  if (dragged.kind == CellView::Kind::Number && target.kind == CellView::Kind::Number) {
    return merge_rule::NumbersMerge(dragged.number, target.number);
  }
  return dragged.kind == CellView::Kind::Star && target.kind == CellView::Kind::Star;
}

constexpr std::pair<int, int> NEIGHBOURS[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Onto an equal neighbour (the board lets go as soon as the chip enters its cell), and sideways
// through empty cells, then the fall, for the chip at (x, y).
void MovesOf(const BoardView& board, int x, int y, std::vector<CandidateMove>& moves) {
  const CellView& chip = board.At(x, y);
  const bool star = chip.kind == CellView::Kind::Star;
  for (const auto& [dx, dy] : NEIGHBOURS) {
    const int tx = x + dx, ty = y + dy;
    if (!board.Inside(tx, ty)) continue;
    if (Merges(chip, board.At(tx, ty)))
      moves.push_back({Move{x, y, {{tx, ty}}}, true, chip.grouped, star, chip.number, tx, ty});
  }
  for (int dir : {-1, 1}) {
    Move move{x, y, {}};
    for (int tx = x + dir; tx >= 0 && tx < board.width; tx += dir) {
      if (board.At(tx, y).kind != CellView::Kind::Empty) break;
      move.path.push_back({tx, y});
      const int top = TopBelow(board, tx, y);
      const bool merges = top >= 0 && Merges(chip, board.At(tx, top));
      moves.push_back({move, merges, chip.grouped, star, chip.number, tx, merges ? top : top + 1});
    }
  }
}

int Height(const BoardView& board, int x) {
  int h = 0;
  for (int y = 0; y < board.height; ++y) {
    if (board.At(x, y).kind != CellView::Kind::Empty) h = y + 1;
  }
  return h;
}

int Chips(const BoardView& board) {
  int n = 0;
  for (const CellView& c : board.cells) n += c.kind == CellView::Kind::Empty ? 0 : 1;
  return n;
}

// Neighbouring pairs that merge: merges a player can make at once.
int ReadyPairs(const BoardView& board) {
  int pairs = 0;
  for (int x = 0; x < board.width; ++x) {
    for (int y = 0; y < board.height; ++y) {
      const CellView& c = board.At(x, y);
      if (c.kind == CellView::Kind::Empty) continue;
      if (x + 1 < board.width && Merges(c, board.At(x + 1, y))) ++pairs;
      if (y + 1 < board.height && Merges(c, board.At(x, y + 1))) ++pairs;
    }
  }
  return pairs;
}

// How close the board is to the top: the highest column over the board's height.
int Peak(const BoardView& board) {
  int peak = 0;
  for (int x = 0; x < board.width; ++x) peak = std::max(peak, Height(board, x));
  return peak;
}

// A use of an ability that pays on this board. A free use (the game grants a few a game, and
// they are gone with it) goes on any board it helps: the cross explosion or the bomb once a
// column is three rows from the top, the scissors once six chips are linked, bonus time when
// the turn is about to run out with a merge ready. A use paid with coins only when the board
// is one row from the top and plenty of coins are left over for a continue.
std::optional<Action> AbilityThatPays(const BoardView& board, const GameView& game) {
  const int peak = Peak(board);
  const bool danger = peak >= board.height - 1;
  const bool crowded = peak >= board.height - 3;
  auto worth = [&game, danger](const GameView::Ability& a, bool helps) {
    if (a.locked || !helps) return false;
    return a.freeUses > 0 || (danger && a.price > 0 && game.coins >= 3 * a.price + 100);
  };
  auto countCross = [&board](int cx, int cy) {
    int n = 0;
    for (int x = 0; x < board.width; ++x) n += board.At(x, cy).kind == CellView::Kind::Empty ? 0 : 1;
    for (int y = 0; y < board.height; ++y) n += y != cy && board.At(cx, y).kind != CellView::Kind::Empty ? 1 : 0;
    return n;
  };
  if (crowded && game.stars > 0) {
    int best = -1;
    std::pair<int, int> at{0, 0};
    for (int x = 0; x < board.width; ++x) {
      for (int y = 0; y < board.height; ++y) {
        if (board.At(x, y).kind == CellView::Kind::Empty) continue;
        const int n = countCross(x, y);
        if (n > best) {
          best = n;
          at = {x, y};
        }
      }
    }
    if (best > 0) return Action::Use("buttonStar", at);
  }
  if (worth(game.bomb, crowded)) {
    // The band of three rows that holds the most chips.
    int best = -1, pivot = 1;
    for (int y = 1; y + 1 < board.height; ++y) {
      int n = 0;
      for (int x = 0; x < board.width; ++x) {
        for (int dy = -1; dy <= 1; ++dy) n += board.At(x, y + dy).kind == CellView::Kind::Empty ? 0 : 1;
      }
      if (n > best) {
        best = n;
        pivot = y;
      }
    }
    for (int x = 0; x < board.width; ++x) {
      if (board.At(x, pivot).kind != CellView::Kind::Empty) return Action::Use("buttonBomb", std::pair{x, pivot});
    }
  }
  int grouped = 0;
  for (const CellView& c : board.cells) grouped += c.grouped ? 1 : 0;
  if (worth(game.scissors, grouped >= 6)) return Action::Use("buttonScissors");
  const bool turnEnding = game.turnSeconds > 0.0 && !game.bonusTimeRunning && game.turnSecondsLeft < 4.0;
  if (worth(game.bonusTime, turnEnding && ReadyPairs(board) >= 1)) return Action::Use("buttonBonusTime");
  return std::nullopt;
}

Decision Wait(const BoardView& board, int weighed, const BotSettings& settings) {
  Decision d;
  if (auto touch = WakeTouch(board)) d.action = Action::Drag(*touch);
  d.thinkSeconds = ThinkSeconds(board, weighed, settings.thinkScale);
  return d;
}

// Any move, uniformly, now and then an ability at random.
class RandomBot final : public Bot {
 public:
  explicit RandomBot(BotSettings settings) : _settings(settings) {}
  std::string Name() const override { return "random"; }
  Decision Decide(const BoardView& board, const GameView& game, BoardCopy*, engine::Random& random) override {
    // A game frozen for the player's touch gets one first.
    if (board.frozen) return Wait(board, 1, _settings);
    const auto moves = AllMoves(board);
    Decision d;
    // A careless player still looks the board over before picking.
    d.thinkSeconds = ThinkSeconds(board, static_cast<int>(moves.size()), _settings.thinkScale);
    if (random.Range(0, 20) == 0) {
      if (auto use = AbilityThatPays(board, game)) {
        d.action = use;
        return d;
      }
    }
    if (moves.empty()) return d;
    d.action = Action::Drag(moves[static_cast<std::size_t>(random.Range(0, static_cast<int>(moves.size())))].move);
    return d;
  }

 private:
  BotSettings _settings;
};

// Merges first: the one that makes the highest number, with a bonus when the merged chip then
// sits next to its new number (a cascade waiting to happen); lowest rows first on a tie, since
// clearing the bottom makes room. Without a merge it moves a chip beside an equal one, and only
// without that lets the turn run out; it uses an ability when it pays.
class GreedyBot final : public Bot {
 public:
  explicit GreedyBot(BotSettings settings) : _settings(settings) {}
  std::string Name() const override { return "greedy"; }
  Decision Decide(const BoardView& board, const GameView& game, BoardCopy*, engine::Random&) override {
    if (board.frozen) return Wait(board, 1, _settings);
    const auto moves = AllMoves(board);
    Decision d;
    d.thinkSeconds = ThinkSeconds(board, static_cast<int>(moves.size()), _settings.thinkScale);
    if (auto use = AbilityThatPays(board, game)) {
      d.action = use;
      return d;
    }
    const CandidateMove* best = nullptr;
    int bestScore = 0;
    for (const CandidateMove& c : moves) {
      int score = 0;
      if (c.merges) {
        const int made = c.star ? 0 : merge_rule::MergedNumber(c.number);
        score = 10000 + made * 100 - c.resultY;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}}) {
          const int nx = c.resultX + dx, ny = c.resultY + dy;
          if (board.Inside(nx, ny) && board.At(nx, ny).kind == CellView::Kind::Number &&
              merge_rule::NumbersMerge(board.At(nx, ny).number, made)) {
            score += 1000;  // the merge sets up the next one
          }
        }
      } else if (!c.group && !c.star) {
        // Beside an equal chip where it lands: a merge for the next move.
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}}) {
          const int nx = c.resultX + dx, ny = c.resultY;
          if (board.Inside(nx, ny) && !(nx == c.move.fromX && ny == c.move.fromY) &&
              board.At(nx, ny).kind == CellView::Kind::Number &&
              merge_rule::NumbersMerge(board.At(nx, ny).number, c.number)) {
            score = std::max(score, 100 + c.number - c.resultY);
          }
        }
      }
      if (score > 0 && (best == nullptr || score > bestScore)) {
        best = &c;
        bestScore = score;
      }
    }
    if (best != nullptr) d.action = Action::Drag(best->move);
    return d;
  }

 private:
  BotSettings _settings;
};

// Tries its drags on a copy of the board and keeps the one that leaves the best board: the
// merges made on the way (the high ones count most), room under the top, and merges ready for
// the next move; the best few are weighed once more with the best second move after them. It
// uses an ability when it pays, and lets the turn run out only when no drag moves anything.
class LookAheadBot final : public Bot {
 public:
  explicit LookAheadBot(BotSettings settings) : _settings(settings) {}
  std::string Name() const override { return "lookahead"; }
  bool LooksAhead() const override { return true; }

  Decision Decide(const BoardView& board, const GameView& game, BoardCopy* copy, engine::Random& random) override {
    if (board.frozen) return Wait(board, 1, _settings);
    std::vector<CandidateMove> moves = AllMoves(board);
    Decision d;
    d.thinkSeconds =
        ThinkSeconds(board, std::min<int>(static_cast<int>(moves.size()), FIRST_TRIES), _settings.thinkScale);
    // A player short of skill makes a move at random now and then.
    if (_settings.skill < 1.0 && random.Range(0, 1000) >= static_cast<int>(_settings.skill * 1000.0)) {
      if (!moves.empty()) {
        d.action = Action::Drag(moves[static_cast<std::size_t>(random.Range(0, static_cast<int>(moves.size())))].move);
      }
      return d;
    }
    if (auto use = AbilityThatPays(board, game)) {
      d.action = use;
      return d;
    }
    if (copy == nullptr || moves.empty()) return d;

    // The likeliest first: merges, then a chip beside an equal one where it lands, then the rest
    // (nearest columns first, as they come).
    std::stable_sort(moves.begin(), moves.end(), [&board](const CandidateMove& a, const CandidateMove& b) {
      return Promise(board, a) > Promise(board, b);
    });
    // Every merge and every set-up is worth a try, of the rest only the first few.
    std::size_t keep = 0;
    int others = moves.empty() || Promise(board, moves.front()) < 2000 ? 0 : OTHER_TRIES;
    while (keep < moves.size() && keep < static_cast<std::size_t>(FIRST_TRIES) &&
           (Promise(board, moves[keep]) >= 1000 || others++ < OTHER_TRIES)) {
      ++keep;
    }
    moves.resize(keep);

    struct Tried {
      const CandidateMove* move;
      double value;
      Outcome outcome;
      int kept;
    };
    std::vector<Tried> tried;
    for (const CandidateMove& c : moves) {
      Outcome o = copy->Try(c.move);
      if (!o.moved) continue;
      const double value = Value(o.after, &o);

      const int kept = copy->Keep();
      tried.push_back({&c, value, std::move(o), kept});
    }
    if (tried.empty()) return d;
    std::stable_sort(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) { return a.value > b.value; });

    // The best few, once more with the best merge after them.
    const std::size_t deeper = std::min<std::size_t>(tried.size(), SECOND_LOOKS);
    for (std::size_t i = 0; i < deeper; ++i) {
      if (tried[i].kept < 0) continue;
      const BoardView& after = tried[i].outcome.after;
      std::vector<CandidateMove> next = AllMoves(after);
      std::stable_sort(next.begin(), next.end(), [&after](const CandidateMove& a, const CandidateMove& b) {
        return Promise(after, a) > Promise(after, b);
      });
      if (next.size() > static_cast<std::size_t>(SECOND_TRIES)) next.resize(SECOND_TRIES);
      const double base = Value(after, nullptr);
      double bestNext = 0.0;
      copy->StartFrom(tried[i].kept);
      for (const CandidateMove& c : next) {
        if (Promise(after, c) < 1000) break;  // merges and set-ups only
        const Outcome o = copy->Try(c.move);
        if (o.moved) bestNext = std::max(bestNext, Value(o.after, &o) - base);
      }
      copy->StartFrom(-1);
      tried[i].value += 0.5 * bestNext;
    }
    const auto best =
        std::max_element(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) { return a.value < b.value; });
    // The best drag even when it makes the board no better: moving chips about within a turn
    // costs nothing and finds merges the next look sees (waiting out the turn brings a row).
    d.action = Action::Drag(best->move->move);
    return d;
  }

 private:
  static constexpr int FIRST_TRIES = 8;
  static constexpr int OTHER_TRIES = 2;
  static constexpr std::size_t SECOND_LOOKS = 2;
  static constexpr int SECOND_TRIES = 3;

  static int Promise(const BoardView& board, const CandidateMove& c) {
    if (c.merges) return 2000 + c.number * 10 - c.resultY;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}}) {
      const int nx = c.resultX + dx, ny = c.resultY + dy;
      if (board.Inside(nx, ny) && !(nx == c.move.fromX && ny == c.move.fromY) &&
          Merges(board.At(c.move.fromX, c.move.fromY), board.At(nx, ny))) {
        return 1000 + c.number;
      }
    }
    return c.group ? 10 : 0;
  }

  // What a board is worth to a player: merges made getting there (high numbers most), room
  // under the top, and merges ready to make.
  static double Value(const BoardView& board, const Outcome* outcome) {
    double v = 0.0;
    if (outcome != nullptr) v += 4.0 * outcome->madeSum + 2.0 * outcome->highestMade;
    v -= 1.5 * Chips(board);
    const int peak = Peak(board);
    if (peak >= board.height - 1) v -= 40.0;
    if (peak >= board.height - 2) v -= 15.0;
    v += 6.0 * std::min(ReadyPairs(board), 4);
    return v;
  }

  BotSettings _settings;
};

}  // namespace

ContinueAnswer Bot::AnswerContinue(const ContinueOffer& offer) {
  // A video costs nothing but the time; coins when the game was going well enough and some
  // remain afterwards for the abilities.
  if (offer.video) return ContinueAnswer::Video;
  if (offer.coins && offer.balance >= offer.price && offer.balance - offer.price >= offer.price / 2) {
    return ContinueAnswer::Coins;
  }
  return ContinueAnswer::Decline;
}

std::optional<Move> WakeTouch(const BoardView& board) {
  if (!board.frozen) return std::nullopt;
  for (int x = 0; x < board.width; ++x) {
    for (int y = 0; y < board.height; ++y) {
      if (board.At(x, y).kind != CellView::Kind::Empty) return Move{x, y, {}};
    }
  }
  return std::nullopt;
}

std::vector<CandidateMove> SimpleMoves(const BoardView& board) {
  std::vector<CandidateMove> moves;
  for (int x = 0; x < board.width; ++x) {
    for (int y = 0; y < board.height; ++y) {
      if (Movable(board.At(x, y))) MovesOf(board, x, y, moves);
    }
  }
  return moves;
}

std::vector<CandidateMove> AllMoves(const BoardView& board) {
  std::vector<CandidateMove> moves;
  for (int x = 0; x < board.width; ++x) {
    for (int y = 0; y < board.height; ++y) {
      const CellView& c = board.At(x, y);
      if (c.kind == CellView::Kind::Number || c.kind == CellView::Kind::Star) MovesOf(board, x, y, moves);
    }
  }
  return moves;
}

double ThinkSeconds(const BoardView& board, int optionsWeighed, double scale) {
  // About half a second to react, a glance over the chips, a quarter second for each doubling
  // of the options weighed.
  const double glance = 0.02 * Chips(board);
  const double weigh = 0.25 * std::log2(1.0 + std::max(0, optionsWeighed));
  return scale * (0.5 + glance + weigh);
}

std::unique_ptr<Bot> MakeBot(const std::string& name, const BotSettings& settings) {
  if (name == "greedy") return std::make_unique<GreedyBot>(settings);
  if (name == "random") return std::make_unique<RandomBot>(settings);
  if (name == "lookahead") return std::make_unique<LookAheadBot>(settings);
  if (name == "fickle") return MakeFickleBot();
  return nullptr;
}

std::vector<std::string> BotNames() { return {"greedy", "random", "lookahead", "fickle"}; }

}  // namespace game::sim
