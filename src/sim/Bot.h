#pragma once
// The simulator's players. A bot looks at the settled board and picks one drag, the way a
// player would; the simulator then drags it through the game's own input, so the game's rules
// decide what the drag does. To add a bot: derive from Bot, and add a line to MakeBot.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Random.h"

namespace game::sim {

// One cell of the board as a player sees it.
struct CellView {
  enum class Kind { Empty, Number, Star, Special };
  Kind kind = Kind::Empty;
  int number = 0;      // for Number
  bool grouped = false;  // linked into a group (a press picks up the whole group)
};

// The chip layer, column by column; (0, 0) is the bottom left.
struct BoardView {
  int width = 0;
  int height = 0;
  std::vector<CellView> cells;  // width * height, index x * height + y
  bool frozen = false;          // the game stands still until the player touches a chip
  const CellView& At(int x, int y) const { return cells[static_cast<std::size_t>(x * height + y)]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Press on (fromX, fromY), drag through `path` (cells, in order), release; an empty path is a
// touch that moves nothing.
struct Move {
  int fromX = 0;
  int fromY = 0;
  std::vector<std::pair<int, int>> path;
};

// A way out of the running game through the pause screen.
enum class Leave { Restart, ToMenu };

// The running game as a bot sees it between its drags, every frame.
struct GameMoment {
  double now = 0.0;        // game seconds
  bool settling = false;   // chips falling or merging
  bool interruptible = false;  // the pause button is there to be pressed (no dialog, ad or fade)
};

class Bot {
 public:
  virtual ~Bot() = default;
  virtual std::string Name() const = 0;
  // The next drag on a settled board, or none to let the turn run out.
  virtual std::optional<Move> Choose(const BoardView& board, engine::Random& random) = 0;
  // Whether to leave the game now (in the middle of a settling, a flight, a celebration);
  // most players never do.
  virtual std::optional<Leave> Interrupt(const GameMoment& moment, engine::Random& random) {
    (void)moment;
    (void)random;
    return std::nullopt;
  }
};

// The player who restarts and leaves for the menu in the middle of things (sim/FickleBot.cpp).
std::unique_ptr<Bot> MakeFickleBot();

// "greedy", "random", "fickle"; null for an unknown name.
std::unique_ptr<Bot> MakeBot(const std::string& name);
std::vector<std::string> BotNames();

// Drags that move a single chip: onto an equal neighbour, or sideways through empty cells to a
// column where it falls (the simple moves every bot draws from). `merges` tells whether the
// chip lands on an equal number.
struct CandidateMove {
  Move move;
  bool merges = false;
  int number = 0;   // the number dragged
  int resultX = 0;  // where the chip ends up (the merged chip, when it merges)
  int resultY = 0;
};
std::vector<CandidateMove> SimpleMoves(const BoardView& board);
// A touch that moves nothing, for a game that stands still until the player touches a chip;
// none when the game is not frozen.
std::optional<Move> WakeTouch(const BoardView& board);

}  // namespace game::sim
