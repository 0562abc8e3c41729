#pragma once
// A 2D affine transform (rotation, scale and translation in the plane) plus a depth value.
// Scene objects compose these from their parents to get their world placement.
#include <cmath>

#include "platform/core/Math.h"

namespace engine {

struct Affine2 {
  // | a c tx |
  // | b d ty |
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float tx = 0.0f, ty = 0.0f;
  float z = 0.0f;       // depth: added along the hierarchy, only used for ordering ties
  float scaleZ = 1.0f;  // product of z scales, so z offsets of children scale like Unity's

  static constexpr float DEG_TO_RAD = 3.14159265358979323846f / 180.0f;

  // Translation * rotation(degrees, counter-clockwise) * scale.
  static Affine2 FromTRS(Vec3 position, float rotationDegrees, Vec3 scale) {
    Affine2 m;
    float s = 0.0f, co = 1.0f;
    if (rotationDegrees != 0.0f) {
      const float r = rotationDegrees * DEG_TO_RAD;
      s = std::sin(r);
      co = std::cos(r);
    }
    m.a = co * scale.x;
    m.b = s * scale.x;
    m.c = -s * scale.y;
    m.d = co * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    m.z = position.z;
    m.scaleZ = scale.z;
    return m;
  }

  // this * o: applies o first, then this.
  Affine2 operator*(const Affine2& o) const {
    Affine2 m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    m.z = z + scaleZ * o.z;
    m.scaleZ = scaleZ * o.scaleZ;
    return m;
  }

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, z + scaleZ * p.z}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  float Determinant() const { return a * d - b * c; }
  // The inverse; a degenerate transform (a zero scale) maps everything to the origin.
  Affine2 Inverse() const {
    Affine2 m;
    const float det = Determinant();
    if (det == 0.0f) {
      m.a = m.b = m.c = m.d = 0.0f;
      m.tx = m.ty = 0.0f;
      m.z = -z;
      m.scaleZ = scaleZ == 0.0f ? 0.0f : 1.0f / scaleZ;
      return m;
    }
    const float inv = 1.0f / det;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    m.scaleZ = scaleZ == 0.0f ? 0.0f : 1.0f / scaleZ;
    m.z = -z * m.scaleZ;
    return m;
  }

  Vec3 Translation() const { return {tx, ty, z}; }
  // Rotation of the x axis, in degrees counter-clockwise.
  float RotationDegrees() const { return std::atan2(b, a) / DEG_TO_RAD; }
  // Lengths of the transformed axes (the "lossy" scale; a mirrored x comes out negative).
  Vec3 Scale() const {
    const float sx = std::sqrt(a * a + b * b);
    const float sy = std::sqrt(c * c + d * d);
    return {Determinant() < 0.0f ? -sx : sx, sy, scaleZ};
  }
};

}  // namespace engine
