#include "sim/Bot.h"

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

}  // namespace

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
      const CellView& chip = board.At(x, y);
      if (!Movable(chip)) continue;
      // Onto an equal neighbour: the board lets go as soon as the chip enters its cell.
      for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const int tx = x + dx, ty = y + dy;
        if (!board.Inside(tx, ty)) continue;
        const CellView& target = board.At(tx, ty);
        if (target.kind == CellView::Kind::Number && target.number == chip.number) {
          moves.push_back({Move{x, y, {{tx, ty}}}, true, chip.number, tx, ty});
        }
      }
      // Sideways through empty cells, then the fall.
      for (int dir : {-1, 1}) {
        Move move{x, y, {}};
        for (int tx = x + dir; tx >= 0 && tx < board.width; tx += dir) {
          if (board.At(tx, y).kind != CellView::Kind::Empty) break;
          move.path.push_back({tx, y});
          const int top = TopBelow(board, tx, y);
          const bool merges = top >= 0 && board.At(tx, top).kind == CellView::Kind::Number &&
                              board.At(tx, top).number == chip.number;
          moves.push_back({move, merges, chip.number, tx, merges ? top : top + 1});
        }
      }
    }
  }
  return moves;
}

namespace {

// Any simple move, uniformly.
class RandomBot final : public Bot {
 public:
  std::string Name() const override { return "random"; }
  std::optional<Move> Choose(const BoardView& board, engine::Random& random) override {
    // A game frozen for the player's touch gets one first.
    if (auto touch = WakeTouch(board)) return touch;
    const auto moves = SimpleMoves(board);
    if (moves.empty()) return std::nullopt;
    return moves[static_cast<std::size_t>(random.Range(0, static_cast<int>(moves.size())))].move;
  }
};

// Merges first: the one that makes the highest number, with a bonus when the merged chip then
// sits next to its new number (a cascade waiting to happen); lowest rows first on a tie, since
// clearing the bottom makes room. Without a merge it lets the turn run out, touching a chip
// first when the game stands still waiting for the player.
class GreedyBot final : public Bot {
 public:
  std::string Name() const override { return "greedy"; }
  std::optional<Move> Choose(const BoardView& board, engine::Random& random) override {
    (void)random;
    const CandidateMove* best = nullptr;
    int bestScore = 0;
    const auto moves = SimpleMoves(board);
    for (const CandidateMove& c : moves) {
      if (!c.merges) continue;
      const int made = c.number + 1;
      int score = made * 100 - c.resultY;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}}) {
        const int nx = c.resultX + dx, ny = c.resultY + dy;
        if (board.Inside(nx, ny) && board.At(nx, ny).kind == CellView::Kind::Number && board.At(nx, ny).number == made) {
          score += 1000;  // the merge sets up the next one
        }
      }
      if (best == nullptr || score > bestScore) {
        best = &c;
        bestScore = score;
      }
    }
    if (best != nullptr) return best->move;
    return WakeTouch(board);
  }
};

}  // namespace

std::unique_ptr<Bot> MakeBot(const std::string& name) {
  if (name == "greedy") return std::make_unique<GreedyBot>();
  if (name == "random") return std::make_unique<RandomBot>();
  if (name == "fickle") return MakeFickleBot();
  return nullptr;
}

std::vector<std::string> BotNames() { return {"greedy", "random", "fickle"}; }

}  // namespace game::sim
