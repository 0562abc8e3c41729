/*
 * Runs the combo caption and its meter over the board. Showing or raising a level sets the text
 * and restarts the timers; Update then counts them down each frame and turns the time left into
 * the opacity of the whole panel. A second timer holds the progress value still for a moment
 * before it moves toward its target. The meter is separate and changes only through SetComboMeter.
 * Init must run after Create, because it finds the opacity group and makes the panel invisible
 * until a caption is due.
 */
#include "ui/game/ComboLevelPanel.h"

#include "platform/scene/Image.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Input.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"
#include "platform/core/Development.h"

namespace game {

namespace {
engine::TextLabel* MakeLabel(engine::SceneObject* parent, const char* name, engine::Vec2 position, float fontSize) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(name, parent);
  // The box is 1.4 times the font size high, which leaves room around one line: 134.4 pixels for a
  // font of 96.
  object->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, position, {900.0f, fontSize * 1.4f});
  auto* label = object->AddComponent<engine::TextLabel>();
  label->SetFontSize(fontSize);
  label->SetBold(true);
  return label;
}
}  // namespace

ComboLevelPanel* ComboLevelPanel::Create(engine::SceneObject* parent) {
  engine::Scene& scene = engine::Scene::Get();
  engine::SceneObject* object = scene.CreateUIObject("ComboLevelPanel", parent);
  // Over the middle of the board, clear of the action dots and the top rows, on a dark pill
  // that keeps it readable over any chip colours.
  object->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 60.0f}, {900.0f, 300.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<ComboLevelPanel>();
  engine::SceneObject* root = scene.CreateUIObject("root", object);
  root->GetComponent<engine::RectTransform>()->Stretch();
  panel->_root = root;
  engine::SceneObject* backdrop = scene.CreateUIObject("backdrop", root);
  backdrop->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {780.0f, 320.0f});
  auto* pill = backdrop->AddComponent<engine::Image>();
  pill->SetSprite("panel");
  pill->SetColor(engine::Color(0.08f, 0.10f, 0.16f, 0.62f));
  pill->SetRaycastTarget(false);
  panel->_labelCombo = MakeLabel(root, "labelCombo", {0.0f, 90.0f}, 56.0f);
  panel->_labelEmotion = MakeLabel(root, "labelEmotion", {0.0f, 0.0f}, 96.0f);
  // The combo meter: a bar on the left, the move's points on the right.
  engine::SceneObject* back = scene.CreateUIObject("meterBack", root);
  back->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {-130.0f, -95.0f}, {360.0f, 34.0f});
  auto* backImage = back->AddComponent<engine::Image>();
  backImage->SetSprite("bar");
  backImage->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.22f));
  backImage->SetRaycastTarget(false);
  engine::SceneObject* fill = scene.CreateUIObject("meterFill", root);
  // The fill has the same place and size as the bar behind it, so the part not yet filled shows
  // the pale bar.
  fill->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {-130.0f, -95.0f}, {360.0f, 34.0f});
  panel->_meterFill = fill->AddComponent<engine::Image>();
  panel->_meterFill->SetSprite("bar");
  panel->_meterFill->SetColor(engine::Color(1.0f, 0.84f, 0.30f, 1.0f));
  panel->_meterFill->SetRaycastTarget(false);
  panel->_meterFill->SetFillMethod(engine::FillMethod::Horizontal);
  panel->_meterFill->SetFillAmount(0.0f);
  panel->_labelMultiplier = MakeLabel(root, "labelMultiplier", {200.0f, -95.0f}, 48.0f);
  // MakeLabel gives a width of 900, which at this position would reach across the bar. At 260 the
  // label covers 70 to 330, while the bar ends at 50.
  panel->_labelMultiplier->Object()->GetComponent<engine::RectTransform>()->SetSize({260.0f, 48.0f * 1.4f});
  engine::SceneObject* vfx = scene.CreateUIObject("vfxMerge", root);
  panel->_vfxMerge = vfx->AddComponent<engine::ParticleEmitter>();
  return panel;
}

// Gives the amount to fade, not the opacity: 0 with half a second or more left, 0.5 at 0.25 s and
// 1 at 0 s. With FADE_OUT_TIME the caption stays full for 1.66 s and then fades.
float ComboLevelPanel::DefaultFadeOutCurve(float timeLeft) { return std::clamp(1.0f - timeLeft / 0.5f, 0.0f, 1.0f); }

void ComboLevelPanel::Init() {
  _opacityGroup = GetComponent<engine::GroupOpacity>();
  if (_opacityGroup != nullptr) _opacityGroup->SetAlpha(0.0f);
  if (_root != nullptr) _root->SetLocalRotation(0.0f);
}

void ComboLevelPanel::ShowSimultenousComboValue(int value) {
  static const char* const names[] = {"Double combo", "Triple combo", "Quad combo", "Penta combo", "Hexa combo"};
  // The range check keeps the index within the five names: 2 picks the first and 6 the last.
  const char* text = value >= 2 && value <= 6 ? names[value - 2] : "Combo";
  if (_labelCombo != nullptr) _labelCombo->SetText(text);
}

void ComboLevelPanel::RestartCaptionTimers() {
  // This test must come before the fade-out timer is set below, or it would never pass. While a
  // caption is still up the wait is not started again, so a quick run of merges cannot keep
  // putting off the progress.
  if (_fadeOutTimerCurrent <= 0.0f && _feverWaitTimerCurrent <= 0.0f) _feverWaitTimerCurrent = FEVER_WAIT_TIME;
  _fadeOutTimerCurrent = FADE_OUT_TIME;
}

void ComboLevelPanel::ShowComboLevel(int level) {
  // Only the caption changes; the stored combo level stays as it was, so a later
  // IncreaseComboLevel counts on from its own value.
  RestartCaptionTimers();
  SetMainText(level);
}

void ComboLevelPanel::IncreaseComboLevel() {
  _comboLevel += 1;
  // The level stays within 0 to 15: raising it from 15 gives 16, which wraps to 0. After
  // ResetComboLevel the first raise shows x1; on a new panel, which starts at 1, it shows x2.
  if (_comboLevel >= LEVEL_COUNT) _comboLevel = 0;
  RestartCaptionTimers();
  SetMainText(_comboLevel);
}

void ComboLevelPanel::SetMainText(int value) {
  if (_labelEmotion == nullptr) return;
  _labelEmotion->SetText(fmt::format("Combo x{0}!", value));
  if (_canPlayPopinAnimation) {
    engine::SceneObject* label = _labelEmotion->Object();
    // A pop still running from the previous caption is ended first, so only one tween sets the
    // scale as it goes from 1.5 to 1 in 0.2 s.
    engine::KillTweens(label);
    label->SetLocalScale({1.5f, 1.5f, 1.5f});
    engine::TweenTo<engine::Vec3>(
        label, [label] { return label->LocalScale(); }, [label](engine::Vec3 s) { label->SetLocalScale(s); },
        engine::Vec3{1.0f, 1.0f, 1.0f}, 0.2f);
  }
}

void ComboLevelPanel::Update(float dt) {
  if (auto* input = engine::Current<engine::Input>::TryGet();
      input != nullptr && input->GetKeyDown(engine::Key::P) && engine::DevelopmentSwitchOn()) {
    IncreaseComboLevel();  // developer key
  }
  if (_fadeOutTimerCurrent > 0.0f) {
    // The clamp lands the timer exactly on 0, and the opacity is still set in that frame. The
    // default curve gives 1 there, so the caption ends fully invisible rather than at a faint
    // remainder.
    _fadeOutTimerCurrent = std::clamp(_fadeOutTimerCurrent - dt, 0.0f, FADE_OUT_TIME);
    if (_opacityGroup != nullptr)
      _opacityGroup->SetAlpha(1.0f - (_fadeOutCurve ? _fadeOutCurve(_fadeOutTimerCurrent) : 0.0f));
  }
  if (_feverWaitTimerCurrent > 0.0f) {
    // The timer may end slightly below 0, which is harmless because it is only ever compared with
    // 0. Progress starts moving in the frame after it runs out.
    _feverWaitTimerCurrent -= dt;
  } else {
    // A change from 0 to 1 takes 0.8 s: a frame of 0.016 s moves it by 0.02. The min and max below
    // stop it at the target instead of letting it swing past.
    const float step = dt / 0.8f;
    if (_currentProgress < _targetProgress) {
      _currentProgress = std::min(_currentProgress + step, _targetProgress);
    } else {
      _currentProgress = std::max(_currentProgress - step, _targetProgress);
    }
  }
}

void ComboLevelPanel::SetComboMeter(int chain, int points) {
  if (_meterFill != nullptr) {
    // The cast makes this a float division: a chain of 3 fills 3 / 6 = 0.5, and a chain above 6
    // stays at a full bar.
    _meterFill->SetFillAmount(std::clamp(static_cast<float>(chain) / METER_FULL_CHAIN, 0.0f, 1.0f));
  }
  if (_labelMultiplier != nullptr) _labelMultiplier->SetText(fmt::format("+{0}", points));
}

float ComboLevelPanel::MeterFill() const { return _meterFill != nullptr ? _meterFill->FillAmount() : 0.0f; }

}  // namespace game
