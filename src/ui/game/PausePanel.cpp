/*
 * Shows the pause card with its sound and music toggles and its restart, menu and close buttons.
 * Create builds the tree, Init connects it, and Show and Hide log the event and animate the panel.
 * The buttons only raise events, so the owner of the panel has to do the restarting, leaving or
 * closing.
 */
#include "ui/game/PausePanel.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "presentation/SoundController.h"
#include "services/EventLogger.h"
#include "ui/menu/MenuPanelParts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

PausePanel* PausePanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("PausePanel", parent);
  // The pause card covers everything of the game, the tutorial's raised chip and hand and the
  // hint slot too (the quit question, drawn over it, sorts higher still).
  auto* canvas = object->AddComponent<engine::Canvas>();
  // Without the override the sorting order below would not apply, and the panel would draw in its
  // parent canvas's order.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(SORTING_ORDER);
  auto* panel = object->AddComponent<PausePanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeCard("card", object, {0.0f, 0.0f}, {860.0f, 1060.0f});
  ui::MakeLabel("labelTitle", card, {0.5f, 1.0f}, {0.0f, -110.0f}, {700.0f, 100.0f}, "Pause", 72.0f);
  panel->_bgmToggle = ui::MakeToggle("bgmToggle", card, {170.0f, 190.0f}, "Music", ui::colors::Grape, "music_on");
  panel->_sfxToggle = ui::MakeToggle("sfxToggle", card, {-170.0f, 190.0f}, "Sound", ui::colors::Sky, "sound_on");
  panel->_restartButton = ui::MakeButton("restartButton", card, {0.5f, 0.5f}, {0.0f, -100.0f}, {560.0f, 140.0f},
                                         "Restart", ui::colors::Sun);
  panel->_mainButton =
      ui::MakeButton("mainButton", card, {0.5f, 0.5f}, {0.0f, -280.0f}, {560.0f, 140.0f}, "Menu", ui::colors::Sky);
  panel->_closeButton = ui::MakeCloseButton("closeButton", card);
  return panel;
}

void PausePanel::Init() {
  // None of these handlers hides the panel; the listener must call Hide itself.
  if (_closeButton != nullptr) _closeButton->Click.Add([this] { CloseButtonClick.Invoke(*this); }, this);
  if (_restartButton != nullptr) _restartButton->Click.Add([this] { RestartButtonClick.Invoke(*this); }, this);
  if (_mainButton != nullptr) _mainButton->Click.Add([this] { EndButtonClick.Invoke(*this); }, this);
  // The toggles take their current state before their handlers are wired.
  RefreshToggles();
  WireSoundToggles(_sfxToggle, _bgmToggle, this);
}

void PausePanel::RefreshToggles() { RefreshSoundToggles(_sfxToggle, _bgmToggle); }

void PausePanel::Show() {
  EventLogger::Log(EventLogger::Events::PAUSE_MENU_OPEN);
  // Refreshed at each opening, so a sound setting changed while the panel was closed shows
  // correctly.
  RefreshToggles();
  PopIn(Object(), GetComponent<engine::GroupOpacity>(), ANIM_TIME);
}

// The callback is handed on to the pop-out, so work that must wait for the closing animation
// belongs there and not after this call.
void PausePanel::Hide(std::function<void()> onComplete) {
  EventLogger::Log(EventLogger::Events::PAUSE_MENU_CLOSE);
  PopOut(Object(), GetComponent<engine::GroupOpacity>(), ANIM_TIME, std::move(onComplete));
}

void PausePanel::OnDestroy() {
  // The pop animations are given this object, so its tweens are stopped before it goes. TryGet
  // allows for a tween engine that no longer exists.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(Object());
}

}  // namespace game
