/*
 * Builds the settings card and ties its switches and buttons to the stored settings and web
 * actions. Create lays out the widgets and Init then attaches their handlers. Sound and music go
 * through SoundController, while contrast and motion go through Settings. Show and Hide hand the
 * animation to PopIn and PopOut, which act on this panel's own object.
 */
#include "ui/menu/SettingsPanel.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "persistence/Settings.h"
#include "presentation/SoundController.h"
#include "services/EventLogger.h"
#include "services/WebUtils.h"
#include "ui/menu/MenuPanelParts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

SettingsPanel* SettingsPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("SettingsPanel", parent);
  auto* panel = object->AddComponent<SettingsPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  // Two rows of two switches, then the two buttons.
  engine::SceneObject* card = ui::MakeCard("card", object, {0.0f, 0.0f}, {860.0f, 1200.0f});
  ui::MakeLabel("labelTitle", card, {0.5f, 1.0f}, {0.0f, -110.0f}, {700.0f, 100.0f}, "Settings", 72.0f);
  panel->_soundToggle = ui::MakeToggle("soundToggle", card, {-190.0f, 310.0f}, "Sound", ui::colors::Sky, "sound_on");
  panel->_musicToggle = ui::MakeToggle("musicToggle", card, {190.0f, 310.0f}, "Music", ui::colors::Grape, "music_on");
  // The high-contrast look is the board's (outlined chips in strongly different colours on a
  // black board): the caption says so, on two lines.
  panel->_themeToggle =
      ui::MakeToggle("themeToggle", card, {-190.0f, 60.0f}, "High-contrast board", ui::colors::Sun, "contrast");
  // The caption gets a taller box, 300 by 110, so that its longer text has room for two lines.
  if (engine::SceneObject* caption = panel->_themeToggle->Object()->FindChild("caption")) {
    caption->GetRectTransform()->Place({0.5f, 0.0f}, {0.0f, -65.0f}, {300.0f, 110.0f});
  }
  panel->_motionToggle =
      ui::MakeToggle("motionToggle", card, {190.0f, 60.0f}, "Reduce motion", ui::colors::Grass, "pause");
  panel->_rateUsButton =
      ui::MakeButton("rateUsButton", card, {0.5f, 0.5f}, {0.0f, -200.0f}, {560.0f, 140.0f}, "Rate us", ui::colors::Sun);
  panel->_buttonFeedback = ui::MakeButton("buttonFeedback", card, {0.5f, 0.5f}, {0.0f, -390.0f}, {560.0f, 140.0f},
                                          "Feedback", ui::colors::Sky);
  panel->_closeButton = ui::MakeCloseButton("closeButton", card);
  return panel;
}

// Call this once, after Create, because it adds the click handlers. Every handler is registered
// with this panel as its owner.
void SettingsPanel::Init() {
  RefreshToggles();
  WireSoundToggles(_soundToggle, _musicToggle, this);
  if (_themeToggle != nullptr) {
    _themeToggle->Click.Add([](Toggle& toggle) { Settings::SetHighContrastTheme(toggle.IsOn()); }, this);
  }
  if (_motionToggle != nullptr) {
    _motionToggle->Click.Add([](Toggle& toggle) { Settings::SetReducedMotion(toggle.IsOn()); }, this);
  }
  if (_closeButton != nullptr) _closeButton->Click.Add([this] { Hide(); }, this);
  if (_buttonFeedback != nullptr) _buttonFeedback->Click.Add([] { WebUtils::SendContactUs(); }, this);
  if (_rateUsButton != nullptr) _rateUsButton->Click.Add([] { WebUtils::OpenStorePage(); }, this);
}

void SettingsPanel::RefreshToggles() {
  RefreshSoundToggles(_soundToggle, _musicToggle);
  if (_themeToggle != nullptr) {
    // The null check comes first, so with no current Settings the stored value is not read and the
    // switch shows off.
    _themeToggle->SetIsOn(engine::Current<Settings>::TryGet() != nullptr && Settings::HighContrastTheme());
  }
  if (_motionToggle != nullptr) {
    _motionToggle->SetIsOn(engine::Current<Settings>::TryGet() != nullptr && Settings::ReducedMotionSwitch());
  }
}

void SettingsPanel::Show() {
  EventLogger::Log(EventLogger::Events::SETTINGS_MENU_OPEN);
  // The refresh comes before the animation, so a setting changed while the panel was closed is
  // already right when the panel appears.
  RefreshToggles();
  PopIn(Object(), GetComponent<engine::GroupOpacity>(), ANIM_TIME);
}

void SettingsPanel::Hide() {
  EventLogger::Log(EventLogger::Events::SETTINGS_MENU_CLOSE);
  PopOut(Object(), GetComponent<engine::GroupOpacity>(), ANIM_TIME);
}

void SettingsPanel::OnDestroy() {
  // PopOut's completion handler holds a bare pointer to this object, so its tweens must end with
  // the panel. The tween engine may already be gone at shutdown, hence TryGet.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(Object());
}

}  // namespace game
