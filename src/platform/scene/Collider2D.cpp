/*
 * Tests a world point against a box or circle in the object's local space, so the shape itself
 * stays unrotated and unscaled there.
 */
#include "platform/scene/Collider2D.h"

#include "platform/scene/SceneObject.h"

namespace engine {

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  const Vec3 local3 = Object()->InverseTransformPoint({worldPoint.x, worldPoint.y, 0.0f});
  const Vec2 p = local3.XY() - _offset;
  if (_shape == ColliderShape::Circle) {
    const float r = static_cast<const CircleCollider2D*>(this)->_radius;
    // Comparing squares avoids a square root.
    return p.x * p.x + p.y * p.y <= r * r;
  }
  const Vec2 half = static_cast<const BoxCollider2D*>(this)->_size * 0.5f;
  return p.x >= -half.x && p.x <= half.x && p.y >= -half.y && p.y <= half.y;
}

}  // namespace engine
