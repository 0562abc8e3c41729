#include "ui/dialogs/SaveFailedNotice.h"

#include "platform/core/Current.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"
#include "ui/widgets/UiBuild.h"

namespace game {

SaveFailedNotice* SaveFailedNotice::Create(engine::SceneObject* parent) {
  // Over the foot of the board, just above the ability buttons: the board's top rows, the top
  // bar and every button stay in sight; it takes no taps.
  engine::SceneObject* object =
      ui::MakeObject("SaveFailedNotice", parent, {0.5f, 0.0f}, {0.0f, 500.0f}, {960.0f, 170.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<SaveFailedNotice>();
  auto* background = object->AddComponent<engine::Image>();
  background->SetSprite("pill");
  background->SetColor(ui::colors::Ink);
  background->SetRaycastTarget(false);
  panel->_labelValue = ui::MakeLabel("labelValue", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, 150.0f}, TEXT, 44.0f,
                                     ui::colors::Paper, false);
  object->SetActive(false);
  return panel;
}

void SaveFailedNotice::ShowNotice() {
  seq.Kill();
  Object()->SetActive(true);
  seq = engine::DelayedCall(
      SHOW_TIME, [this] { Hide(); }, this);
  Show();
}

void SaveFailedNotice::OnDestroy() {
  if (engine::Current<engine::TweenEngine>::TryGet() != nullptr) seq.Kill();
  Panel::OnDestroy();
}

}  // namespace game
