/*
 * Builds a full-screen celebration for a reached goal and plays its parts in and out. Create lays
 * out the whole tree in code and keeps pointers to the parts that change later; Init then connects
 * the button and starts two shines turning. The text setters fill in the numbers, and the
 * visibility methods pass through one helper that either switches a part at once or pops it by
 * scale. The panel decides nothing about when each part appears: its caller runs that order, and a
 * tap on the main button is only passed on as an event.
 */
#include "ui/game/MilestoneCongratulationsPanel.h"

#include <fmt/format.h>

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "ui/game/CelebrationParts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

// Shown or hidden at once, or popped in / out over a second.
void SetElementVisible(engine::SceneObject* element, bool isVisible, bool playAnimation) {
  if (element == nullptr) return;
  // A pop-out still running would otherwise switch the element off at its end, even if it had been
  // shown again meanwhile.
  engine::KillTweens(element);
  if (!playAnimation) {
    element->SetActive(isVisible);
    // The scale goes back to full even when hiding, so a pop cut off halfway leaves no shrunken
    // element behind.
    ui::SetScale(element, 1.0f);
    return;
  }
  if (isVisible) {
    element->SetActive(true);
    ui::SetScale(element, 0.0f);
    engine::Tweens::Scale(*element, 1.0f, MilestoneCongratulationsPanel::POP_TIME).SetEase(engine::Ease::OutBack);
  } else {
    ui::SetScale(element, 1.0f);
    // The element stays active while it shrinks and is switched off only at the end. It is left at
    // scale 0, which is harmless because each way of showing it sets the scale first.
    engine::Tweens::Scale(*element, 0.0f, MilestoneCongratulationsPanel::POP_TIME)
        .SetEase(engine::Ease::InBack)
        .OnComplete([element] { element->SetActive(false); });
  }
}

// A number chip with its label.
engine::SceneObject* MakeNumberChip(const char* name, const char* labelName, engine::SceneObject* parent,
                                    engine::Vec2 position, float size, engine::Color color, engine::TextLabel** label) {
  // The label is a child of the chip, so scaling or hiding the chip takes its number along. The
  // text size is half the chip: a chip of 320 gets text of 160, one of 170 gets 85.
  engine::Image* chip = ui::MakeImage(name, parent, {0.5f, 0.5f}, position, {size, size}, "chip", color);
  *label = ui::MakeLabel(labelName, chip->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {size, size}, "", size * 0.5f,
                         ui::colors::Paper);
  return chip->Object();
}

}  // namespace

MilestoneCongratulationsPanel* MilestoneCongratulationsPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("MilestoneCongratulationsPanel", parent);
  auto* panel = object->AddComponent<MilestoneCongratulationsPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  panel->_shine0 = ui::MakeImage("shine0", object, {0.5f, 0.5f}, {0.0f, 380.0f}, {1000.0f, 1000.0f}, "circle",
                                 {1.0f, 0.9f, 0.5f, 0.18f})
                       ->Object();
  panel->_shine1 =
      ui::MakeImage("shine1", object, {0.5f, 0.5f}, {0.0f, 380.0f}, {860.0f, 860.0f}, "star", {1.0f, 0.9f, 0.5f, 0.30f})
          ->Object();
  panel->_shine2 =
      ui::MakeImage("shine2", object, {0.5f, 0.5f}, {0.0f, 380.0f}, {660.0f, 660.0f}, "star", {1.0f, 1.0f, 1.0f, 0.25f})
          ->Object();

  panel->_imageReachedGoal = MakeNumberChip("imageReachedGoal", "labelReachedValue", object, {0.0f, 380.0f}, 320.0f,
                                            ui::colors::Grape, &panel->_labelReachedValue);

  // The reward: its icon and amount on a card.
  engine::SceneObject* reward = ui::MakeCard("imageRewardIcon", object, {0.0f, 0.0f}, {520.0f, 200.0f});
  // This holds the whole card, not the icon on it, so hiding it hides the amount as well. The icon
  // itself is looked up by its child name in RewardIconImage, so the name "rewardIcon" must stay
  // the same in both places.
  panel->_imageRewardIcon = reward;
  ui::MakeImage("rewardIcon", reward, {0.0f, 0.5f}, {110.0f, 0.0f}, {130.0f, 130.0f}, "coin", ui::colors::Sun);
  panel->_labelRewardValue =
      ui::MakeLabel("labelRewardValue", reward, {0.5f, 0.5f}, {70.0f, 0.0f}, {300.0f, 140.0f}, "", 80.0f);

  // The next target: a small chip with the number to reach.
  engine::SceneObject* next =
      ui::MakeObject("nextRewardBlock", object, {0.5f, 0.5f}, {0.0f, -300.0f}, {700.0f, 200.0f});
  // The block is what gets shown and hidden; the chip inside follows it.
  panel->_nextRewardBlock = next;
  panel->_imageNextGoal = MakeNumberChip("imageNextGoal", "labelNextGoalValue", next, {0.0f, 0.0f}, 170.0f,
                                         ui::colors::Sky, &panel->_labelNextGoalValue);

  // The footer on a pill of its own: never printed straight over the dimmed chips.
  engine::SceneObject* footer =
      ui::MakeImage("footer", object, {0.5f, 0.5f}, {0.0f, -460.0f}, {900.0f, 110.0f}, "pill", ui::colors::Ink)
          ->Object();
  // The pill starts hidden because it has no text yet; SetFooter switches it on.
  footer->SetActive(false);
  panel->_labelFooter = ui::MakeLabel("labelFooter", footer, {0.5f, 0.5f}, {0.0f, 0.0f}, {840.0f, 90.0f}, "", 44.0f,
                                      ui::colors::Paper, false);
  panel->_buttonMain = ui::MakeButton("buttonMain", object, {0.5f, 0.0f}, {0.0f, 300.0f}, {600.0f, 170.0f}, "",
                                      ui::colors::Grass, "button", 68.0f);
  // The button is made with an empty caption, and this separate label carries the text that
  // SetMainButtonLabelText changes.
  panel->_labelMainButton = ui::MakeLabel("labelMainButton", panel->_buttonMain->Object(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                          {580.0f, 160.0f}, "", 68.0f, ui::colors::Paper);
  panel->_psConfetiGlobal = MakeConfetti(object);
  return panel;
}

// The click is registered with this panel as its owner and passed on as MainButtonClick. Only the
// two star shines are set turning; the first shine is a plain circle, on which a turn would not
// show.
void MilestoneCongratulationsPanel::Init() {
  if (_buttonMain != nullptr) _buttonMain->Click.Add([this] { MainButtonClick.Invoke(*this); }, this);
  SpinForever(_shine1, 9.0f);
  SpinForever(_shine2, 16.0f);
}

void MilestoneCongratulationsPanel::SetReachedGoal(const std::string& text) {
  if (_labelReachedValue != nullptr) _labelReachedValue->SetText(text);
}

void MilestoneCongratulationsPanel::SetNextGoal(const std::string& text) {
  if (_labelNextGoalValue != nullptr) _labelNextGoalValue->SetText(text);
}

void MilestoneCongratulationsPanel::SetFooter(const std::string& text) {
  if (_labelFooter == nullptr) return;
  _labelFooter->SetText(text);
  // The label's parent is the pill, so an empty text hides the pill too instead of leaving a blank
  // bar.
  if (engine::SceneObject* footer = _labelFooter->Object()->Parent()) footer->SetActive(!text.empty());
}

void MilestoneCongratulationsPanel::SetMainButtonLabelText(const std::string& text) {
  if (_labelMainButton != nullptr) _labelMainButton->SetText(text);
}

// Gives null when the card or its icon child is missing, and the caller then skips the sprite
// change.
engine::Image* MilestoneCongratulationsPanel::RewardIconImage() const {
  if (_imageRewardIcon == nullptr) return nullptr;
  engine::SceneObject* icon = _imageRewardIcon->FindChild("rewardIcon");
  return icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr;
}

// The icon and the amount are set independently, so one missing part does not stop the other from
// updating.
void MilestoneCongratulationsPanel::SetRewardImageAndValue(const std::string& sprite, int value) {
  if (engine::Image* icon = RewardIconImage()) icon->SetSprite(sprite);
  if (_labelRewardValue != nullptr) _labelRewardValue->SetText(fmt::format("{0}", value));
}

// Showing the goal also brings in the shines and the confetti. The shines pop even when
// playAnimation is false; that flag governs only the number chip. Hiding touches the chip alone,
// so the shines stay until HideAllElements switches them off.
void MilestoneCongratulationsPanel::SetReachedGoalVisible(bool isVisible, bool playAnimation) {
  SetElementVisible(_imageReachedGoal, isVisible, playAnimation);
  if (isVisible) {
    SetElementVisible(_shine0, true, true);
    SetElementVisible(_shine1, true, true);
    SetElementVisible(_shine2, true, true);
    // The pop killed the shines' turning; start it again.
    SpinForever(_shine1, 9.0f);
    SpinForever(_shine2, 16.0f);
    if (_shine1 != nullptr) {
      ui::SetScale(_shine1, 0.0f);
      engine::Tweens::Scale(*_shine1, 1.0f, POP_TIME).SetEase(engine::Ease::OutBack);
    }
    if (_shine2 != nullptr) {
      ui::SetScale(_shine2, 0.0f);
      engine::Tweens::Scale(*_shine2, 1.0f, POP_TIME).SetEase(engine::Ease::OutBack);
    }
    // Each call that shows the goal emits another burst, so call it once per celebration.
    if (_psConfetiGlobal != nullptr) _psConfetiGlobal->Emit(CONFETTI_COUNT);
  }
}

void MilestoneCongratulationsPanel::SetRewardBlockVisible(bool isVisible, bool playAnimation) {
  SetElementVisible(_imageRewardIcon, isVisible, playAnimation);
}

void MilestoneCongratulationsPanel::SetNextRewardAtBlockVisible(bool isVisible, bool playAnimation) {
  SetElementVisible(_nextRewardBlock, isVisible, playAnimation);
}

void MilestoneCongratulationsPanel::SetMainButtonVisible(bool isVisible, bool playAnimation) {
  // Without a button this passes null, which SetElementVisible ignores.
  SetElementVisible(_buttonMain != nullptr ? _buttonMain->Object() : nullptr, isVisible, playAnimation);
}

// Clears the stage without animation, ready for the parts to be brought in one by one. The footer
// is left alone, since its visibility follows its text.
void MilestoneCongratulationsPanel::HideAllElements() {
  for (engine::SceneObject* shine : {_shine0, _shine1, _shine2}) {
    if (shine != nullptr) shine->SetActive(false);
  }
  // Going through the helper also kills a pop still running on these parts, so none of them can
  // finish later and disturb the cleared state.
  SetElementVisible(_imageReachedGoal, false, false);
  SetElementVisible(_imageRewardIcon, false, false);
  SetElementVisible(_nextRewardBlock, false, false);
  SetMainButtonVisible(false, false);
}

void MilestoneCongratulationsPanel::OnDestroy() {
  // The tween engine may already be gone at this point, hence TryGet. The shines' tweens target
  // these objects and must stop before the objects go away; the base class clean-up follows.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    for (engine::SceneObject* shine : {_shine0, _shine1, _shine2}) {
      if (shine != nullptr) tweens->Kill(shine);
    }
  }
  Panel::OnDestroy();
}

}  // namespace game
