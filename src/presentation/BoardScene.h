#pragma once
// The board as the game's scene holds it: a "Table" object dressed with the active chip bank's
// selection highlight and its merge and burst effects. The game builds its board here, and so
// do the simulator's board copies, the benchmarks and the tests, so each plays the same board.
namespace engine {
class Scene;
}

namespace game {

class ChipsBank;
class Table;

// A new "Table" object at the scene's root with the bank's effects on its board. Its grid is
// laid out later (Table::Init, once a gameplay controller is handed to it).
Table* CreateBoard(engine::Scene& scene, const ChipsBank& bank);

}  // namespace game
