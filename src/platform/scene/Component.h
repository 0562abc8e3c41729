#pragma once
// Base of everything that attaches to a scene object: the game's components and the engine's own
// drawing, input and camera pieces.
//
// Lifecycle, driven by the scene:
//   Awake       once, right after the component is added (even on an inactive object);
//   OnEnable    whenever it becomes active-and-enabled (also right after Awake if it already is);
//   Start       once, just before its first Update;
//   Update      every frame while active-and-enabled, in the order components were created;
//   LateUpdate  every frame after the tween step;
//   OnDisable   whenever it stops being active-and-enabled (also before OnDestroy);
//   OnDestroy   once, at the end of the frame in which it (or its object) was destroyed.
// After OnDestroy no callback is ever made again; the memory is freed right after, so game code
// must drop its pointers when it learns of the destroy (Scene::ObjectDestroyed).
#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;
class Scene;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* Object() const { return _object; }
  Scene* GetScene() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not destroyed (kept up to date by
  // the scene, so this is a cheap read; false until Awake has run).
  bool IsActiveAndEnabled() const { return _effectiveEnabled && !_destroyed; }
  bool IsDestroyed() const { return _destroyed; }
  // False while the component has said its Update has nothing to do (SetUpdateWanted).
  bool UpdateWanted() const { return _updateWanted; }
  // Creation sequence number: updates run in this order.
  std::uint64_t Sequence() const { return _sequence; }
  // Non-zero for the engine's drawables (a DrawKind value).
  std::uint8_t DrawKindValue() const { return _drawKind; }

  // Shortcuts to the object's component lookups.
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The empty defaults note that they ran, so the scene stops calling a component that has
  // none of its own (an override that calls them back gets no such note).
  virtual void Update(float /*dt*/) { _noOwnUpdate = true; }
  // A component whose Update has nothing to do for a while (a chip nobody holds, an emitter
  // with no particles in the air) can say so, and the update pass leaves it out until it says
  // otherwise. It still starts on time: Start runs in the pass whatever this says.
  void SetUpdateWanted(bool wanted);
  virtual void LateUpdate(float /*dt*/) { _noOwnLateUpdate = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  void RefreshEnabledState();
  bool ComputeActiveAndEnabled() const;

  SceneObject* _object = nullptr;
  std::uint64_t _sequence = 0;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _destroyed = false;  // Destroy was called; no more updates, freed at frame end
  bool _onDestroyCalled = false;
  bool _effectiveEnabled = false;  // last state reported through OnEnable / OnDisable
  bool _noOwnUpdate = false;       // Update is the empty default
  bool _noOwnLateUpdate = false;   // LateUpdate is the empty default
  bool _updateWanted = true;       // see SetUpdateWanted
  // Where the scene's update passes keep this component (see Scene::PassList).
  std::uint32_t _updateSlot = NO_SLOT;
  std::uint32_t _lateSlot = NO_SLOT;
  static constexpr std::uint32_t NO_SLOT = 0xffffffffu;

 protected:
  // Non-zero for the engine's drawables (a DrawKind value), so the draw pass needs no casts.
  std::uint8_t _drawKind = 0;
};

}  // namespace engine
