#pragma once
// Placement of an interface element on its parent's rectangle, in canvas pixels.
//
// The object's local position stays the one source of truth (so moves, tweens and world
// positions work the same for interface and world objects); the anchored position is a view of it
// relative to the anchors on the parent's rectangle. Sizes follow the anchors: with anchorMin ==
// anchorMax the size is sizeDelta, with stretched anchors sizeDelta is added to the part of the
// parent's size between them. Canvas pixels have y pointing up, like world units.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

struct Rect {
  float x = 0.0f;  // minimum corner
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
 public:
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  // Changing anchors keeps the object where it is (its local position).
  void SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
  }
  void SetAnchorMin(Vec2 v) { _anchorMin = v; }
  void SetAnchorMax(Vec2 v) { _anchorMax = v; }
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 pivot) { _pivot = pivot; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 size) { _sizeDelta = size; }
  // Sets sizeDelta so that the rectangle gets this size under the current anchors.
  void SetSize(Vec2 size);
  Vec2 Size() const;

  // The pivot's offset from the anchor reference point on the parent's rectangle.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);

  // The rectangle in local units, relative to the pivot (the object's local origin).
  Rect LocalRect() const;
  // The same, given the parent's rectangle (the draw pass walks down with it).
  Rect LocalRectWithin(const Rect& parentRect) const;

  // Convenience: anchors and pivot at one point of the parent (0..1 each), size and position.
  void Place(Vec2 anchor, Vec2 anchoredPosition, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
  // Fills the parent's rectangle, inset by the given margins.
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

  // Whether a world point falls inside the rectangle (through the full world transform).
  bool ContainsWorldPoint(Vec2 world) const;

 private:
  Rect ParentRect() const;  // the parent's local rect (empty at the origin when it has none)
  Vec2 AnchorReference() const;

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _sizeDelta{100.0f, 100.0f};
};

}  // namespace engine
