#include "platform/scene/Camera.h"

#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
constexpr float ASPECT = Canvas::REFERENCE_WIDTH / Canvas::REFERENCE_HEIGHT;
}

void Camera::SetScreenSize(Vec2 size) {
  _screenSize = {size.x > 1.0f ? size.x : 1.0f, size.y > 1.0f ? size.y : 1.0f};
}

Rect Camera::Viewport() const {
  const float w = _screenSize.x;
  const float h = _screenSize.y;
  if (w / h > ASPECT) {
    const float vw = h * ASPECT;
    return {(w - vw) * 0.5f, 0.0f, vw, h};
  }
  const float vh = w / ASPECT;
  return {0.0f, (h - vh) * 0.5f, w, vh};
}

float Camera::PixelsPerUnit() const { return Viewport().height / ViewHeight(); }
float Camera::ViewWidth() const { return ViewHeight() * ASPECT; }

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
  const Rect v = Viewport();
  const float ppu = v.height / ViewHeight();
  const Vec3 eye = Object()->Position();
  const Vec2 centre = v.Center();
  return {eye.x + (screen.x - centre.x) / ppu, eye.y + (centre.y - screen.y) / ppu, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
  const Rect v = Viewport();
  const float ppu = v.height / ViewHeight();
  const Vec3 eye = Object()->Position();
  const Vec2 centre = v.Center();
  return {centre.x + (world.x - eye.x) * ppu, centre.y - (world.y - eye.y) * ppu};
}

float Camera::CanvasScale() const { return Viewport().height / Canvas::REFERENCE_HEIGHT; }

Vec2 Camera::CanvasToScreen(Vec2 canvas) const {
  const Rect v = Viewport();
  const float s = v.height / Canvas::REFERENCE_HEIGHT;
  return {v.x + canvas.x * s, v.y + v.height - canvas.y * s};
}

Vec2 Camera::ScreenToCanvas(Vec2 screen) const {
  const Rect v = Viewport();
  const float s = v.height / Canvas::REFERENCE_HEIGHT;
  return {(screen.x - v.x) / s, (v.y + v.height - screen.y) / s};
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
