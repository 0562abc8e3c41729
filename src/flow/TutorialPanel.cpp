/*
 * Builds the tutorial's full-screen overlay and moves it between two looks: a clear layer, and a
 * dimmed one with the closing card in front. Create assembles the object tree and gives the panel
 * its pointers; the setters then change the card, the dimming, the number shown and the raycast
 * flag. Showing the card does not turn taps on, so a caller needs both SetCanYouMergeVisible and
 * SetTakesTaps before a tap can raise Click.
 */
#include "flow/TutorialPanel.h"

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"

namespace game {

TutorialPanel* TutorialPanel::Create(engine::SceneObject* parent) {
  engine::Scene& scene = engine::Scene::Get();
  engine::SceneObject* root = scene.CreateUIObject("TutorialPanel", parent);
  root->GetComponent<engine::RectTransform>()->Stretch();
  root->AddComponent<engine::GroupOpacity>();

  engine::SceneObject* catcherObject = scene.CreateUIObject("tapCatcher", root);
  catcherObject->GetComponent<engine::RectTransform>()->Stretch();
  auto* catcher = catcherObject->AddComponent<engine::Image>();
  catcher->SetSprite("rect");
  catcher->SetColor(engine::Color(0.08f, 0.10f, 0.16f, 0.0f));
  catcher->SetRaycastTarget(false);

  engine::SceneObject* message = scene.CreateUIObject("canouMergePanel", root);
  message->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 520.0f});
  auto* card = message->AddComponent<engine::Image>();
  card->SetSprite("panel");
  card->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  // The card covers the middle of the catcher, so it is kept out of raycasts; otherwise taps on
  // the card would stop there.
  card->SetRaycastTarget(false);

  // The three labels share one box size, 840 wide in a 900 wide card. Their vertical offsets 150,
  // 0 and -170 lie further apart than the height of 140, leaving gaps of 10 and 30.
  auto makeLabel = [&scene](const char* name, engine::SceneObject* under, engine::Vec2 position, const char* text,
                            float size) {
    engine::SceneObject* object = scene.CreateUIObject(name, under);
    object->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, position, {840.0f, 140.0f});
    auto* label = object->AddComponent<engine::TextLabel>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(engine::Color(0.16f, 0.19f, 0.27f, 1.0f));
    return label;
  };
  makeLabel("labelCanYouMerge", message, {0.0f, 150.0f}, "Can you merge up to", 64.0f);
  engine::TextLabel* value = makeLabel("labelTryReachValue", message, {0.0f, 0.0f}, "20", 120.0f);
  makeLabel("labelTapToPlay", message, {0.0f, -170.0f}, "Tap to play", 48.0f);
  message->SetActive(false);

  auto* panel = root->AddComponent<TutorialPanel>();
  panel->_canouMergePanel = message;
  panel->_labelTryReachValue = value;
  panel->_tapCatcher = catcher;
  // The card has its own inactive flag, so activating the root later shows only the clear catcher.
  root->SetActive(false);
  return panel;
}

void TutorialPanel::SetCanYouMergeVisible(bool visible) {
  if (_canouMergePanel != nullptr) _canouMergePanel->SetActive(visible);
  if (_tapCatcher != nullptr) {
    engine::Color c = _tapCatcher->GetColor();
    // Only the alpha changes; the tint set in Create stays.
    c.a = visible ? 0.72f : 0.0f;
    _tapCatcher->SetColor(c);
  }
}

void TutorialPanel::SetTryReachValueText(const std::string& text) {
  if (_labelTryReachValue != nullptr) _labelTryReachValue->SetText(text);
}

void TutorialPanel::SetTakesTaps(bool value) {
  if (_tapCatcher != nullptr) _tapCatcher->SetRaycastTarget(value);
}

bool TutorialPanel::TakesTaps() const { return _tapCatcher != nullptr && _tapCatcher->RaycastTarget(); }

void TutorialPanel::OnPointerClick(const engine::PointerEventData& /*data*/) {
  if (TakesTaps()) Click.Invoke(*this);
}

}  // namespace game
