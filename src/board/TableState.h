#pragma once
// A prepared board layout (the tutorial's boards): number chips at given cells.
#include <string>
#include <vector>

namespace game {

// A number chip at column x, row y (rows counted from the bottom).
struct TableChip {
  int number = 0;
  int x = 0;
  int y = 0;
  bool operator==(const TableChip&) const = default;
};

struct TableState {
  std::vector<TableChip> chips;
  std::string seasonId = "none";

  // `values` is written as the board looks: values[i] is the i-th row from the top, values[i][j]
  // the j-th column. A value above 0 is a chip with that number; 0 or less is an empty cell.
  static TableState CreateFromGrid(const std::vector<std::vector<int>>& values);
};

}  // namespace game
