#pragma once
// Cells of the layered board to world positions and back: cell (x, y) stands at (spacing x,
// spacing y); the layer does not move it.
#include "board/Vector2Int.h"
#include "platform/core/Math.h"
#include "spawning/remaster/Matrix3D.h"

namespace game {

class BasicPositionConverter {
 public:
  static constexpr float spacingCenterMultiplicator = 2.0f;

  explicit BasicPositionConverter(float spacing) : spacing(spacing) {}

  float spacing;

  engine::Vec3 GridToWorldPosition(int x, int y) const;
  engine::Vec3 GridToWorldPosition(int x, int y, int z) const;
  engine::Vec3 GridToWorldPosition(Vector3Int index) const;
  // The cell whose centre is nearest (halves round away from zero); a spacing of 0, a position
  // beyond a billion cells or not a number gives (0, 0).
  Vector2Int WorldToGridPosition(engine::Vec3 world) const;
};

}  // namespace game
