/*
 * Celebrates a reached number with turning shines, confetti, two sounds and a button to play on.
 * Create builds the parts, and Init, which must follow it, connects the button and starts the
 * shines. ShowMessage picks the texts and sets off the burst, while WaitForButtonClick stores what
 * a press will run. The shines turn without end, so OnDestroy has to stop them.
 */
#include "ui/game/CongratulationsPanel.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "presentation/SoundController.h"
#include "ui/game/CelebrationParts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

CongratulationsPanel* CongratulationsPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("CongratulationsPanel", parent);
  auto* panel = object->AddComponent<CongratulationsPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  panel->_shine1 =
      ui::MakeImage("shine1", object, {0.5f, 0.5f}, {0.0f, 200.0f}, {900.0f, 900.0f}, "star", {1.0f, 0.9f, 0.5f, 0.30f})
          ->Object();
  panel->_shine2 =
      ui::MakeImage("shine2", object, {0.5f, 0.5f}, {0.0f, 200.0f}, {700.0f, 700.0f}, "star", {1.0f, 1.0f, 1.0f, 0.25f})
          ->Object();
  panel->_labelDescription = ui::MakeLabel("labelDescription", object, {0.5f, 0.5f}, {0.0f, 560.0f}, {960.0f, 120.0f},
                                           "You made it to", 68.0f, ui::colors::Paper);
  engine::Image* block =
      ui::MakeImage("blockNumber", object, {0.5f, 0.5f}, {0.0f, 200.0f}, {340.0f, 340.0f}, "chip", ui::colors::Grape);
  panel->_blockNumber = block->Object();
  // The number is a child of the block, so it stays centred on it wherever the block goes.
  panel->_labelNumberValue = ui::MakeLabel("labelNumberValue", panel->_blockNumber, {0.5f, 0.5f}, {0.0f, 0.0f},
                                           {340.0f, 340.0f}, "15", 180.0f, ui::colors::Paper);
  panel->_buttonPlayOn = ui::MakeButton("buttonPlayOn", object, {0.5f, 0.5f}, {0.0f, -360.0f}, {560.0f, 170.0f},
                                        "Play on", ui::colors::Grass, "button", 72.0f);
  panel->_psConfetiGlobal = MakeConfetti(object);
  return panel;
}

void CongratulationsPanel::Init() {
  if (_buttonPlayOn != nullptr) {
    _buttonPlayOn->Click.Add(
        [this] {
          // The stored function is looked up at the moment of the press, so it can be set or
          // replaced after Init. With none set, a press does nothing.
          if (Click) {
            // A copy: the continuation may set a new one while it runs.
            std::function<void()> pending = Click;
            pending();
          }
        },
        this);
  }
  // These tweens are keyed to the shine objects, not to the panel, which is why OnDestroy kills
  // them one by one. The two turn times are separate constants, so each shine has its own speed.
  SpinForever(_shine1, SHINE1_TURN_TIME);
  SpinForever(_shine2, SHINE2_TURN_TIME);
}

// The number and the description are fixed texts for each type. Another type would leave the texts
// as they are, but the confetti and both sounds below would still play.
void CongratulationsPanel::ShowMessage(DisplayMessages type) {
  if (type == DisplayMessages::TargetNumber) {
    if (_labelNumberValue != nullptr) _labelNumberValue->SetText("20");
    if (_labelDescription != nullptr) _labelDescription->SetText("Keep collecting");
  } else if (type == DisplayMessages::Fifteen) {
    if (_labelNumberValue != nullptr) _labelNumberValue->SetText("15");
    // Shown the moment the 15 is made: it celebrates what was done.
    if (_labelDescription != nullptr) _labelDescription->SetText("You made it to");
  }
  if (_psConfetiGlobal != nullptr) _psConfetiGlobal->Emit(CONFETTI_COUNT);
  SoundController::Instance().PlaySFX("confeti_explosion");
  SoundController::Instance().PlaySFX("congratulations_1");
}

// Holds one continuation at a time: a new one replaces the last, and an empty one turns the
// button's action off. It stays stored after a press.
void CongratulationsPanel::WaitForButtonClick(std::function<void()> onComplete) { Click = std::move(onComplete); }

void CongratulationsPanel::OnDestroy() {
  // At shutdown the tween engine may be gone already, and then there is nothing left to stop.
  // Otherwise the shines are released before the base class does its own clean-up.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    if (_shine1 != nullptr) tweens->Kill(_shine1);
    if (_shine2 != nullptr) tweens->Kill(_shine2);
  }
  Panel::OnDestroy();
}

}  // namespace game
