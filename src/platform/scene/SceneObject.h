#pragma once
// A node of the scene: name, parent and children, local placement, active flag, render layer
// and the components attached to it. Objects are created and owned by a Scene; game code keeps
// plain pointers, which stay valid until the end of the frame in which the object is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform2D.h"

namespace engine {

class Scene;
class Canvas;
class RectTransform;
class GroupOpacity;

// The render layers the game uses; any other name is drawn with "Default".
namespace RenderLayer {
inline constexpr std::string_view DEFAULT = "Default";
inline constexpr std::string_view HIGHLIGHT = "Highlight";
inline constexpr std::string_view UI = "UI";
}  // namespace RenderLayer

class SceneObject final {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  Scene* GetScene() const { return _scene; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  std::uint64_t Id() const { return _id; }
  // True once Scene::Destroy was called on it or an ancestor (it is freed at frame end).
  bool IsDestroyed() const { return _destroyed; }

  // --- hierarchy ---
  SceneObject* Parent() const { return _parent; }
  const std::vector<SceneObject*>& Children() const { return _children; }
  std::size_t ChildCount() const { return _children.size(); }
  SceneObject* Child(std::size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
  // Re-parents the object (null makes it a root). By default the local position, scale and
  // rotation are kept; with worldPositionStays the world placement is kept instead.
  void SetParent(SceneObject* parent, bool worldPositionStays = false);
  bool IsChildOf(const SceneObject* ancestor) const;  // true for itself too
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();  // drawn last among its siblings (on top in the interface)
  void SetAsFirstSibling();
  // A direct child by name, or a path of names separated by '/' ("Panel/buttonPlay").
  SceneObject* FindChild(std::string_view nameOrPath) const;
  // The first descendant (depth first) with this name.
  SceneObject* FindDescendant(std::string_view name) const;
  // "Root/Child/Grandchild".
  std::string Path() const;

  // --- placement ---
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p) { _localPosition = p; }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) { _localScale = s; }
  // Rotation about the screen normal, degrees counter-clockwise.
  float LocalRotation() const { return _localRotation; }
  void SetLocalRotation(float degrees) { _localRotation = degrees; }
  // World placement through every parent's position, scale and rotation.
  Vec3 Position() const;
  void SetPosition(Vec3 worldPosition);
  float Rotation() const;  // world rotation in degrees
  void SetRotation(float worldDegrees);
  Vec3 LossyScale() const;  // world scale
  Affine2 LocalMatrix() const { return Affine2::FromTRS(_localPosition, _localRotation, _localScale); }
  Affine2 WorldMatrix() const;  // local to world
  Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

  // --- activity ---
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // --- render layer ("Default", "Highlight", "UI") ---
  const std::string& Layer() const { return _layer; }
  void SetLayer(std::string_view layer);
  void SetLayerRecursively(std::string_view layer);
  int LayerGroup() const { return _layerGroup; }  // 0 Default (and unknown), 1 Highlight, 2 UI

  // --- components ---
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // The first live component of type T (or derived from it) on this object.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : _components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
  }
  // Depth first, this object first. Inactive objects are skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : _children) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  // Drawables attached to this object (sprite renderers, labels, images, emitters) in order.
  const std::vector<Component*>& Drawables() const { return _drawables; }

  // The interface canvas this object is drawn on (its own or an ancestor's), or null.
  Canvas* GetCanvas() const;
  // Cached engine components of this object (null when it has none).
  RectTransform* GetRectTransform() const { return _rect; }
  GroupOpacity* GetGroupOpacity() const { return _group; }
  Canvas* OwnCanvas() const { return _canvas; }

 private:
  friend class Scene;
  friend class Component;
  SceneObject(Scene* scene, std::uint64_t id, std::string name);

  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy(bool parentActive);
  void MarkDestroyed();
  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    for (SceneObject* child : _children) child->CollectInChildren(found, includeInactive);
  }

  Scene* _scene;
  std::uint64_t _id;
  std::string _name;
  SceneObject* _parent = nullptr;
  std::vector<SceneObject*> _children;
  Vec3 _localPosition{};
  Vec3 _localScale{1.0f, 1.0f, 1.0f};
  float _localRotation = 0.0f;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  bool _destroyNotified = false;
  std::string _layer{RenderLayer::DEFAULT};
  int _layerGroup = 0;
  std::vector<std::unique_ptr<Component>> _components;
  std::vector<Component*> _drawables;
  RectTransform* _rect = nullptr;
  GroupOpacity* _group = nullptr;
  Canvas* _canvas = nullptr;
};

template <typename T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _object->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _object->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
