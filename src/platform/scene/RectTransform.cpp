/*
 * Works out sizes and positions from anchors, pivot and size delta against the parent's rectangle.
 * Nothing is cached: each query climbs the parents until one has no RectTransform, so a resized
 * parent changes stretched children's sizes at once. Stored local positions stay put until set
 * again.
 */
#include "platform/scene/RectTransform.h"

#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

Rect RectTransform::ParentRect() const {
  const SceneObject* parent = Object()->Parent();
  // With an empty parent rectangle, sizeDelta is the whole size and the anchor reference is the
  // parent's origin.
  if (parent == nullptr || parent->GetRectTransform() == nullptr) return {};
  return parent->GetRectTransform()->LocalRect();
}

Vec2 RectTransform::Size() const { return _sizeDelta + Mul(_anchorMax - _anchorMin, ParentRect().Size()); }

void RectTransform::SetSize(Vec2 size) { _sizeDelta = size - Mul(_anchorMax - _anchorMin, ParentRect().Size()); }

Rect RectTransform::LocalRect() const { return LocalRectWithin(ParentRect()); }

Rect RectTransform::LocalRectWithin(const Rect& parentRect) const {
  const Vec2 size = _sizeDelta + Mul(_anchorMax - _anchorMin, parentRect.Size());
  // Keeps the pivot at the local origin: width 100 with pivot 0.25 spans -25 to 75.
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
  const Rect parent = ParentRect();
  // Anchors 0.2 and 0.6 with pivot 0.5 give 0.4.
  const Vec2 anchor = _anchorMin + Mul(_anchorMax - _anchorMin, _pivot);
  return parent.Min() + Mul(anchor, parent.Size());
}

Vec2 RectTransform::AnchoredPosition() const { return Object()->LocalPosition().XY() - AnchorReference(); }

void RectTransform::SetAnchoredPosition(Vec2 position) {
  const Vec3 local = Object()->LocalPosition();
  const Vec2 p = position + AnchorReference();
  Object()->SetLocalPosition({p.x, p.y, local.z});
}

void RectTransform::Place(Vec2 anchor, Vec2 anchoredPosition, Vec2 size, Vec2 pivot) {
  _anchorMin = anchor;
  _anchorMax = anchor;
  _pivot = pivot;
  // Both calls read the anchors, so those are set first.
  SetSize(size);
  SetAnchoredPosition(anchoredPosition);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  _anchorMin = {0.0f, 0.0f};
  _anchorMax = {1.0f, 1.0f};
  _sizeDelta = {-(left + right), -(bottom + top)};
  const Rect parent = ParentRect();
  const Vec2 size = Size();
  // Parent -100 to 100, left 10, right 30, pivot 0.5: width 160, pivot at -100 + 10 + 80 = -10.
  const Vec2 p = parent.Min() + Vec2{left, bottom} + Mul(_pivot, size);
  Object()->SetLocalPosition({p.x, p.y, Object()->LocalPosition().z});
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
  const Vec3 local = Object()->InverseTransformPoint({world.x, world.y, 0.0f});
  return LocalRect().Contains(local.XY());
}

}  // namespace engine
