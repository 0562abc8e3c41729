/*
 * Keeps a pumpkin's sprite and size in step with its level. Init reads maxLevel before anything
 * else, because both level methods compare against it. SetLevel shows a level at once, while
 * RaiseLevelBy clamps the new level and plays a bounce.
 */
#include "board/Unique.h"

#include <algorithm>

#include "board/BoardMotion.h"
#include "platform/scene/SceneObject.h"

namespace game {

void Pumpkin::Init(Table* root) {
  if (MaxLevelSetting) maxLevel = MaxLevelSetting();
  GridElement::Init(root);
}

namespace {
// Runs linearly from 0.1 at level 0 to 1.0 at maxLevel, so level 1 of 3 gives 0.4.
float GrowthScale(int level, int maxLevel) {
  return maxLevel != 0 ? static_cast<float>(level) / static_cast<float>(maxLevel) * 0.9f + 0.1f : 1.0f;
}
}  // namespace

void Pumpkin::SetLevel(int value) {
  level = value;
  if (_smallPumpkin != nullptr) {
    _smallPumpkin->SetActive(value != maxLevel);
    const float s = GrowthScale(level, maxLevel);
    _smallPumpkin->SetLocalScale(engine::Vec3(s, s, s));
  }
  SetRendererSprite(level == maxLevel ? _grown : _growing);
}

void Pumpkin::RaiseLevelBy(int value) {
  if (IsMaxLevel()) return;
  level = std::clamp(level + value, 1, std::max(1, maxLevel));
  const bool grown = IsMaxLevel();
  if (_smallPumpkin != nullptr) _smallPumpkin->SetActive(!grown);
  // The small fruit has just been hidden at full growth, so the bounce then plays on Object()
  // instead.
  engine::SceneObject* target = grown ? Object() : _smallPumpkin;
  const float a = GrowthScale(level, maxLevel);
  motion::ScaleThrough(target,
                       {{{1.5f * a, 0.5f * a, 1.0f}, 0.1f},
                        {{1.5f * a, 1.5f * a, 1.0f}, 0.1f},
                        {{1.2f * a, 0.8f * a, 1.0f}, 0.1f},
                        {{0.8f * a, 1.2f * a, 1.0f}, 0.1f},
                        {{a, a, 1.0f}, 0.1f}},
                       false);
  SetRendererSprite(grown ? _grown : _growing);
}

void Pumpkin::PlayMergeAnimation() { SetRendererSprite(_laughting); }

}  // namespace game
