/*
 * Runs a template function to build an object and can then place its root in the world, logging an
 * error when the template is empty or returns null.
 */
#include "platform/scene/Prefab.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the template is missing");
    return nullptr;
  }
  // A parent decides the scene; the current one is looked up just for parentless copies.
  Scene& scene = parent != nullptr ? *parent->GetScene() : Scene::Get();
  SceneObject* object = prefab(scene, parent);
  if (object == nullptr) Log::Error("Instantiate: the template built nothing");
  return object;
}

SceneObject* Instantiate(const Prefab& prefab, Vec3 worldPosition, float worldRotation, SceneObject* parent) {
  SceneObject* object = Instantiate(prefab, parent);
  if (object != nullptr) {
    object->SetPosition(worldPosition);
    object->SetRotation(worldRotation);
  }
  return object;
}

}  // namespace engine
