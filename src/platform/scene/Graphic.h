#pragma once
// Shared base of the drawables that have a colour and an area: sprite renderers, text labels and
// images. The core only stores what to draw; a backend draws it from the draw list.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/RectTransform.h"

namespace engine {

enum class DrawKind : std::uint8_t { None = 0, Sprite = 1, Text = 2, Image = 3, Particles = 4 };

class Graphic : public Component {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float alpha) { _color.a = alpha; }

  // Size in local units, used when the object has no RectTransform (world objects).
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size) { _size = size; }

  // Whether presses can land on this graphic (interface only). A raycast target blocks presses
  // to everything below it, even where it has no handler of its own, as a panel should.
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool value) { _raycastTarget = value; }

  // The area drawn, in local units relative to the object's origin: the RectTransform's rect
  // when there is one, else Size() centred on the origin.
  Rect LocalRect() const;

  DrawKind Kind() const { return static_cast<DrawKind>(_drawKind); }

 protected:
  explicit Graphic(DrawKind kind, bool raycastTarget) : _raycastTarget(raycastTarget) {
    _drawKind = static_cast<std::uint8_t>(kind);
  }

 private:
  Color _color = Color::White();
  Vec2 _size{1.0f, 1.0f};
  bool _raycastTarget;
};

}  // namespace engine
