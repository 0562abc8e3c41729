/*
 * Dims the board for a tutorial step and shows its instruction, either in the panel's own header
 * label or in a message panel handed in through SetHintSlot. The label stores the text in both
 * cases, so Show can pass it to the slot when the panel opens. Show takes effect at once, while
 * Hide fades the panel out first.
 */
#include "ui/game/TableHighlightPanel.h"

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

TableHighlightPanel* TableHighlightPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("TableHighlightPanel", parent);
  auto* panel = object->AddComponent<TableHighlightPanel>();
  // The dark overlay lets taps through to the board: the tutorial decides what may be touched.
  engine::Image* dim = ui::MakeBackdrop("dim", object, ui::colors::Dim);
  dim->SetRaycastTarget(false);
  panel->_labelHeader = ui::MakeLabel("labelHeader", object, {0.5f, 1.0f}, {0.0f, -600.0f}, {960.0f, 220.0f}, "", 64.0f,
                                      ui::colors::Paper);
  return panel;
}

void TableHighlightPanel::SetHintSlot(GameplayMessagePanel* slot) {
  _hintSlot = slot;
  if (slot != nullptr) slot->SetTutorialSource(Object());
  if (_labelHeader != nullptr) _labelHeader->Object()->SetActive(slot == nullptr);
}

void TableHighlightPanel::SetHeader(const std::string& text) {
  if (_labelHeader != nullptr) _labelHeader->SetText(text);
  // Text set while the panel is inactive stays in the label; Show sends it to the slot later.
  if (_hintSlot != nullptr && Object()->ActiveSelf()) {
    _hintSlot->SetMessage(GameplayMessagePanel::Channel::Tutorial, text);
  }
}

void TableHighlightPanel::Show(PanelHandler onComplete) {
  Object()->SetActive(true);
  if (_hintSlot != nullptr && _labelHeader != nullptr) {
    _hintSlot->SetMessage(GameplayMessagePanel::Channel::Tutorial, _labelHeader->Text());
  }
  if (auto* group = Group()) {
    // A fade left over from Hide would go on lowering the alpha and then deactivate the panel just
    // shown.
    engine::KillTweens(Object());
    group->SetAlpha(1.0f);
  }
  if (onComplete) onComplete(*this);
}

void TableHighlightPanel::Hide(PanelHandler onComplete) {
  if (_hintSlot != nullptr) _hintSlot->ClearMessage(GameplayMessagePanel::Channel::Tutorial);
  engine::GroupOpacity* group = Group();
  // With no opacity group there is nothing to fade, so the callback runs before Hide returns.
  if (group == nullptr) {
    Object()->SetActive(false);
    if (onComplete) onComplete(*this);
    return;
  }
  engine::KillTweens(Object());
  group->SetAlpha(1.0f);
  engine::Tweens::Fade(*group, 0.0f, HIDE_TIME).OnComplete([this, onComplete] {
    Object()->SetActive(false);
    if (onComplete) onComplete(*this);
  });
}

}  // namespace game
