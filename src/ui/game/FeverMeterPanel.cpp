/*
 * Shows progress as a bar that fills from the left, with a header and a round backdrop that are
 * switched on and off separately. Create leaves the whole object inactive; Init starts the endless
 * rotation of the shines and empties the bar. The header is governed by _comboLabelIsVisible and a
 * timer that Update runs down, so it goes away by itself, while the backdrop stays until
 * ShowBackground(false).
 */
#include "ui/game/FeverMeterPanel.h"

#include <algorithm>

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

FeverMeterPanel* FeverMeterPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object =
      ui::MakeObject("FeverMeterPanel", parent, {0.5f, 1.0f}, {0.0f, -500.0f}, {700.0f, 200.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<FeverMeterPanel>();
  engine::Image* background =
      ui::MakeImage("feverBackgground", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {1600.0f, 1600.0f}, "circle",
                    {ui::colors::Coral.r, ui::colors::Coral.g, ui::colors::Coral.b, 0.25f});
  panel->_feverBackgground = background->Object();
  panel->_feverBackgground->SetActive(false);
  panel->_shine1 =
      ui::MakeImage("shine1", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {420.0f, 420.0f}, "star", {1.0f, 0.9f, 0.5f, 0.35f})
          ->Object();
  panel->_shine2 =
      ui::MakeImage("shine2", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 320.0f}, "star", {1.0f, 1.0f, 1.0f, 0.35f})
          ->Object();
  engine::Image* track =
      ui::MakeImage("track", object, {0.5f, 0.5f}, {0.0f, -40.0f}, {BAR_WIDTH, 40.0f}, "bar", ui::colors::Mist);
  engine::SceneObject* fill =
      ui::MakeObject("fillLine", track->Object(), {0.0f, 0.5f}, {0.0f, 0.0f}, {BAR_WIDTH, 40.0f});
  panel->_fillLine = fill->GetRectTransform();
  // The pivot on the left edge lets SetProgress change the width alone: the left end stays put and
  // the bar grows to the right.
  panel->_fillLine->SetPivot({0.0f, 0.5f});
  panel->_fillLine->SetAnchoredPosition({0.0f, 0.0f});
  auto* fillImage = fill->AddComponent<engine::Image>();
  fillImage->SetSprite("bar");
  fillImage->SetColor(ui::colors::Coral);
  fillImage->SetRaycastTarget(false);
  panel->_labelComboFever = ui::MakeLabel("labelComboFever", object, {0.5f, 0.5f}, {0.0f, 50.0f}, {700.0f, 100.0f},
                                          "COMBO FEVER", 72.0f, ui::colors::Coral);
  object->SetActive(false);
  return panel;
}

void FeverMeterPanel::Init() {
  if (_labelComboFever != nullptr) _labelComboFever->Object()->SetActive(false);
  _comboLabelIsVisible = false;
  auto spin = [](engine::SceneObject* shine, float degrees) {
    if (shine == nullptr) return;
    // The rotation has no end of its own, so a repeated Init has to kill the old one before
    // starting another on the same shine.
    engine::KillTweens(shine);
    // One full turn takes 10 seconds, 36 degrees a second. Each loop goes on from the angle the
    // last one reached, and the opposite signs below turn the two shines against each other.
    engine::Tweens::LocalRotate(*shine, degrees, 10.0f)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
  };
  spin(_shine1, 360.0f);
  spin(_shine2, -360.0f);
  SetProgress(0.0f);
}

void FeverMeterPanel::SetProgress(float value) {
  if (_fillLine == nullptr) return;
  // Values outside the range stop at its ends: 1.3 gives the full BAR_WIDTH and -0.2 gives no
  // width, while 0.25 gives a quarter.
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  _fillLine->SetSizeDelta({BAR_WIDTH * clamped, _fillLine->SizeDelta().y});
}

void FeverMeterPanel::ShowHeader(bool visible) {
  if (_labelComboFever == nullptr) return;
  engine::SceneObject* header = _labelComboFever->Object();
  if (visible) {
    // A repeated call while the header is up returns here and does not renew the timer, so the
    // header still leaves on its first schedule.
    if (_comboLabelIsVisible) return;
    _comboLabelIsVisible = true;
    engine::KillTweens(header);
    header->SetActive(true);
    ui::SetScale(header, 4.0f);
    _labelComboFever->SetAlpha(0.0f);
    engine::Tweens::Scale(*header, 1.0f, 0.3f).SetEase(engine::Ease::Linear);
    engine::Tweens::Fade(*_labelComboFever, 1.0f, 0.3f).SetEase(engine::Ease::Linear);
    _labelFadeoutTimeCurrent = LABEL_FADEOUT_TIME;
  } else {
    if (!_comboLabelIsVisible) return;
    _comboLabelIsVisible = false;
    engine::KillTweens(header);
    engine::Tweens::Scale(*header, 4.0f, 0.3f).SetEase(engine::Ease::Linear);
    // The object is switched off after the fade has ended; doing it at once would hide the
    // animation.
    engine::Tweens::Fade(*_labelComboFever, 0.0f, 0.3f).SetEase(engine::Ease::Linear).OnComplete([header] {
      header->SetActive(false);
    });
  }
}

void FeverMeterPanel::ShowBackground(bool visible) {
  if (_feverBackgground == nullptr) return;
  engine::SceneObject* background = _feverBackgground;
  // A shrink still under way would otherwise finish during the new show and switch the backdrop
  // off.
  engine::KillTweens(background);
  if (visible) {
    background->SetActive(true);
    ui::SetScale(background, 0.0f);
    engine::Tweens::Scale(*background, BACKGROUND_SCALE, 0.3f);
  } else {
    background->SetLocalScale({BACKGROUND_SCALE, BACKGROUND_SCALE, 0.0f});
    engine::Tweens::Scale(*background, 0.0f, 0.3f).OnComplete([background] { background->SetActive(false); });
  }
}

void FeverMeterPanel::Update(float dt) {
  if (!_comboLabelIsVisible || _labelFadeoutTimeCurrent <= 0.0f) return;
  _labelFadeoutTimeCurrent -= dt;
  // ShowHeader clears the flag, so the test at the top keeps this method idle until the header is
  // shown again.
  if (_labelFadeoutTimeCurrent <= 0.0f) ShowHeader(false);
}

}  // namespace game
