#pragma once
// Integer cell index on the board: x the column (0 left), y the row (0 bottom).
#include <string>

#include <fmt/format.h>

namespace game {

struct Vector2Int {
  int x = 0;
  int y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const Vector2Int&) const = default;
  std::string ToString() const { return fmt::format("({0}, {1})", x, y); }
};

// The plain pair of ints used where a cell index is written to a file.
struct Vector2IntSimple {
  int x = 0;
  int y = 0;
  constexpr Vector2IntSimple() = default;
  constexpr Vector2IntSimple(int x_, int y_) : x(x_), y(y_) {}
  constexpr explicit Vector2IntSimple(Vector2Int v) : x(v.x), y(v.y) {}
  constexpr operator Vector2Int() const { return {x, y}; }
  constexpr bool operator==(const Vector2IntSimple&) const = default;
  std::string ToString() const { return fmt::format("[{0}, {1}]", x, y); }
};

}  // namespace game
