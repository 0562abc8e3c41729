/*
 * Keeps a root canvas lying over the camera's view and converts between canvas pixels and world
 * units. Awake gives it a centred RectTransform at the reference size and fits it once; later
 * FitToCamera calls resize it and set its rotation, position and scale from the camera. The
 * conversions rely on that centred pivot and on the last fit, so their results lag behind a camera
 * that has moved since.
 */
#include "platform/scene/Canvas.h"

#include "platform/scene/Camera.h"

#include <utility>
#include <vector>
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"

namespace engine {

bool Canvas::IsRoot() const {
  const SceneObject* parent = Object()->Parent();
  return parent == nullptr || parent->GetCanvas() == nullptr;
}

void Canvas::Awake() {
  RectTransform* rect = Object()->GetRectTransform();
  if (rect == nullptr) rect = Object()->AddComponent<RectTransform>();
  if (!IsRoot()) return;
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({REFERENCE_WIDTH, REFERENCE_HEIGHT});
  FitToCamera();
}

namespace {
void CollectAnchored(const SceneObject& object, std::vector<std::pair<RectTransform*, Vec2>>& out) {
  for (SceneObject* child : object.Children()) {
    if (RectTransform* rect = child->GetRectTransform()) out.emplace_back(rect, rect->AnchoredPosition());
    CollectAnchored(*child, out);
  }
}
}  // namespace

void Canvas::Resize(RectTransform& rect, Vec2 size) {
  // Fitting is repeated every frame, so an unchanged size must not cost a walk over the whole
  // subtree.
  if (rect.SizeDelta() == size) return;
  // An object's local position is kept as it is when its parent changes size, so the anchored
  // positions are read before and written back after, parents before their children.
  std::vector<std::pair<RectTransform*, Vec2>> anchored;
  CollectAnchored(*Object(), anchored);
  rect.SetSizeDelta(size);
  for (const auto& entry : anchored) entry.first->SetAnchoredPosition(entry.second);
}

void Canvas::FitToCamera(const Camera& camera) {
  if (!IsRoot()) return;
  SceneObject* object = Object();
  const Vec3 eye = camera.Object()->Position();
  const float scale = camera.UnitsPerCanvasPixel();
  // The canvas takes the screen's shape (see Camera); its children follow their anchors.
  if (RectTransform* rect = object->GetRectTransform()) Resize(*rect, camera.CanvasSize());
  object->SetRotation(0.0f);
  object->SetPosition({eye.x, eye.y, object->Position().z});
  const SceneObject* parent = object->Parent();
  const Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3{1, 1, 1};
  // Dividing by the parent's scale cancels it: under a parent scaled by 2 the local scale is
  // halved and the canvas keeps its world size. A parent scale of 0 cannot be cancelled, so the
  // plain scale is used instead of dividing by zero.
  object->SetLocalScale({parentScale.x != 0.0f ? scale / parentScale.x : scale,
                         parentScale.y != 0.0f ? scale / parentScale.y : scale, 1.0f});
}

void Canvas::FitToCamera() {
  Scene* scene = GetScene();
  if (scene == nullptr) return;
  if (const Camera* camera = scene->MainCamera()) FitToCamera(*camera);
}

Vec2 Canvas::Size() const {
  const RectTransform* rect = Object()->GetRectTransform();
  return rect != nullptr && IsRoot() ? rect->SizeDelta() : Vec2{REFERENCE_WIDTH, REFERENCE_HEIGHT};
}

Vec3 Canvas::CanvasToWorld(Vec2 canvasPixels) const {
  // Local units start at the centred pivot, so half the size is taken off: on a 1080 x 1920
  // canvas, pixel (0, 0) is local (-540, -960).
  const Vec2 half = Size() * 0.5f;
  return Object()->TransformPoint({canvasPixels.x - half.x, canvasPixels.y - half.y, 0.0f});
}

Vec2 Canvas::WorldToCanvas(Vec3 world) const {
  const Vec3 local = Object()->InverseTransformPoint(world);
  const Vec2 half = Size() * 0.5f;
  return {local.x + half.x, local.y + half.y};
}

}  // namespace engine
