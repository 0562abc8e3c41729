/*
 * Keeps objects and components in creation order, calls them each frame and frees them in a
 * deferred sweep. A registered component enters the master list, both pass lists and each type
 * registry that accepts it; these hold plain pointers, while the objects own the components.
 * Destroy just marks and queues, so pointers stay readable until FlushDestroyed has run the
 * callbacks, cleared the lists and freed the memory, in that order. Update must run before
 * LateUpdate for a new component to get both in one frame, since Update is what starts it.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/RectTransform.h"

namespace engine {

Scene::Scene() {
  // The sorting layers the game draws with; others are added after these on first use.
  SetSortingLayers({"Background", "Default", "Foreground", "UI"});
}

Scene::~Scene() { Clear(); }

// --- objects ---

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(this, _nextObjectId++, std::move(name)));
  SceneObject* object = owned.get();
  _objects.push_back(std::move(owned));
  if (parent != nullptr) {
    object->_parent = parent;
    parent->_children.push_back(object);
    object->_activeInHierarchy = parent->_activeInHierarchy;
    if (parent->_destroyed) {
      // Created under an object that is going away: it goes with it.
      object->_destroyed = true;
    }
  } else {
    _roots.push_back(object);
  }
  return object;
}

SceneObject* Scene::CreateUIObject(std::string name, SceneObject* parent) {
  SceneObject* object = CreateObject(std::move(name), parent);
  object->AddComponent<RectTransform>();
  return object;
}

void Scene::Destroy(SceneObject* object) {
  if (object == nullptr || object->_destroyed) return;
  object->MarkDestroyed();
  _pendingObjects.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (component == nullptr || component->_destroyed) return;
  component->_destroyed = true;
  _pendingComponents.push_back(component);
}

namespace {
// Children before their parents, so a parent's OnDestroy can still see itself whole.
void CollectPostOrder(SceneObject* object, std::vector<SceneObject*>& out) {
  for (SceneObject* child : object->Children()) CollectPostOrder(child, out);
  out.push_back(object);
}
}  // namespace

void Scene::DestroyComponentNow(Component* c) {
  // A component can arrive here twice, once for its own Destroy and again with its object; the
  // flag keeps its callbacks to one round.
  if (c->_onDestroyCalled) return;
  c->_onDestroyCalled = true;
  ComponentDestroyed.Invoke(c);
  if (c->_effectiveEnabled) {
    c->_effectiveEnabled = false;
    NoteActiveAndEnabled(c);
    c->OnDisable();
  }
  // A component that never got its Awake gets no OnDestroy either.
  if (c->_awoken) c->OnDestroy();
}

void Scene::FlushDestroyed() {
  // A flush requested from inside a callback returns at once; the outer loop picks up whatever
  // that callback queued.
  if (_flushing) return;
  if (_pendingObjects.empty() && _pendingComponents.empty()) return;
  _flushing = true;

  // Callbacks first, in rounds: an OnDestroy may destroy more.
  std::vector<SceneObject*> doomed;
  while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
    std::vector<Component*> components;
    // Swapped out first, so callbacks can queue more destroys without disturbing the vector being
    // walked.
    components.swap(_pendingComponents);
    for (Component* c : components) {
      // Components of a destroyed object are left to the object loop below, which raises
      // ObjectDestroyed before touching them.
      if (!c->_object->_destroyed) DestroyComponentNow(c);
    }
    std::vector<SceneObject*> objects;
    objects.swap(_pendingObjects);
    for (SceneObject* top : objects) {
      const std::size_t first = doomed.size();
      CollectPostOrder(top, doomed);
      for (std::size_t i = first; i < doomed.size(); ++i) {
        SceneObject* o = doomed[i];
        if (o->_destroyNotified) continue;  // destroyed on its own earlier in the frame
        o->_destroyNotified = true;
        ObjectDestroyed.Invoke(o);
        // Indexed, with the size read again each time, because a callback may add a component and
        // reallocate the vector.
        for (std::size_t k = 0; k < o->_components.size(); ++k) DestroyComponentNow(o->_components[k].get());
      }
    }
  }
  // Then the sweep: unlink and free.
  auto dead = [](const Component* c) { return c->_destroyed; };
  // The tests below read flags inside the components, so these lists must be purged before the
  // owning pointers are erased.
  _components.erase(std::remove_if(_components.begin(), _components.end(), dead), _components.end());
  _updating.RemoveIf(dead);
  _lateUpdating.RemoveIf(dead);
  for (TypeRegistry* registry : _registryList) {
    auto& m = registry->members;
    m.erase(std::remove_if(m.begin(), m.end(), dead), m.end());
  }
  for (SceneObject* o : doomed) {
    // A destroyed parent is freed along with its child list, so just surviving parents need
    // unlinking.
    if (o->_parent != nullptr && !o->_parent->_destroyed) {
      auto& siblings = o->_parent->_children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
    }
  }
  _roots.erase(std::remove_if(_roots.begin(), _roots.end(), [](SceneObject* o) { return o->_destroyed; }),
               _roots.end());
  // Components destroyed on their own, on objects that live on.
  for (auto& owned : _objects) {
    SceneObject* o = owned.get();
    if (o->_destroyed) continue;
    bool any = false;
    for (auto& c : o->_components) any = any || c->_destroyed;
    if (!any) continue;
    auto& d = o->_drawables;
    d.erase(std::remove_if(d.begin(), d.end(), dead), d.end());
    // The cached pointers are tested and cleared while their targets still exist; the erase below
    // frees the components.
    if (o->_rect != nullptr && o->_rect->_destroyed) o->_rect = nullptr;
    if (o->_group != nullptr && o->_group->_destroyed) o->_group = nullptr;
    if (o->_canvas != nullptr && o->_canvas->_destroyed) o->_canvas = nullptr;
    auto& cs = o->_components;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::unique_ptr<Component>& c) { return c->_destroyed; }),
             cs.end());
  }
  _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                [](const std::unique_ptr<SceneObject>& o) { return o->_destroyed; }),
                 _objects.end());
  _flushing = false;
}

void Scene::Clear() {
  // Several rounds: an OnDestroy may create objects.
  for (int round = 0; round < 8 && !_roots.empty(); ++round) {
    const std::vector<SceneObject*> roots = _roots;
    for (SceneObject* root : roots) Destroy(root);
    FlushDestroyed();
  }
  if (!_roots.empty()) Log::Error("The scene could not be emptied: objects keep being created while it is cleared");
}

SceneObject* Scene::FindObject(std::string_view name) const {
  for (SceneObject* root : _roots) {
    if (root->_destroyed) continue;
    if (root->_name == name) return root;
    if (SceneObject* found = root->FindDescendant(name)) return found;
  }
  return nullptr;
}

SceneObject* Scene::FindObjectByPath(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (SceneObject* root : _roots) {
    if (root->_destroyed || root->_name != rootName) continue;
    // Without a slash the whole path is the root's name. Otherwise "MainPanel/buttonPlay" asks
    // MainPanel for "buttonPlay", and a miss moves on to the next root of the same name.
    if (slash == std::string_view::npos) return root;
    if (SceneObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// --- registry ---

bool Scene::TypeRegistry::Matches(const Component* c) {
  // typeid reads the dynamic type, so a component must be fully constructed before it is
  // registered.
  const std::type_info* type = &typeid(*c);
  auto it = verdicts.find(type);
  if (it == verdicts.end()) it = verdicts.emplace(type, matches(c)).first;
  return it->second;
}

// The first request for a type scans all components; from then on Register and the flush keep the
// list current. The returned reference stays valid, but registering a matching component may
// reallocate the vector, so don't add any while iterating over it.
const std::vector<Component*>& Scene::RegistryFor(std::type_index type, Matcher matches) {
  auto it = _registries.find(type);
  if (it != _registries.end()) return it->second->members;
  auto registry = std::make_unique<TypeRegistry>();
  registry->matches = matches;
  for (Component* c : _components) {
    if (registry->Matches(c)) registry->members.push_back(c);
  }
  TypeRegistry* raw = registry.get();
  _registryList.push_back(raw);
  _registries.emplace(type, std::move(registry));
  return raw->members;
}

void Scene::Register(Component* component) {
  component->_sequence = _nextComponentSequence++;
  _components.push_back(component);
  _updating.Add(component);
  _lateUpdating.Add(component);
  for (TypeRegistry* registry : _registryList) {
    if (registry->Matches(component)) registry->members.push_back(component);
  }
}

// --- frame ---

bool Scene::PassList::Live(const Component* c) const {
  if (!c->IsActiveAndEnabled()) return false;
  // An unstarted component counts as live even when it wants no updates, or it would never get its
  // Start.
  return !forUpdate || c->_updateWanted || !c->_started;
}

void Scene::PassList::Add(Component* c) {
  c->*slot = static_cast<std::uint32_t>(items.size());
  items.push_back(c);
  // A new word is needed each time the count passes a multiple of 64: the 65th item finds one word
  // and adds the second.
  if (live.size() * 64 < items.size()) live.push_back(0);
  Refresh(c);
}

void Scene::PassList::Refresh(const Component* c) { Mark(c->*slot, Live(c)); }

void Scene::PassList::Mark(std::uint32_t index, bool on) {
  // A component dropped from this list has no bit, yet may still change state and be refreshed.
  if (index == Component::NO_SLOT) return;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  if (on) {
    live[index / 64] |= bit;
  } else {
    live[index / 64] &= ~bit;
  }
}

std::size_t Scene::PassList::NextLive(std::size_t from, std::size_t end) const {
  std::size_t word = from / 64;
  if (from >= end) return end;
  // Masks off the slots before `from`: starting at 70 reads word 1 and ignores its lowest six
  // bits.
  std::uint64_t bits = live[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word * 64 >= end) return end;
    bits = live[word];
  }
  const std::size_t found = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  // The last word may hold live bits past the range: with end 70, a component added at slot 75
  // during the pass must not be returned.
  return found < end ? found : end;
}

template <typename Gone>
void Scene::PassList::RemoveIf(Gone gone) {
  std::size_t kept = 0;
  for (Component* c : items) {
    if (gone(c)) {
      c->*slot = Component::NO_SLOT;
    } else {
      items[kept++] = c;
    }
  }
  items.resize(kept);
  // Slots have shifted, so the old bits mean nothing and are rebuilt from each component's state.
  // Rounding up gives 65 items two words and an empty list none.
  live.assign((kept + 63) / 64, 0);
  for (std::size_t i = 0; i < kept; ++i) {
    items[i]->*slot = static_cast<std::uint32_t>(i);
    Refresh(items[i]);
  }
}

void Scene::NoteActiveAndEnabled(Component* component) {
  _updating.Refresh(component);
  _lateUpdating.Refresh(component);
}

void Scene::Update(float dt) {
  // Components added during this pass wait for the next frame; the list only grows here. The
  // live bits are read afresh after every call, as an update may wake or put to sleep others.
  const std::size_t count = _updating.items.size();
  bool drop = false;
  for (std::size_t i = _updating.NextLive(0, count); i < count; i = _updating.NextLive(i + 1, count)) {
    Component* c = _updating.items[i];
    if (!c->IsActiveAndEnabled()) continue;
    if (!c->_started) {
      c->_started = true;
      c->Start();
      // Start may have disabled or deactivated the component, which then gets no Update.
      if (!c->IsActiveAndEnabled()) continue;
      if (!c->_updateWanted) {
        // The bit was set just to get Start called; refreshing clears it so later passes skip the
        // component.
        _updating.Refresh(c);
        continue;
      }
    }
    c->Update(dt);
    // Removal waits until the loop is over, because RemoveIf renumbers the slots being walked.
    drop = drop || c->_noOwnUpdate;
  }
  // Started and without an Update of their own: nothing left to call. (Those added during the
  // pass have not started, so the ones before `count` are the only ones that go.)
  if (drop) _updating.RemoveIf([](const Component* c) { return c->_started && c->_noOwnUpdate; });
}

void Scene::LateUpdate(float dt) {
  const std::size_t count = _lateUpdating.items.size();
  bool drop = false;
  for (std::size_t i = _lateUpdating.NextLive(0, count); i < count; i = _lateUpdating.NextLive(i + 1, count)) {
    Component* c = _lateUpdating.items[i];
    // A component added or activated after the update pass waits until an Update has started it.
    if (c->_started && c->IsActiveAndEnabled()) {
      c->LateUpdate(dt);
      drop = drop || c->_noOwnLateUpdate;
    }
  }
  if (drop) _lateUpdating.RemoveIf([](const Component* c) { return c->_noOwnLateUpdate; });
}

// --- sorting layers ---

void Scene::SetSortingLayers(std::vector<std::string> names) {
  // Ids stay stable (renderers keep them); only the ranks change.
  for (const std::string& name : names) SortingLayerIndex(name);
  const int known = static_cast<int>(names.size());
  // Layers not named keep their relative id order behind the named ones. Passing {"UI", "Default"}
  // after the constructor's four gives UI 0, Default 1, Background 2 and Foreground 3.
  int nextRank = known;
  for (std::size_t id = 0; id < _sortingLayers.size(); ++id) {
    const auto pos = std::find(names.begin(), names.end(), _sortingLayers[id]);
    _sortingRanks[id] = pos != names.end() ? static_cast<int>(pos - names.begin()) : nextRank++;
  }
}

int Scene::SortingLayerIndex(std::string_view name) {
  for (std::size_t i = 0; i < _sortingLayers.size(); ++i) {
    if (_sortingLayers[i] == name) return static_cast<int>(i);
  }
  _sortingLayers.emplace_back(name);
  // A new layer ranks one above the highest so far, so it draws last: a fifth name added to the
  // constructor's four gets id 4 and rank 4.
  int rank = 0;
  for (int r : _sortingRanks) rank = std::max(rank, r + 1);
  _sortingRanks.push_back(rank);
  return static_cast<int>(_sortingLayers.size() - 1);
}

// With several cameras, the earliest created one on an active object wins; its own enabled state
// is not checked.
Camera* Scene::MainCamera() { return FindFirst<Camera>(); }

}  // namespace engine
