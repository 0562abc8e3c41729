#pragma once
// How far each element falls in one settling pass; made by the gameplay controller, consumed by
// the board's fall animation.
#include <optional>

#include "board/GridArray.h"
#include "board/Vector2Int.h"

namespace game {

struct DropdownData {
  struct Entry {
    Vector2Int origin;  // the element's cell
    int distance = 0;   // rows it falls; 0 = stays
    Entry() = default;
    Entry(Vector2Int origin_, int distance_) : origin(origin_), distance(distance_) {}
  };

  bool hasFallingGE = false;
  Array2D<std::optional<Entry>> entries;  // [Width, Height], none by default

  DropdownData() = default;
  DropdownData(int width, int height) : entries(width, height) {}
};

}  // namespace game
