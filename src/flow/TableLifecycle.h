#pragma once
// The board operations the flow needs around a game: clearing it at once or with its animation,
// building a prepared layout, loading a saved game and writing one. The board's own operations are
// used where it has them; the rest are done here through its public grid and its processor.
#include <functional>
#include <memory>
#include <vector>

#include "board/Table.h"
#include "board/TableData.h"

namespace game {

// One number chip of a prepared layout: column x, row y (from the bottom).
struct LayoutChip {
  int number = 0;
  int x = 0;
  int y = 0;
};

namespace table_lifecycle {

// Groups go, every chip-layer element goes back to its pool, the selection empties.
void ClearNow(Table& table);
// Groups and selection go at once; the chips shrink away from the bottom row up (0.4 s each,
// 0.4 / Height s apart per row); 1 s later every element is back in its pool and onComplete runs.
void ClearAnimated(Table& table, std::function<void()> onComplete);
// A fresh data record (average number 3, score 0), a fresh grid and the layout's number chips
// (all sharing the id counter's current value); input on, no rows, no groups.
void LoadLayout(Table& table, const std::vector<LayoutChip>& chips);

}  // namespace table_lifecycle
}  // namespace game
