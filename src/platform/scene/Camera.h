#pragma once
// The orthographic camera that looks at the scene, as a component (its object's position is the
// camera position, so it can be moved or shaken like anything else).
//
// The view always has the 1080 x 1920 portrait shape of the interface canvas: on a screen of
// another shape it is letterboxed (centred, bars at the sides or at top and bottom), so the board
// and the interface line up on every screen. Screen pixels have their origin at the top-left
// corner and y pointing down; world units and canvas pixels have y pointing up.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/RectTransform.h"

namespace engine {

class Camera final : public Component {
 public:
  // Half the height of the view in world units.
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size > 0.0f ? size : 0.0001f; }

  // The window's drawable size in pixels (the backend keeps it current).
  Vec2 ScreenSize() const { return _screenSize; }
  void SetScreenSize(Vec2 size);

  Color BackgroundColor() const { return _background; }
  void SetBackgroundColor(Color color) { _background = color; }

  // The part of the screen the view fills (screen pixels; x, y is its top-left corner).
  Rect Viewport() const;
  float PixelsPerUnit() const;          // screen pixels per world unit
  float ViewWidth() const;              // world units
  float ViewHeight() const { return _orthographicSize * 2.0f; }

  Vec3 ScreenToWorld(Vec2 screen) const;     // z 0
  Vec2 WorldToScreen(Vec3 world) const;
  // The interface canvas (1080 x 1920, origin bottom-left) and the screen.
  Vec2 CanvasToScreen(Vec2 canvas) const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  float CanvasScale() const;                 // screen pixels per canvas pixel
  bool IsInsideViewport(Vec2 screen) const;
  // Where to tap to hit an object: the centre of its rectangle (interface objects) or its
  // position (world objects), in screen pixels. Scripts and tests use it to press by name.
  Vec2 ScreenPointOf(const class SceneObject& object) const;

 private:
  float _orthographicSize = 5.0f;
  Vec2 _screenSize{1080.0f, 1920.0f};
  Color _background = Color::Black();
};

}  // namespace engine
