/*
 * Resolves slash-separated object names to scene objects and picks the one to press and where. A
 * path is split into parts, the hierarchy is walked depth first, and an object matches when its
 * name is the last part and its ancestors supply the others. When several match, the frame's draw
 * order decides which is on top.
 */
#include "platform/headless/SceneQuery.h"

#include "platform/scene/DrawList.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {

// The parts are views into the caller's path, which must outlive them. There is always at least
// one part, and a trailing slash adds an empty one.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// Whether the ancestors of `object`, nearest first, contain parts[0..count) from the last backwards.
bool AncestorsMatch(const SceneObject* object, const std::vector<std::string_view>& parts, std::size_t count) {
  // Taking the nearest ancestor that fits is enough, since everything above a farther one is also
  // above it.
  const SceneObject* at = object->Parent();
  while (count > 0) {
    while (at != nullptr && at->Name() != parts[count - 1]) at = at->Parent();
    if (at == nullptr) return false;
    // Steps past the match so that one ancestor cannot serve two parts: "A/A/b" needs two objects
    // named A.
    at = at->Parent();
    --count;
  }
  return true;
}

void Collect(SceneObject* object, const std::vector<std::string_view>& parts, std::vector<SceneObject*>& found,
             bool activeOnly = true) {
  if (object->IsDestroyed() || (activeOnly && !object->ActiveInHierarchy())) return;
  if (object->Name() == parts.back() && AncestorsMatch(object, parts, parts.size() - 1)) found.push_back(object);
  // Children are visited even after a match, so nested objects of the same name are all found,
  // parents first.
  for (SceneObject* child : object->Children()) Collect(child, parts, found, activeOnly);
}

}  // namespace

std::vector<SceneObject*> FindActiveObjects(Scene& scene, std::string_view path) {
  std::vector<SceneObject*> found;
  if (path.empty()) return found;
  const auto parts = SplitPath(path);
  for (SceneObject* root : scene.Roots()) Collect(root, parts, found);
  return found;
}

std::vector<SceneObject*> FindObjects(Scene& scene, std::string_view path, SceneObject* root) {
  std::vector<SceneObject*> found;
  if (path.empty()) return found;
  const auto parts = SplitPath(path);
  if (root != nullptr) {
    // root itself is never a result, but the ancestor check climbs through and beyond it, so
    // earlier parts of the path may name root or its parents.
    for (SceneObject* child : root->Children()) Collect(child, parts, found, false);
  } else {
    for (SceneObject* top : scene.Roots()) Collect(top, parts, found, false);
  }
  return found;
}

SceneObject* TopMost(Scene& scene, const std::vector<SceneObject*>& candidates) {
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates.front();
  DrawList list;
  list.Build(scene);
  SceneObject* best = candidates.back();
  std::ptrdiff_t bestIndex = -1;
  for (SceneObject* candidate : candidates) {
    for (std::size_t i = 0; i < list.Size(); ++i) {
      // Later items are drawn over earlier ones, so the highest index wins. With >=, a tie goes to
      // the later candidate: if a panel and a button inside it both reach item 5, the button,
      // listed after its parent, is chosen.
      if (list[i].object != nullptr && list[i].object->IsChildOf(candidate) &&
          static_cast<std::ptrdiff_t>(i) >= bestIndex) {
        bestIndex = static_cast<std::ptrdiff_t>(i);
        best = candidate;
      }
    }
  }
  return best;
}

Vec3 VisibleCentre(const SceneObject& object) {
  if (const RectTransform* rect = object.GetRectTransform()) {
    const Rect r = rect->LocalRect();
    return object.WorldMatrix().Apply(Vec3{r.Center(), 0.0f});
  }
  return object.Position();
}

}  // namespace engine
