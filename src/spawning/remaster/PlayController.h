#pragma once
// The remaster mode's gameplay pieces. RemasterGameplayController is the mode's own gameplay
// controller, so far without behaviour. PlayController builds a sample layered board: a root grid
// of 6 x 8 x 3 with a cell background in every cell of layer 0, and in layer 1, on the even
// columns of the four bottom rows, one chip each as a child grid of its own, pinned to the root at
// that cell. Its elements come from four pools (made from the chip bank's templates); nothing
// ticks yet.
#include <memory>
#include <vector>

#include "board/Pool.h"
#include "spawning/remaster/BasicPositionConverter.h"
#include "spawning/remaster/GridsHierarchy.h"
#include "turns/ITickable.h"

namespace game {

class ChipsBank;
class Chip;
class Infinity;
class Node;
class Star;

class RemasterGameplayController {
 public:
  // The bank must be given (an argument error naming "chipsBank").
  explicit RemasterGameplayController(ChipsBank* chipsBank);
};

class PlayController final : public ITickable {
 public:
  static constexpr int WIDTH = 6;
  static constexpr int HEIGHT = 8;
  static constexpr int DEPTH = 3;
  static constexpr int NODE_POOL = 40;
  static constexpr int CHIP_POOL = 40;
  static constexpr int STAR_POOL = 8;
  static constexpr int INFINITY_POOL = 8;

  // The bank must be given (an argument error naming "chipsBank"), and so must its templates.
  explicit PlayController(ChipsBank* chipsBank);
  ~PlayController() override;
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  void Tick(float dt) override;

  GridsHierarchy& table() { return *_table; }
  BasicPositionConverter bpc{1.0f};
  Pool<Node>& NodePool() { return *_nodes; }
  Pool<Chip>& ChipPool() { return *_chips; }
  Pool<Star>& StarPool() { return *_stars; }
  Pool<Infinity>& InfinityPool() { return *_infinity; }

 private:
  std::unique_ptr<Pool<Node>> _nodes;
  std::unique_ptr<Pool<Chip>> _chips;
  std::unique_ptr<Pool<Star>> _stars;
  std::unique_ptr<Pool<Infinity>> _infinity;
  std::unique_ptr<GridObjectBase> _root;
  std::unique_ptr<GridsHierarchy> _table;
  // The chips' one-cell grids, owned here; the hierarchy points at them.
  std::vector<std::unique_ptr<GridObjectBase>> _childGrids;
};

}  // namespace game
