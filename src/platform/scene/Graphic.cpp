/*
 * Holds the parts of the drawables that need the object or its scene: the local area, the lookup
 * of a sprite's sorting layer, and group settings combined by walking up the parents.
 */
#include "platform/scene/Graphic.h"

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace engine {

Rect Graphic::LocalRect() const {
  if (const RectTransform* rect = Object()->GetRectTransform()) return rect->LocalRect();
  // A size of 2 by 1 gives the corner (-1, -0.5) with width 2 and height 1.
  return {-_size.x * 0.5f, -_size.y * 0.5f, _size.x, _size.y};
}

void SpriteRenderer::Awake() { _sortingLayerIndex = GetScene()->SortingLayerIndex(_sortingLayerName); }

void SpriteRenderer::SetSortingLayerName(std::string_view name) {
  _sortingLayerName.assign(name);
  // Without an object there is no scene to ask, so just the name is stored and Awake looks up the
  // index.
  if (Object() != nullptr) _sortingLayerIndex = GetScene()->SortingLayerIndex(name);
}

float GroupOpacity::EffectiveAlpha(const SceneObject* object) {
  float alpha = 1.0f;
  for (const SceneObject* o = object; o != nullptr; o = o->Parent()) {
    const GroupOpacity* g = o->GetGroupOpacity();
    // Two nested groups at 0.5 give 0.25; disabled groups leave the product unchanged.
    if (g != nullptr && g->Enabled()) alpha *= g->_alpha;
  }
  return alpha;
}

bool GroupOpacity::EffectiveInteractable(const SceneObject* object) {
  for (const SceneObject* o = object; o != nullptr; o = o->Parent()) {
    const GroupOpacity* g = o->GetGroupOpacity();
    // One enabled group that refuses is enough; a nearer group cannot allow it again.
    if (g != nullptr && g->Enabled() && !g->_interactable) return false;
  }
  return true;
}

bool GroupOpacity::EffectiveBlocksRaycasts(const SceneObject* object) {
  for (const SceneObject* o = object; o != nullptr; o = o->Parent()) {
    const GroupOpacity* g = o->GetGroupOpacity();
    if (g != nullptr && g->Enabled() && !g->_blocksRaycasts) return false;
  }
  return true;
}

}  // namespace engine
