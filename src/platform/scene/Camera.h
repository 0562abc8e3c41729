#pragma once
// The orthographic camera that looks at the scene, as a component (its object's position is the
// camera position, so it can be moved or shaken like anything else).
//
// The layout rule, the same for phones, the browser and the desktop window: the view fills the
// whole screen. The interface canvas is 1080 canvas pixels wide on a portrait screen and as tall
// as the screen's shape makes it (1920 at 9:16, about 2340 at 9:19.5, 2520 at 9:21); on a screen
// wider than 9:16 (landscape) it is 1920 tall and as wide as the screen makes it, and the board
// stays centred. The orthographic size is that of the 1920-high reference, so a world unit is
// always the same number of canvas pixels for a given orthographic size (the game sets a smaller
// one on a tall phone, where its board takes the screen's width).
//
// Safe area: a host with a notch, rounded corners or a home bar calls
// SetSafeArea(top, bottom, left, right) with the insets in screen pixels (the browser page passes
// env(safe-area-inset-*) times the device pixel ratio; a phone on its side has its notch on the
// left or the right). The canvas then covers only the rectangle inside them, and the view is
// centred on it; the world and the camera's background colour still fill the insets.
//
// Screen pixels have their origin at the top-left corner and y pointing down; world units and
// canvas pixels have y pointing up.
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

  // A shake of the picture (world units): what lies in the world is drawn this far off, the
  // interface stays. Only the drawing moves: touches still map through the camera's position,
  // so a shake never moves a drag.
  Vec2 ShakeOffset() const { return _shake; }
  void SetShakeOffset(Vec2 offset) { _shake = offset; }

  Color BackgroundColor() const { return _background; }
  void SetBackgroundColor(Color color) { _background = color; }

  // Insets kept free of the interface at the edges of the screen (screen pixels).
  void SetSafeArea(float top, float bottom, float left = 0.0f, float right = 0.0f);
  float SafeAreaTop() const { return _safeTop; }
  float SafeAreaBottom() const { return _safeBottom; }
  float SafeAreaLeft() const { return _safeLeft; }
  float SafeAreaRight() const { return _safeRight; }

  // The part of the screen the view fills: all of it (screen pixels; x, y is its top-left corner).
  Rect Viewport() const;
  // The part of the screen the interface canvas covers: the rectangle inside the safe-area insets.
  Rect CanvasRect() const;
  // The canvas's size in canvas pixels (1080 x 1920 or more, see above).
  Vec2 CanvasSize() const;
  float PixelsPerUnit() const;  // screen pixels per world unit
  float ViewWidth() const;      // world units across the screen
  float ViewHeight() const;     // world units down the screen
  float UnitsPerCanvasPixel() const { return _orthographicSize * 2.0f / 1920.0f; }

  Vec3 ScreenToWorld(Vec2 screen) const;  // z 0
  Vec2 WorldToScreen(Vec3 world) const;
  // The interface canvas (CanvasSize(), origin bottom-left) and the screen.
  Vec2 CanvasToScreen(Vec2 canvas) const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  float CanvasScale() const;  // screen pixels per canvas pixel
  bool IsInsideViewport(Vec2 screen) const;
  // Where to tap to hit an object: the centre of its rectangle (interface objects) or its
  // position (world objects), in screen pixels. Scripts and tests use it to press by name.
  Vec2 ScreenPointOf(const class SceneObject& object) const;

 private:
  float _orthographicSize = 5.0f;
  Vec2 _screenSize{1080.0f, 1920.0f};
  float _safeTop = 0.0f;
  float _safeBottom = 0.0f;
  float _safeLeft = 0.0f;
  float _safeRight = 0.0f;
  Color _background = Color::Black();
  Vec2 _shake;
};

}  // namespace engine
