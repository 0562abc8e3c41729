#pragma once
// The simulator's players. A bot looks at the settled board and what the screen shows around it
// (the turn's clock, coins, stars, the ability buttons) and decides what to do and how long it
// takes to decide, the way a player would; the simulator then does it through the game's own
// input (a drag, a tap on an ability button and on its target), so the game's rules decide what
// happens. A bot that looks ahead tries its drags on a copy of the board first (BoardCopy).
// To add a bot: derive from Bot, and add a line to MakeBot.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace game::sim {

class BoardCopy;

// One cell of the board as a player sees it.
struct CellView {
  enum class Kind { Empty, Number, Star, Special };
  Kind kind = Kind::Empty;
  int number = 0;        // for Number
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

// What the screen shows around the board.
struct GameView {
  double turnSeconds = 0.0;  // the turn's length; 0 for a turn that never runs out
  double turnSecondsLeft = 0.0;
  bool bonusTimeRunning = false;  // the turn's clock is stopped
  int coins = 0;
  int stars = 0;  // star charges for the cross explosion
  struct Ability {
    bool locked = true;
    int freeUses = 0;
    int price = 0;  // in coins, once the free uses are spent
  };
  Ability bonusTime, scissors, bomb;
};

// Press on (fromX, fromY), drag through `path` (cells, in order), release; an empty path is a
// touch that moves nothing. A press on a linked chip drags its whole group.
struct Move {
  int fromX = 0;
  int fromY = 0;
  std::vector<std::pair<int, int>> path;
};

// What a bot does next: a drag, or a tap on an ability button (then, for the bomb and the cross
// explosion, a tap on the target cell).
struct Action {
  enum class Kind { Drag, Ability };
  Kind kind = Kind::Drag;
  Move move;
  std::string button;                         // for Ability: the button's path on the screen
  std::optional<std::pair<int, int>> target;  // the cell tapped once the button has been pressed
  static Action Drag(Move m) { return Action{Kind::Drag, std::move(m), {}, {}}; }
  static Action Use(std::string button, std::optional<std::pair<int, int>> target = std::nullopt) {
    return Action{Kind::Ability, {}, std::move(button), target};
  }
};

// The bot's answer on a settled board: what it does (none to let the turn run out) and the
// seconds it looks before it does it (the turn's clock runs meanwhile).
struct Decision {
  std::optional<Action> action;
  double thinkSeconds = 1.0;
};

// The continue offer at the end of a game.
struct ContinueOffer {
  bool video = false;  // a video continues the game
  bool coins = false;  // coins do, at `price`
  int price = 0;
  int balance = 0;
  int score = 0;
};
enum class ContinueAnswer { Video, Coins, Decline };

struct BotSettings {
  // 1 plays as well as the bot can; 0 plays every move at random; in between, each move is the
  // bot's own with this chance, else a random one.
  double skill = 1.0;
  // Scales the think-time model (1: a practised player's pace).
  double thinkScale = 1.0;
};

// A way out of the running game through the pause screen.
enum class Leave { Restart, ToMenu };

// The running game as a bot sees it between its drags, every frame.
struct GameMoment {
  double now = 0.0;            // game seconds
  bool settling = false;       // chips falling or merging
  bool interruptible = false;  // the pause button is there to be pressed (no dialog, ad or fade)
  // The balance covers the level's price: a restart takes it again, and so does the new game
  // after a trip to the menu (leaving through the pause screen ends the game).
  bool newGamePaid = true;
};

class Bot {
 public:
  virtual ~Bot() = default;
  virtual std::string Name() const = 0;
  // The next thing to do on a settled board. `copy` is the game's board as it is now, for a bot
  // that tries its drags first (null when the bot does not look ahead).
  virtual Decision Decide(const BoardView& board, const GameView& game, BoardCopy* copy, engine::Random& random) = 0;
  // Whether the bot wants a copy of the board for Decide.
  virtual bool LooksAhead() const { return false; }
  virtual ContinueAnswer AnswerContinue(const ContinueOffer& offer);
  // Whether to spin a wheel the game offers (a free spin a badge gave).
  virtual bool SpinsWheels() const { return true; }
  // Whether to leave the game now (in the middle of a settling, a flight, a celebration);
  // most players never do.
  // Whether Interrupt may ever say yes (the moment is not worked out for a bot that never leaves).
  virtual bool MayInterrupt() const { return false; }
  virtual std::optional<Leave> Interrupt(const GameMoment& moment, engine::Random& random) {
    (void)moment;
    (void)random;
    return std::nullopt;
  }
};

// The player who restarts and leaves for the menu in the middle of things (sim/FickleBot.cpp).
std::unique_ptr<Bot> MakeFickleBot();

// "greedy", "random", "lookahead", "fickle"; null for an unknown name.
std::unique_ptr<Bot> MakeBot(const std::string& name, const BotSettings& settings = {});
std::vector<std::string> BotNames();

// Drags a player makes: a chip, a star or a linked group onto an equal neighbour, or sideways
// through empty cells to a column where it falls. `merges` tells whether the dragged chip lands
// on one that merges with it (the rule's answer; for a group, for the chip pressed).
struct CandidateMove {
  Move move;
  bool merges = false;
  bool group = false;  // the press picks up a linked group
  bool star = false;
  int number = 0;   // the number dragged
  int resultX = 0;  // where the chip ends up (the merged chip, when it merges)
  int resultY = 0;
};
// Single chips only (numbers), the moves the greedy and random bots draw from.
std::vector<CandidateMove> SimpleMoves(const BoardView& board);
// Single chips, stars and linked groups.
std::vector<CandidateMove> AllMoves(const BoardView& board);
// A touch that moves nothing, for a game that stands still until the player touches a chip;
// none when the game is not frozen.
std::optional<Move> WakeTouch(const BoardView& board);

// How long a player looks at this board before acting: a reaction, a glance over the chips and
// a moment for each option weighed, times `scale`.
double ThinkSeconds(const BoardView& board, int optionsWeighed, double scale);

}  // namespace game::sim
