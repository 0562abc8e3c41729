#include "platform/scene/Canvas.h"

#include "platform/scene/Camera.h"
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

void Canvas::FitToCamera(const Camera& camera) {
  if (!IsRoot()) return;
  SceneObject* object = Object();
  const Vec3 eye = camera.Object()->Position();
  const float scale = camera.ViewHeight() / REFERENCE_HEIGHT;
  object->SetRotation(0.0f);
  object->SetPosition({eye.x, eye.y, object->Position().z});
  const SceneObject* parent = object->Parent();
  const Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3{1, 1, 1};
  object->SetLocalScale({parentScale.x != 0.0f ? scale / parentScale.x : scale,
                         parentScale.y != 0.0f ? scale / parentScale.y : scale, 1.0f});
}

void Canvas::FitToCamera() {
  Scene* scene = GetScene();
  if (scene == nullptr) return;
  if (const Camera* camera = scene->MainCamera()) FitToCamera(*camera);
}

Vec3 Canvas::CanvasToWorld(Vec2 canvasPixels) const {
  return Object()->TransformPoint({canvasPixels.x - REFERENCE_WIDTH * 0.5f, canvasPixels.y - REFERENCE_HEIGHT * 0.5f, 0.0f});
}

Vec2 Canvas::WorldToCanvas(Vec3 world) const {
  const Vec3 local = Object()->InverseTransformPoint(world);
  return {local.x + REFERENCE_WIDTH * 0.5f, local.y + REFERENCE_HEIGHT * 0.5f};
}

}  // namespace engine
