#pragma once
// One opacity for an object and all its children (a panel fades as a whole), plus two input
// switches for the same subtree: interactable (buttons react) and blocks-raycasts (presses land).
#include "platform/scene/Component.h"

namespace engine {

class GroupOpacity final : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }

  // Products and conjunctions over the object and its ancestors (enabled groups only).
  static float EffectiveAlpha(const class SceneObject* object);
  static bool EffectiveInteractable(const class SceneObject* object);
  static bool EffectiveBlocksRaycasts(const class SceneObject* object);

 private:
  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
};

}  // namespace engine
