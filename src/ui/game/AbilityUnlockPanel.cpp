/*
 * Announces a newly unlocked ability: its icon on a disc before three turning shines, its name,
 * and a button to dismiss it. Create builds the panel hidden, Init starts the shines and connects
 * the button, and Display fills in one ability with a punch of the icon and a sound. Display does
 * not activate the panel, and the button only raises GotItClick, so showing and hiding are the
 * caller's part.
 */
#include "ui/game/AbilityUnlockPanel.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "ui/game/AbilityWidgets.h"

namespace game {

using namespace abilityui;

namespace {
constexpr engine::Vec2 CENTRE{0.5f, 0.5f};

// Each loop adds its turn to where the last one ended, and linear easing keeps the speed even, so
// no seam shows between loops. The sign of the degrees sets the direction.
void TurnForever(engine::SceneObject* object, float degrees, float seconds) {
  if (object == nullptr) return;
  engine::Tweens::LocalRotate(*object, degrees, seconds)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}
}  // namespace

AbilityUnlockPanel* AbilityUnlockPanel::Create(engine::SceneObject* parent) {
  engine::Scene& scene = parent != nullptr ? *parent->GetScene() : engine::Scene::Get();
  engine::SceneObject* root = scene.CreateUIObject("AbilityUnlockPanel", parent);
  root->GetRectTransform()->Stretch();
  root->AddComponent<engine::GroupOpacity>();
  auto* panel = root->AddComponent<AbilityUnlockPanel>();

  // Stretching makes the dim follow the root's size, so it covers the screen at other proportions
  // than 1080 x 1920 too.
  MakeImage("dim", root, CENTRE, {0.0f, 0.0f}, {1080.0f, 1920.0f}, "rect", DIM, true)
      ->Object()
      ->GetRectTransform()
      ->Stretch();
  MakeLabel("labelTitle", root, CENTRE, {0.0f, 560.0f}, {900.0f, 120.0f}, "New ability!", 80.0f, PAPER);
  panel->_shineOuter1 =
      MakeImage("shineOuter1", root, CENTRE, {0.0f, 120.0f}, {900.0f, 900.0f}, "shine", {1.0f, 0.9f, 0.5f, 0.35f})
          ->Object();
  panel->_shineOuter2 =
      MakeImage("shineOuter2", root, CENTRE, {0.0f, 120.0f}, {760.0f, 760.0f}, "shine", {1.0f, 0.9f, 0.5f, 0.45f})
          ->Object();
  panel->_shineInner1 =
      MakeImage("shineInner1", root, CENTRE, {0.0f, 120.0f}, {520.0f, 520.0f}, "shine", {1.0f, 1.0f, 1.0f, 0.55f})
          ->Object();
  // Created after the shines and before the icon, so that it is drawn between them; siblings made
  // later lie on top.
  MakeImage("iconDisc", root, CENTRE, {0.0f, 120.0f}, {300.0f, 300.0f}, "circle", SKY);
  panel->_imageAbility = MakeImage("imageAbility", root, CENTRE, {0.0f, 120.0f}, {110.0f, 110.0f}, "", PAPER);
  // Below the turning light's reach, on the dim alone.
  panel->_labelAbilityName =
      MakeLabel("labelAbilityName", root, CENTRE, {0.0f, -385.0f}, {900.0f, 120.0f}, "", 72.0f, SUN);

  engine::Image* gotIt =
      MakeImage("buttonGotIt", root, CENTRE, {0.0f, -560.0f}, {480.0f, 150.0f}, "button", GRASS, true);
  panel->_buttonGotIt = gotIt->Object()->AddComponent<engine::Button>();
  MakeLabel("label", gotIt->Object(), CENTRE, {0.0f, 0.0f}, {480.0f, 150.0f}, "Got it", 60.0f, PAPER);

  root->SetActive(false);
  return panel;
}

// The guard makes repeated calls harmless: a second pass would raise GotItClick twice per tap and
// stack another endless turn on each shine.
void AbilityUnlockPanel::Init() {
  if (_initialised) return;
  _initialised = true;
  if (_buttonGotIt != nullptr) _buttonGotIt->Click.Add([this] { GotItClick.Invoke(this); }, this);
  TurnForever(_shineOuter1, 360.0f, OUTER1_TURN_TIME);
  TurnForever(_shineOuter2, 360.0f, OUTER2_TURN_TIME);
  // Turns against the two outer shines, so the layers slide over one another.
  TurnForever(_shineInner1, -360.0f, INNER_TURN_TIME);
}

void AbilityUnlockPanel::Display(const std::string& abilityName, const std::string& abilityIcon) {
  if (_labelAbilityName != nullptr) _labelAbilityName->SetText(abilityName);
  if (_imageAbility != nullptr) {
    _imageAbility->SetSprite(abilityIcon);
    engine::SceneObject* icon = _imageAbility->Object();
    // Finishes a punch still running from an earlier Display, so the icon is back at its resting
    // scale; the new punch would otherwise start from, and return to, a scale caught midway.
    engine::TweenEngine::Instance().Kill(icon, true);
    engine::Tweens::PunchScale(*icon, {ICON_PUNCH, ICON_PUNCH, ICON_PUNCH}, ICON_PUNCH_TIME, ICON_PUNCH_VIBRATO, 0.0f);
  }
  // An empty clip name means the panel appears without a sound.
  if (!_audioClip.empty()) SoundController::Instance().PlaySFX(_audioClip);
}

engine::SceneObject* AbilityUnlockPanel::AbilityIcon() const {
  return _imageAbility != nullptr ? _imageAbility->Object() : nullptr;
}

// Reads the name back from the label, so it is empty until the first Display.
std::string AbilityUnlockPanel::AbilityName() const {
  return _labelAbilityName != nullptr ? _labelAbilityName->Text() : std::string();
}

}  // namespace game
