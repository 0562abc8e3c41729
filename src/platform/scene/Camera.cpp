/*
 * Converts between screen pixels, canvas pixels and world units. Each mapping is derived on demand
 * from the stored screen size, insets and orthographic size: CanvasRect gives the usable band,
 * CanvasScale fits the reference size into it, and PixelsPerUnit follows from that scale. Nothing
 * is cached, so a changed setting shows in the next call.
 */
#include "platform/scene/Camera.h"

#include <algorithm>

#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
constexpr float ASPECT = Canvas::REFERENCE_WIDTH / Canvas::REFERENCE_HEIGHT;
}

// The floor of one pixel keeps later divisions by the size away from zero, for instance while a
// window is minimised.
void Camera::SetScreenSize(Vec2 size) { _screenSize = {size.x > 1.0f ? size.x : 1.0f, size.y > 1.0f ? size.y : 1.0f}; }

namespace {
// Two opposite insets that would leave less than half the screen are a host's mistake: keep half.
void KeepHalf(float& a, float& b, float length) {
  a = std::max(0.0f, a);
  b = std::max(0.0f, b);
  const float most = length * 0.5f;
  if (a + b > most) {
    // Both insets shrink by the same factor, keeping their proportion: 600 and 400 on a length of
    // 1000 become 300 and 200.
    const float k = most / (a + b);
    a *= k;
    b *= k;
  }
}
}  // namespace

// The limits use the screen size at the time of the call, so set the size first.
void Camera::SetSafeArea(float top, float bottom, float left, float right) {
  KeepHalf(top, bottom, _screenSize.y);
  KeepHalf(left, right, _screenSize.x);
  _safeTop = top;
  _safeBottom = bottom;
  _safeLeft = left;
  _safeRight = right;
}

Rect Camera::Viewport() const { return {0.0f, 0.0f, _screenSize.x, _screenSize.y}; }

Rect Camera::CanvasRect() const {
  // Capped again on reading, because the screen may have shrunk since the insets were stored. Each
  // side gives up a quarter at most: a lone inset of 400 on 1000 counts as 250.
  const float top = std::min(_safeTop, _screenSize.y * 0.25f);
  const float bottom = std::min(_safeBottom, _screenSize.y * 0.25f);
  const float left = std::min(_safeLeft, _screenSize.x * 0.25f);
  const float right = std::min(_safeRight, _screenSize.x * 0.25f);
  return {left, top, std::max(1.0f, _screenSize.x - left - right), std::max(1.0f, _screenSize.y - top - bottom)};
}

float Camera::CanvasScale() const {
  const Rect c = CanvasRect();
  // The tighter dimension decides. A band of 1080 x 2340 is narrower than 9:16, so width gives
  // scale 1 and the canvas becomes 1080 x 2340.
  return c.width / c.height > ASPECT ? c.height / Canvas::REFERENCE_HEIGHT : c.width / Canvas::REFERENCE_WIDTH;
}

Vec2 Camera::CanvasSize() const {
  const Rect c = CanvasRect();
  const float s = CanvasScale();
  return {std::max(Canvas::REFERENCE_WIDTH, c.width / s), std::max(Canvas::REFERENCE_HEIGHT, c.height / s)};
}

float Camera::PixelsPerUnit() const { return CanvasScale() / UnitsPerCanvasPixel(); }
float Camera::ViewWidth() const { return _screenSize.x / PixelsPerUnit(); }
float Camera::ViewHeight() const { return _screenSize.y / PixelsPerUnit(); }

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
  const float ppu = PixelsPerUnit();
  const Vec3 eye = Object()->Position();
  const Vec2 centre = CanvasRect().Center();
  return {eye.x + (screen.x - centre.x) / ppu, eye.y + (centre.y - screen.y) / ppu, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
  const float ppu = PixelsPerUnit();
  const Vec3 eye = Object()->Position();
  const Vec2 centre = CanvasRect().Center();
  return {centre.x + (world.x - eye.x) * ppu, centre.y - (world.y - eye.y) * ppu};
}

Vec2 Camera::CanvasToScreen(Vec2 canvas) const {
  const Rect c = CanvasRect();
  const Vec2 size = CanvasSize();
  const float s = CanvasScale();
  // The canvas is centred on its band (it can be a fraction of a pixel larger than the band).
  const float x0 = c.Center().x - size.x * s * 0.5f;
  // The canvas's bottom edge on screen: screen y grows downwards, hence the plus here and the
  // minus below. ScreenToCanvas must use the same corner to stay the exact inverse.
  const float y0 = c.Center().y + size.y * s * 0.5f;
  return {x0 + canvas.x * s, y0 - canvas.y * s};
}

Vec2 Camera::ScreenToCanvas(Vec2 screen) const {
  const Rect c = CanvasRect();
  const Vec2 size = CanvasSize();
  const float s = CanvasScale();
  const float x0 = c.Center().x - size.x * s * 0.5f;
  const float y0 = c.Center().y + size.y * s * 0.5f;
  return {(screen.x - x0) / s, (y0 - screen.y) / s};
}

Vec2 Camera::ScreenPointOf(const SceneObject& object) const {
  if (const RectTransform* rect = object.GetRectTransform()) {
    const Rect r = rect->LocalRect();
    return WorldToScreen(object.TransformPoint({r.Center().x, r.Center().y, 0.0f}));
  }
  return WorldToScreen(object.Position());
}

bool Camera::IsInsideViewport(Vec2 screen) const { return Viewport().Contains(screen); }

}  // namespace engine
