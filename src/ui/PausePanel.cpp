/*
 * Builds the pause screen and animates it in and out. Create makes the controls and Init connects
 * them: the three buttons are passed on as events, while the two toggles write straight to
 * SoundController. The panel never closes itself on a tap, so whoever handles the events has to
 * call Hide. Show and Hide mirror each other, zooming between double and normal size while the
 * opacity fades.
 */
#include "ui/PausePanel.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "presentation/SoundController.h"
#include "services/EventLogger.h"
#include "ui/UiBuild.h"

namespace game {

PausePanel* PausePanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("PausePanel", parent);
  auto* panel = object->AddComponent<PausePanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeCard("card", object, {0.0f, 0.0f}, {860.0f, 1060.0f});
  ui::MakeLabel("labelTitle", card, {0.5f, 1.0f}, {0.0f, -110.0f}, {700.0f, 100.0f}, "Pause", 72.0f);
  panel->_bgmToggle = ui::MakeToggle("bgmToggle", card, {170.0f, 190.0f}, "Music", ui::colors::Grape);
  panel->_sfxToggle = ui::MakeToggle("sfxToggle", card, {-170.0f, 190.0f}, "Sound", ui::colors::Sky);
  panel->_restartButton = ui::MakeButton("restartButton", card, {0.5f, 0.5f}, {0.0f, -100.0f}, {560.0f, 140.0f},
                                         "Restart", ui::colors::Sun);
  panel->_mainButton = ui::MakeButton("mainButton", card, {0.5f, 0.5f}, {0.0f, -280.0f}, {560.0f, 140.0f}, "Menu",
                                      ui::colors::Sky);
  panel->_closeButton = ui::MakeCloseButton("closeButton", card);
  return panel;
}

void PausePanel::Init() {
  if (_closeButton != nullptr) _closeButton->Click.Add([this] { CloseButtonClick.Invoke(*this); }, this);
  if (_restartButton != nullptr) _restartButton->Click.Add([this] { RestartButtonClick.Invoke(*this); }, this);
  if (_mainButton != nullptr) _mainButton->Click.Add([this] { EndButtonClick.Invoke(*this); }, this);
  // Loads the stored state before the toggle handlers are attached, so this first load cannot
  // reach them.
  RefreshToggles();
  if (_sfxToggle != nullptr) {
    _sfxToggle->Click.Add([](Toggle& toggle) { SoundController::Instance().SetSFX_Enabled(toggle.IsOn()); }, this);
  }
  if (_bgmToggle != nullptr) {
    _bgmToggle->Click.Add([](Toggle& toggle) { SoundController::Instance().SetMusic_Enabled(toggle.IsOn()); }, this);
  }
}

// Copies the settings from SoundController to the switches, never the other way.
void PausePanel::RefreshToggles() {
  SoundController& sound = SoundController::Instance();
  if (_sfxToggle != nullptr) _sfxToggle->SetIsOn(sound.SFX_Enabled());
  if (_bgmToggle != nullptr) _bgmToggle->SetIsOn(sound.Music_Enabled());
}

void PausePanel::Show() {
  EventLogger::Log(EventLogger::Events::PAUSE_MENU_OPEN);
  RefreshToggles();
  engine::SceneObject* object = Object();
  // Stops a Hide that is still zooming; its completion would otherwise deactivate the panel just
  // reopened.
  engine::KillTweens(object);
  object->SetActive(true);
  // Starts at double size and settles to 1 as the panel fades in.
  ui::SetScale(object, 2.0f);
  engine::Tweens::Scale(*object, 1.0f, ANIM_TIME).SetEase(engine::Ease::OutSine);
  if (auto* group = GetComponent<engine::GroupOpacity>()) {
    group->SetAlpha(0.0f);
    engine::Tweens::Fade(*group, 1.0f, ANIM_TIME);
  }
}

void PausePanel::Hide(std::function<void()> onComplete) {
  EventLogger::Log(EventLogger::Events::PAUSE_MENU_CLOSE);
  engine::SceneObject* object = Object();
  engine::KillTweens(object);
  // Starts from normal size even when a Show was cut off halfway.
  ui::SetScale(object, 1.0f);
  engine::Tweens::Scale(*object, 2.0f, ANIM_TIME).SetEase(engine::Ease::OutSine).OnComplete([object] {
    object->SetActive(false);
  });
  auto* group = GetComponent<engine::GroupOpacity>();
  // With nothing to fade, onComplete runs at once, while the zoom is still going and the panel is
  // active.
  if (group == nullptr) {
    if (onComplete) onComplete();
    return;
  }
  group->SetAlpha(1.0f);
  // The fade and the zoom are separate tweens of equal length, so onComplete should not count on
  // the panel being inactive already.
  engine::Tweens::Fade(*group, 0.0f, ANIM_TIME).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

void PausePanel::OnDestroy() {
  // The zoom's completion holds a plain pointer to this object, so it must not outlive it. The
  // tween engine may already be gone at shutdown.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(Object());
}

}  // namespace game
