/*
 * Builds a pill-shaped message box that starts inactive, and shows a text in it for a given time.
 * One hide timer, held in seq, serves every message.
 */
#include "ui/GameplayMessagePanel.h"

#include "platform/core/Current.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"
#include "ui/UiBuild.h"

namespace game {

GameplayMessagePanel* GameplayMessagePanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object =
      ui::MakeObject("GameplayMessagePanel", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 150.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<GameplayMessagePanel>();
  auto* background = object->AddComponent<engine::Image>();
  background->SetSprite("pill");
  background->SetColor(ui::colors::Ink);
  background->SetRaycastTarget(false);
  panel->_labelValue = ui::MakeLabel("labelValue", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 140.0f}, "", 50.0f,
                                     ui::colors::Paper, false);
  object->SetActive(false);
  return panel;
}

void GameplayMessagePanel::ViewText(const std::string& value, float timer) {
  if (_labelValue != nullptr) _labelValue->SetText(value);
  // The previous timer has to go first. With two 1.5 s messages, one second apart, the first timer
  // would otherwise hide the second message after half a second.
  seq.Kill();
  seq = engine::DelayedCall(timer, [this] { Hide(); }, this);
  Show();
}

void GameplayMessagePanel::OnDestroy() {
  // In a teardown the tween engine may be gone before this panel, so the timer is stopped only
  // while the engine still exists.
  if (engine::Current<engine::TweenEngine>::TryGet() != nullptr) seq.Kill();
  Panel::OnDestroy();
}

}  // namespace game
