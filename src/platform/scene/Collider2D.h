#pragma once
// The pressable area of a world object (a chip, a node): a box or a circle in the object's local
// units, through its full world transform.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

enum class ColliderShape : std::uint8_t { Box, Circle };

class Collider2D : public Component {
 public:
  ColliderShape Shape() const { return _shape; }
  Vec2 Offset() const { return _offset; }
  void SetOffset(Vec2 offset) { _offset = offset; }
  // Whether the world point lies inside (on the edge counts).
  bool OverlapPoint(Vec2 worldPoint) const;

 protected:
  explicit Collider2D(ColliderShape shape) : _shape(shape) {}
  ColliderShape _shape;
  Vec2 _offset{};
};

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(ColliderShape::Box) {}
  explicit BoxCollider2D(Vec2 size) : Collider2D(ColliderShape::Box), _size(size) {}
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size) { _size = size; }

 private:
  friend class Collider2D;
  Vec2 _size{1.0f, 1.0f};
};

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(ColliderShape::Circle) {}
  explicit CircleCollider2D(float radius) : Collider2D(ColliderShape::Circle), _radius(radius) {}
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }

 private:
  friend class Collider2D;
  float _radius = 0.5f;
};

}  // namespace engine
