/*
 * Turns board cells into world points by scaling with `spacing`, and world points back into cells
 * by dividing and rounding.
 */
#include "spawning/remaster/BasicPositionConverter.h"

#include <cmath>

namespace game {

engine::Vec3 BasicPositionConverter::GridToWorldPosition(int x, int y) const {
  return {spacing * static_cast<float>(x), spacing * static_cast<float>(y), 0.0f};
}

engine::Vec3 BasicPositionConverter::GridToWorldPosition(int x, int y, int /*z*/) const {
  return GridToWorldPosition(x, y);
}

engine::Vec3 BasicPositionConverter::GridToWorldPosition(Vector3Int index) const {
  return GridToWorldPosition(index.x, index.y);
}

Vector2Int BasicPositionConverter::WorldToGridPosition(engine::Vec3 world) const {
  if (spacing == 0.0f) return {0, 0};
  const double x = std::round(static_cast<double>(world.x) / spacing);
  const double y = std::round(static_cast<double>(world.y) / spacing);
  // Beyond any board (or not a number at all): no cell of its own.
  constexpr double LIMIT = 1e9;
  // Written as a negated less-than because a comparison with NaN is false, so NaN lands here too;
  // casting such a value to int would be undefined.
  if (!(std::fabs(x) < LIMIT) || !(std::fabs(y) < LIMIT)) return {0, 0};
  return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace game
