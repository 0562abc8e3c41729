#pragma once
// A second board beside the game's, for a bot that thinks before it drags. It takes the game's
// board through the game's own saved form (the chips, stars, badges and links), and a drag tried
// on it goes through the same input, the same board and the same gameplay controller as in the
// game, so what it shows is what the drag would do there: the falls, the merges and the cascade
// after them, until the board has settled.
//
// Nothing of the game's is touched: the copy has its own scene, input, tweens, random numbers
// and gameplay services (a badge's coins go nowhere), made the current ones only while it plays,
// and the running id counter of the game's elements is put back after every try.
#include <memory>
#include <optional>

#include "sim/Bot.h"

namespace game {
class Table;
struct GameSave;
}  // namespace game

namespace game::sim {

// What one drag did on the copy.
struct Outcome {
  bool moved = false;  // the board is other than before
  int merges = 0;      // the drag's own and the cascade's
  int madeSum = 0;     // the numbers the merges made, added up
  int highestMade = 0;
  bool settled = true;  // false when the copy had not settled after its frame limit
  BoardView after;
};

class BoardCopy {
 public:
  BoardCopy();
  ~BoardCopy();
  BoardCopy(const BoardCopy&) = delete;
  BoardCopy& operator=(const BoardCopy&) = delete;

  // Takes the game's board as it is now; `maxChipNumber` is the game's goal chip.
  void Take(const Table& live, int maxChipNumber);
  // Takes a saved board, of a board of the default size.
  void Take(const GameSave& save, int maxChipNumber);
  // Plays `move` on the board tries start from: the one taken, or one kept.
  Outcome Try(const Move& move);
  // Keeps the board the last try left (until the next Take), for tries of a second move after
  // the first; StartFrom makes tries start from it, StartFrom(-1) from the board taken.
  int Keep();
  void StartFrom(int kept);
  // Drags tried since the copy was made.
  long Tries() const;

 private:
  struct World;
  std::unique_ptr<World> _world;
};

}  // namespace game::sim
