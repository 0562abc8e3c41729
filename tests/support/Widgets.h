#pragma once
// Finding a screen's widgets from outside, named as a script's `tap A/B` names them: "buttonPlay",
// or "MainPanel/buttonPlay" (a B anywhere inside an A). Hidden widgets are found too, so a test
// can check a screen before it shows and after it goes.
#include <string_view>

#include "platform/headless/SceneQuery.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace testsupport {

// The first object so named, in hierarchy order, under `root` (null: the whole scene), or null.
inline engine::SceneObject* FindWidget(engine::Scene& scene, std::string_view path,
                                       engine::SceneObject* root = nullptr) {
  const auto found = engine::FindObjects(scene, path, root);
  return found.empty() ? nullptr : found.front();
}
inline engine::SceneObject* FindWidget(const engine::SceneObject& root, std::string_view path) {
  return FindWidget(*root.GetScene(), path, const_cast<engine::SceneObject*>(&root));
}
inline engine::SceneObject* FindWidget(const engine::Component& owner, std::string_view path) {
  return FindWidget(*owner.Object(), path);
}

// The widget's component of type T (a Button, a TextLabel, a panel), or null.
template <typename T, typename Where>
T* Widget(const Where& where, std::string_view path) {
  engine::SceneObject* object = FindWidget(where, path);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}
template <typename T>
T* Widget(engine::Scene& scene, std::string_view path) {
  engine::SceneObject* object = FindWidget(scene, path);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace testsupport
