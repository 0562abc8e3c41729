#pragma once
// Finding things in the scene the way a script names them, and where to press them.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Scene;
class SceneObject;

// Active objects named like the last part of `path` ("buttonPlay", or "MainPanel/buttonPlay":
// each part inside an object named like the part before it, at any depth), in hierarchy order.
std::vector<SceneObject*> FindActiveObjects(Scene& scene, std::string_view path);
// The same naming, inactive objects too (a hidden screen's widgets), under `root` or (null) the
// whole scene.
std::vector<SceneObject*> FindObjects(Scene& scene, std::string_view path, SceneObject* root = nullptr);

// Of several objects, the one drawn on top (its own drawing or its children's, as the frame's
// draw order has it); objects that draw nothing count as under everything, the later one on top.
SceneObject* TopMost(Scene& scene, const std::vector<SceneObject*>& candidates);

// The centre of what the object shows, in world units: its rectangle's centre for an interface
// object, its position otherwise.
Vec3 VisibleCentre(const SceneObject& object);

}  // namespace engine
