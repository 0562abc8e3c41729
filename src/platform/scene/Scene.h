#pragma once
// The scene: owns every object and component, runs their per-frame calls, destroys at the end of
// the frame, and answers "every X in the scene" from a per-type registry kept up to date as
// components come and go (never a tree walk).
//
// The current scene is reached with Current<Scene>::Get() (see platform/core/Current.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Current.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace engine {

class Camera;

class Scene final {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The current scene, or an error when none is installed.
  static Scene& Get() { return Current<Scene>::Get(); }

  // --- objects ---
  // A new active object, last among its parent's children (or the roots).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // An interface object: a new object with a RectTransform (see RectTransform.h).
  SceneObject* CreateUIObject(std::string name, SceneObject* parent);
  // Marks the object and all its descendants destroyed: they get no more calls, lookups stop
  // finding them, and they are freed at the end of the frame (after ObjectDestroyed is raised
  // and every component's OnDestroy has run). Null or already destroyed: nothing happens.
  void Destroy(SceneObject* object);
  // Destroys one component the same deferred way.
  void Destroy(Component* component);
  // Runs the pending destroys now (the frame loop calls this at the end of each frame).
  void FlushDestroyed();
  // Destroys everything at once (scene teardown, tests).
  void Clear();

  const std::vector<SceneObject*>& Roots() const { return _roots; }
  std::size_t ObjectCount() const { return _objects.size(); }
  // The first live object with this name (depth first over the roots, inactive ones included).
  SceneObject* FindObject(std::string_view name) const;
  // A path from a root: "MainPanel/buttonPlay".
  SceneObject* FindObjectByPath(std::string_view path) const;

  // --- registry lookups ---
  // Every live component of type T (or derived from it), in creation order. By default only those
  // on objects active in the hierarchy.
  template <typename T>
  std::vector<T*> FindAll(bool includeInactive = false) {
    std::vector<T*> found;
    for (Component* c : Registry<T>()) {
      if (c->IsDestroyed()) continue;
      if (!includeInactive && !c->Object()->ActiveInHierarchy()) continue;
      found.push_back(static_cast<T*>(c));
    }
    return found;
  }
  template <typename T>
  T* FindFirst(bool includeInactive = false) {
    for (Component* c : Registry<T>()) {
      if (c->IsDestroyed()) continue;
      if (!includeInactive && !c->Object()->ActiveInHierarchy()) continue;
      return static_cast<T*>(c);
    }
    return nullptr;
  }
  // The raw registry list of T: live and destroyed-this-frame components, in creation order.
  template <typename T>
  const std::vector<Component*>& Registry() {
    static_assert(std::is_base_of_v<Component, T>, "registry lookups are for components");
    return RegistryFor(std::type_index(typeid(T)),
                       [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }

  // --- events ---
  // Raised at the end of the frame for every destroyed object (children before parents), while it
  // and its components are still readable. The tween engine kills their tweens through it.
  Event<SceneObject*> ObjectDestroyed;
  // Raised for every destroyed component (also those of destroyed objects), before OnDestroy.
  Event<Component*> ComponentDestroyed;

  // --- per-frame calls (the frame loop drives these) ---
  void Update(float dt);  // Start (first time) and Update of every active component
  void LateUpdate(float dt);

  // --- sorting layers for sprite renderers, drawn in this order; unknown names go last ---
  void SetSortingLayers(std::vector<std::string> names);
  // A stable id for the name (registered on first use); draw order uses its rank.
  int SortingLayerIndex(std::string_view name);
  int SortingLayerRank(int index) const {
    return index >= 0 && index < static_cast<int>(_sortingRanks.size()) ? _sortingRanks[index] : 0;
  }
  const std::vector<std::string>& SortingLayers() const { return _sortingLayers; }

  // The camera drawing the scene: the first Camera component (see Camera.h), or null.
  Camera* MainCamera();

  // Number of components the scene owns (live and pending destroy).
  std::size_t ComponentCount() const { return _components.size(); }

 private:
  friend class SceneObject;
  friend class Component;
  using Matcher = bool (*)(const Component*);
  struct TypeRegistry {
    Matcher matches;
    std::vector<Component*> members;
    // The matcher's answer for each concrete class met so far: one cast per class, not one per
    // component (a game's scene holds a few thousand components of under a hundred classes).
    std::unordered_map<const std::type_info*, bool> verdicts;
    bool Matches(const Component* c);
  };
  const std::vector<Component*>& RegistryFor(std::type_index type, Matcher matches);
  void Register(Component* component);
  friend class Component;
  // Called when a component becomes (or stops being) active and enabled, or changes whether it
  // wants its update: brings its bits in the pass lists up to date.
  void NoteActiveAndEnabled(Component* component);
  void DestroyComponentNow(Component* component);

  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<SceneObject*> _roots;
  std::vector<Component*> _components;  // creation order; compacted at the end of the frame
  // The components an update pass calls, in creation order: all but the started ones whose
  // Update (LateUpdate) has turned out to be the empty default. Most components have none of
  // their own, and most of the rest sit on inactive objects (pooled chips, hidden screens), so
  // a bit per slot, set while the component is active and enabled (and, for Update, wants its
  // update or has yet to start), lets the pass skip the idle ones 64 at a time. The bits are
  // only a shortcut: the pass still asks each component.
  struct PassList {
    std::uint32_t Component::*slot;  // where a component keeps its place in this list
    bool forUpdate;                  // the update pass, which also asks whether the update is wanted
    std::vector<Component*> items;
    std::vector<std::uint64_t> live;
    void Add(Component* c);
    // Sets the component's bit from its state.
    void Refresh(const Component* c);
    // The first live slot in [from, end), or `end`.
    std::size_t NextLive(std::size_t from, std::size_t end) const;
    // Drops the components `gone` picks and renumbers the rest.
    template <typename Gone>
    void RemoveIf(Gone gone);
    void Mark(std::uint32_t index, bool on);
    bool Live(const Component* c) const;
  };
  PassList _updating{&Component::_updateSlot, true, {}, {}};
  PassList _lateUpdating{&Component::_lateSlot, false, {}, {}};
  std::unordered_map<std::type_index, std::unique_ptr<TypeRegistry>> _registries;
  std::vector<TypeRegistry*> _registryList;
  std::vector<SceneObject*> _pendingObjects;
  std::vector<Component*> _pendingComponents;
  std::vector<std::string> _sortingLayers;  // by id
  std::vector<int> _sortingRanks;           // by id
  std::uint64_t _nextObjectId = 1;
  std::uint64_t _nextComponentSequence = 1;
  bool _flushing = false;
};

}  // namespace engine
