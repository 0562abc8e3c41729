/*
 * Keeps the scene tree and what follows from it. World placement is not stored: it is worked out
 * on request by walking up the parent chain, so changing a local value needs no update below. The
 * active state is the opposite, cached per object and pushed down from the point of change, which
 * is why SetParent and SetActive both end in a refresh. Destruction sets flags on a whole subtree,
 * and name searches skip flagged objects that are still linked.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::uint64_t id, std::string name)
    : _scene(scene), _id(id), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

// --- hierarchy ---

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (_destroyed || parent == _parent) return;
  // IsChildOf is true for the object itself too, so this refuses self-parenting as well as cycles.
  // With a cycle, walks up the parent chain such as WorldMatrix would never end.
  if (parent != nullptr && parent->IsChildOf(this)) {
    Log::ErrorF("Cannot make {} a child of its own descendant {}", _name, parent->_name);
    return;
  }
  if (parent != nullptr && parent->_destroyed) {
    // Moving under an object that is going away: it goes with it.
    _scene->Destroy(this);
  }
  // Both must be read before relinking, because they are computed through the current _parent.
  const Affine2 world = WorldMatrix();
  const float worldRotation = Rotation();

  auto& oldSiblings = _parent != nullptr ? _parent->_children : _scene->_roots;
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  _parent = parent;
  auto& newSiblings = _parent != nullptr ? _parent->_children : _scene->_roots;
  newSiblings.push_back(this);

  if (worldPositionStays) {
    // The world matrix is the parent's times the local one, so the new parent's inverse gives back
    // the local part. Rotation comes from the angles instead: a world rotation of 90 under a
    // parent at 30 leaves 60.
    const Affine2 local = _parent != nullptr ? _parent->WorldMatrix().Inverse() * world : world;
    _localPosition = local.Translation();
    _localRotation = worldRotation - (_parent != nullptr ? _parent->Rotation() : 0.0f);
    // The scale along the object's own axes, whatever the rotation.
    const Affine2 unrotated = Affine2::FromTRS({}, -_localRotation, {1, 1, 1}) * local;
    _localScale = {unrotated.a, unrotated.d, local.scaleZ};
  }
  // A root has no parent that could switch it off, so it is refreshed as if under an active one.
  RefreshActiveInHierarchy(_parent != nullptr ? _parent->_activeInHierarchy : true);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
    if (o == ancestor) return true;
  }
  return false;
}

std::size_t SceneObject::SiblingIndex() const {
  const auto& siblings = _parent != nullptr ? _parent->_children : _scene->_roots;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts places after the object has been taken out: with A, B, C, moving A to 1 gives
// B, A, C. An index past the end is clamped to the last place, which SetAsLastSibling relies on.
void SceneObject::SetSiblingIndex(std::size_t index) {
  auto& siblings = _parent != nullptr ? _parent->_children : _scene->_roots;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Follows the first live child that matches at each level and does not go back to try a later
// sibling of the same name. For "Panel/buttonPlay" the first pass takes "Panel" and drops six
// characters; the second finds no slash and stops. An empty path gives null.
SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
  const SceneObject* current = this;
  while (!nameOrPath.empty()) {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view part = nameOrPath.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const SceneObject* child : current->_children) {
      if (!child->_destroyed && child->_name == part) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    nameOrPath.remove_prefix(slash + 1);
  }
  return current == this ? nullptr : const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  for (SceneObject* child : _children) {
    if (child->_destroyed) continue;
    if (child->_name == name) return child;
    if (SceneObject* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

std::string SceneObject::Path() const {
  if (_parent == nullptr) return _name;
  return _parent->Path() + "/" + _name;
}

// --- placement ---

Affine2 SceneObject::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Parents multiply from the left, so a point goes through this object's placement first and the
  // root's last.
  for (const SceneObject* p = _parent; p != nullptr; p = p->_parent) m = p->LocalMatrix() * m;
  return m;
}

Vec3 SceneObject::Position() const {
  if (_parent == nullptr) return _localPosition;
  return _parent->WorldMatrix().Apply(_localPosition);
}

void SceneObject::SetPosition(Vec3 worldPosition) {
  _localPosition = _parent == nullptr ? worldPosition : _parent->WorldMatrix().Inverse().Apply(worldPosition);
}

float SceneObject::Rotation() const {
  float r = _localRotation;
  // The sum is not wrapped: 270 under a parent at 180 gives 450.
  for (const SceneObject* p = _parent; p != nullptr; p = p->_parent) r += p->_localRotation;
  return r;
}

void SceneObject::SetRotation(float worldDegrees) {
  _localRotation = worldDegrees - (_parent != nullptr ? _parent->Rotation() : 0.0f);
}

Vec3 SceneObject::LossyScale() const {
  Vec3 s = _localScale;
  for (const SceneObject* p = _parent; p != nullptr; p = p->_parent) {
    s = {s.x * p->_localScale.x, s.y * p->_localScale.y, s.z * p->_localScale.z};
  }
  return s;
}

// --- activity ---

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (_destroyed) return;
  RefreshActiveInHierarchy(_parent != nullptr ? _parent->_activeInHierarchy : true);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  // If the state here is unchanged, nothing below can change either. A child switched off by
  // itself stays off when its parent is turned on, and its subtree is not visited.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // Indexes, not iterators: a callback may add components or children.
  for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->RefreshEnabledState();
  for (std::size_t i = 0; i < _children.size(); ++i) {
    _children[i]->RefreshActiveInHierarchy(_activeInHierarchy);
  }
}

// --- render layer ---

void SceneObject::SetLayer(std::string_view layer) {
  _layer.assign(layer);
  _layerGroup = layer == RenderLayer::HIGHLIGHT ? 1 : (layer == RenderLayer::UI ? 2 : 0);
}

void SceneObject::SetLayerRecursively(std::string_view layer) {
  SetLayer(layer);
  for (SceneObject* child : _children) child->SetLayerRecursively(layer);
}

// --- components ---

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->_object = this;
  if (c->_drawKind != 0) _drawables.push_back(c);
  // The first component of each cached type fills the pointer; later ones are attached but do not
  // replace it.
  if (auto* rect = dynamic_cast<RectTransform*>(c); rect != nullptr && _rect == nullptr) _rect = rect;
  if (auto* group = dynamic_cast<GroupOpacity*>(c); group != nullptr && _group == nullptr) _group = group;
  if (auto* canvas = dynamic_cast<Canvas*>(c); canvas != nullptr && _canvas == nullptr) _canvas = canvas;
  _components.push_back(std::move(component));
  _scene->Register(c);
  if (_destroyed) {
    // Added to an object that is going away: it goes with it, without ever running.
    c->_destroyed = true;
    return;
  }
  c->_awoken = true;
  // Awake runs after the back pointer, caches and registration are in place, so it can already
  // reach its object and scene. The enabled state is refreshed only afterwards.
  c->Awake();
  c->RefreshEnabledState();
}

Canvas* SceneObject::GetCanvas() const {
  for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
    if (o->_canvas != nullptr && !o->_canvas->IsDestroyed()) return o->_canvas;
  }
  return nullptr;
}

// Only sets flags: nothing is unlinked or freed here, so the parent's list still holds the object.
void SceneObject::MarkDestroyed() {
  _destroyed = true;
  for (auto& c : _components) c->_destroyed = true;
  for (SceneObject* child : _children) child->MarkDestroyed();
}

}  // namespace engine
