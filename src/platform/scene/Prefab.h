#pragma once
// A template of objects (a chip, an effect, a panel row): a function that builds the object with
// its children and components under a parent and returns its root. Banks and panels hold these
// and stamp out copies with Instantiate.
#include <functional>

#include "platform/core/Math.h"

namespace engine {

class Scene;
class SceneObject;

using Prefab = std::function<SceneObject*(Scene& scene, SceneObject* parent)>;

// Builds a copy in the current scene. A missing template writes an error line and gives null.
SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
// The same, placed at a world position and rotation (an effect where a chip was).
SceneObject* Instantiate(const Prefab& prefab, Vec3 worldPosition, float worldRotation, SceneObject* parent = nullptr);

}  // namespace engine
