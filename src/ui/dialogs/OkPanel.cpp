/*
 * Builds a one-button message dialog and pops its card in from nothing. The button passes its tap
 * on through OkButtonClick with the panel as argument, so the subscriber decides what happens
 * next; the tap itself does not hide the panel.
 */
#include "ui/dialogs/OkPanel.h"

#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

OkPanel* OkPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("OkPanel", parent);
  auto* panel = object->AddComponent<OkPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  panel->_popup = ui::MakeCard("popup", object, {0.0f, 0.0f}, {860.0f, 620.0f});
  panel->_labelText =
      ui::MakeLabel("labelText", panel->_popup, {0.5f, 0.5f}, {0.0f, 90.0f}, {760.0f, 300.0f}, "", 50.0f);
  panel->_buttonOk = ui::MakeButton("buttonOk", panel->_popup, {0.5f, 0.0f}, {0.0f, 130.0f}, {420.0f, 140.0f}, "OK",
                                    ui::colors::Grass);
  panel->_buttonOk->Click.Add([panel] { panel->OkButtonClick.Invoke(*panel); }, panel);
  return panel;
}

void OkPanel::SetText(const std::string& text) {
  if (_labelText != nullptr) _labelText->SetText(text);
}

void OkPanel::Show(PanelHandler onComplete) {
  Object()->SetActive(true);
  if (auto* group = Group()) group->SetAlpha(1.0f);
  // With no card there is nothing to animate, so the handler runs at once and a waiting caller
  // still moves on.
  if (_popup == nullptr) {
    if (onComplete) onComplete(*this);
    return;
  }
  // Ends a pop still running from an earlier Show, so two tweens don't pull the scale at once.
  engine::KillTweens(_popup);
  ui::SetScale(_popup, 0.0f);
  engine::Tweens::Scale(*_popup, 1.0f, POPUP_TIME).SetEase(engine::Ease::OutBack).OnComplete([this, onComplete] {
    if (onComplete) onComplete(*this);
  });
}

}  // namespace game
