#pragma once
// The one rule of merging numbers: two chips with equal numbers merge, and make the next number.
// Every place that asks whether two numbers merge, or what they make (the drag, the falls, the
// end-of-turn check, new rows and links, the bots), asks here.
#include <limits>

namespace game {

class GridElement;

namespace merge_rule {

// Whether a chip numbered `a` and one numbered `b` merge.
constexpr bool NumbersMerge(int a, int b) { return a == b; }

// What two merging chips numbered `number` make (it stops at the integer limit).
constexpr int MergedNumber(int number) { return number == std::numeric_limits<int>::max() ? number : number + 1; }

// Whether both elements are numbered chips whose numbers merge.
bool ChipsMerge(const GridElement* a, const GridElement* b);

}  // namespace merge_rule
}  // namespace game
