/*
 * Folds a component's flags and its object's active state into one effective state, and calls
 * OnEnable or OnDisable only when that state flips.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

Scene* Component::GetScene() const { return _object != nullptr ? _object->GetScene() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  RefreshEnabledState();
}

bool Component::ComputeActiveAndEnabled() const {
  return _awoken && _enabled && !_destroyed && _object != nullptr && _object->ActiveInHierarchy();
}

void Component::SetUpdateWanted(bool wanted) {
  if (_updateWanted == wanted) return;
  _updateWanted = wanted;
  if (Scene* scene = GetScene()) scene->NoteActiveAndEnabled(this);
}

void Component::RefreshEnabledState() {
  const bool now = ComputeActiveAndEnabled();
  if (now == _effectiveEnabled) return;
  // Stored before the callback, so a SetEnabled call made inside OnEnable compares against the new
  // state and gets its matching OnDisable.
  _effectiveEnabled = now;
  if (Scene* scene = GetScene()) scene->NoteActiveAndEnabled(this);
  if (now) {
    OnEnable();
  } else {
    OnDisable();
  }
}

}  // namespace engine
