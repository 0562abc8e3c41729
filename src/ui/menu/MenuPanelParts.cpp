/*
 * Carries the sound switches and the pop animation that more than one menu uses. The switches read
 * from and write to SoundController and keep no state here. Both animations drive the object's
 * scale and the group's alpha with separate tweens of the same length.
 */
#include "ui/menu/MenuPanelParts.h"

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "presentation/SoundController.h"
#include "ui/widgets/Toggle.h"
#include "ui/widgets/UiBuild.h"

namespace game {

void RefreshSoundToggles(Toggle* sfx, Toggle* music) {
  SoundController& sound = SoundController::Instance();
  if (sfx != nullptr) sfx->SetIsOn(sound.SFX_Enabled());
  if (music != nullptr) music->SetIsOn(sound.Music_Enabled());
}

void WireSoundToggles(Toggle* sfx, Toggle* music, const void* owner) {
  if (sfx != nullptr) {
    sfx->Click.Add([](Toggle& toggle) { SoundController::Instance().SetSFX_Enabled(toggle.IsOn()); }, owner);
  }
  if (music != nullptr) {
    music->Click.Add([](Toggle& toggle) { SoundController::Instance().SetMusic_Enabled(toggle.IsOn()); }, owner);
  }
}

void PopIn(engine::SceneObject* object, engine::GroupOpacity* group, float seconds) {
  // PopOut's scale tween deactivates the object when it ends. Without this kill, a menu reopened
  // during its closing animation would switch itself off again.
  engine::KillTweens(object);
  object->SetActive(true);
  ui::SetScale(object, 2.0f);
  engine::Tweens::Scale(*object, 1.0f, seconds).SetEase(engine::Ease::OutSine);
  if (group != nullptr) {
    group->SetAlpha(0.0f);
    engine::Tweens::Fade(*group, 1.0f, seconds);
  }
}

void PopOut(engine::SceneObject* object, engine::GroupOpacity* group, float seconds, std::function<void()> onComplete) {
  engine::KillTweens(object);
  ui::SetScale(object, 1.0f);
  engine::Tweens::Scale(*object, 2.0f, seconds).SetEase(engine::Ease::OutSine).OnComplete([object] {
    object->SetActive(false);
  });
  // With no group there is no fade to wait for, so the callback runs while the object is still
  // active and growing.
  if (group == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  group->SetAlpha(1.0f);
  engine::Tweens::Fade(*group, 0.0f, seconds).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

}  // namespace game
