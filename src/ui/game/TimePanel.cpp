/*
 * Draws the game timer as horizontal fill bars beside an hourglass icon. The time, bonus and fever
 * setters write their fill amounts straight to the images. The highlight bar can also move
 * gradually: SetHighlightProgressAnimated stores a target, and Tick walks the shown value towards
 * it, keeps the particle object at the end of the fill and calls HighlightFillReachValueMaxValue
 * on reaching full.
 */
#include "ui/game/TimePanel.h"

#include <algorithm>

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {
constexpr float BAR_WIDTH = 760.0f;

// Anchor and pivot both sit on the left edge, so x 0 is where the bar begins and the fill grows to
// the right. HighlightFillPosition relies on this when it turns a fill amount into an x offset.
engine::Image* MakeFillBar(const char* name, engine::SceneObject* parent, float height, float y, engine::Color color) {
  engine::SceneObject* object = ui::MakeObject(name, parent, {0.0f, 0.5f}, {0.0f, y}, {BAR_WIDTH, height});
  object->GetRectTransform()->SetPivot({0.0f, 0.5f});
  object->GetRectTransform()->SetAnchoredPosition({0.0f, y});
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite("bar");
  image->SetColor(color);
  image->SetRaycastTarget(false);
  image->SetFillMethod(engine::FillMethod::Horizontal);
  image->SetFillOrigin(engine::FillOrigin::Left);
  return image;
}
}  // namespace

TimePanel* TimePanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakeObject("TimePanel", parent, {0.5f, 1.0f}, {0.0f, -330.0f}, {1000.0f, 110.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<TimePanel>();

  // The timer icon on the left, the bars to its right.
  engine::Image* icon =
      ui::MakeImage("timerRect", object, {0.0f, 0.5f}, {70.0f, 0.0f}, {100.0f, 100.0f}, "badge", ui::colors::Sky);
  ui::MakeImage("hourglass", icon->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f}, "hourglass",
                ui::colors::Paper);
  panel->_timerRect = icon->Object()->GetRectTransform();
  panel->_timerPS = ui::MakeEmitter("timerPS", icon->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, ui::colors::Sun);
  panel->_timerPS->SetSpeed(220.0f);
  panel->_timerPS->SetParticleSize(16.0f);

  // The centre lies at 150 + 380 = 530, so the box runs from 150 to 910 inside the 1000 wide
  // panel, clear of the icon, which ends at 120.
  engine::SceneObject* bars =
      ui::MakeObject("bars", object, {0.0f, 0.5f}, {150.0f + BAR_WIDTH * 0.5f, 0.0f}, {BAR_WIDTH, 100.0f});
  engine::Image* track = MakeFillBar("track", bars, 44.0f, 0.0f, ui::colors::Mist);
  // The track is the empty groove behind the bars, so it is drawn whole instead of by fill amount.
  track->SetFillMethod(engine::FillMethod::None);
  panel->_progressImage = MakeFillBar("progressImage", bars, 44.0f, 0.0f, ui::colors::Sky);
  // Covers the same area as the progress bar and is created after it, so it has to start empty to
  // leave that bar visible.
  panel->_bonusProgressImage = MakeFillBar("bonusProgressImage", bars, 44.0f, 0.0f, ui::colors::Sun);
  panel->_bonusProgressImage->SetFillAmount(0.0f);
  panel->_feverProgressImage = MakeFillBar("feverProgressImage", bars, 12.0f, -36.0f, ui::colors::Coral);
  panel->_feverProgressImage->SetFillAmount(0.0f);
  panel->_highlightImage = MakeFillBar("highlightImage", bars, 12.0f, 36.0f, ui::colors::Grape);
  panel->_highlightImage->SetFillAmount(0.0f);
  engine::SceneObject* highlightPS = ui::MakeObject("highlightPS", bars, {0.0f, 0.5f}, {0.0f, 36.0f}, {10.0f, 10.0f});
  highlightPS->AddComponent<engine::ParticleEmitter>()->SetSortingLayerName("UI");
  panel->_highlightPS = highlightPS->GetRectTransform();
  panel->_feverEmitter =
      ui::MakeEmitter("feverEmitter", bars, {1.0f, 0.5f}, {0.0f, -36.0f}, ui::colors::Coral)->Object();
  panel->_feverEmitter->SetActive(false);
  panel->SetTimeProgress(1.0f);
  return panel;
}

void TimePanel::SetTimeProgress(float value) {
  if (_progressImage != nullptr) _progressImage->SetFillAmount(value);
}

void TimePanel::SetBonusProgress(float value) {
  if (_bonusProgressImage != nullptr) _bonusProgressImage->SetFillAmount(value);
}

void TimePanel::SetFeverProgress(float value) {
  if (_feverProgressImage != nullptr) _feverProgressImage->SetFillAmount(value);
  if (_feverEmitter != nullptr) _feverEmitter->SetActive(value > 0.0f);
}

// Target and shown value change together, so the next Tick has no distance to cover and the full
// callback stays silent, even for a value of 1.
void TimePanel::SetHighlightProgress(float value) {
  targetFeverValue = value;
  currentFillValue = value;
  SetHighlightImageFillValue(value);
}

void TimePanel::SetHighlightProgressAnimated(float value) { targetFeverValue = value; }

void TimePanel::EmitFromHourglass() {
  if (_timerPS != nullptr) _timerPS->Emit(HOURGLASS_PARTICLES);
}

void TimePanel::EmitFromCurrentHighlightPosition() {
  if (_highlightPS == nullptr) return;
  const engine::Vec3 at = HighlightFillPosition();
  _highlightPS->SetAnchoredPosition({at.x, at.y});
}

void TimePanel::Tick(float dt) {
  const float before = currentFillValue;
  // The speed is constant: a sweep from 0 to 1 takes HIGHLIGHT_FILL_TIME, a shorter change
  // proportionally less.
  const float step = dt / HIGHLIGHT_FILL_TIME;
  if (currentFillValue < targetFeverValue) {
    // Clamping lands exactly on the target: from 0.95 with a step of 0.1 and a target of 1, the
    // result is 1 and not 1.05.
    currentFillValue = std::min(currentFillValue + step, targetFeverValue);
  } else if (currentFillValue > targetFeverValue) {
    currentFillValue = std::max(currentFillValue - step, targetFeverValue);
  }
  SetHighlightImageFillValue(currentFillValue);
  EmitFromCurrentHighlightPosition();
  // The comparison with the earlier value limits the call to the step that arrives; a bar resting
  // at 1 does not raise it again.
  if (currentFillValue != before && currentFillValue >= 1.0f && HighlightFillReachValueMaxValue) {
    HighlightFillReachValueMaxValue();
  }
}

float TimePanel::HighlightImageFillValue() const {
  return _highlightImage != nullptr ? _highlightImage->FillAmount() : 0.0f;
}

void TimePanel::SetHighlightImageFillValue(float value) {
  if (_highlightImage != nullptr) _highlightImage->SetFillAmount(value);
}

engine::Vec3 TimePanel::TimerIconPosition() const {
  return _timerRect != nullptr ? _timerRect->Object()->Position() : Object()->Position();
}

engine::Vec3 TimePanel::HighlightFillPosition() const {
  if (_highlightImage == nullptr) return {};
  const engine::RectTransform* rect = _highlightImage->Object()->GetRectTransform();
  // The result is relative to the left middle of the bars object, the anchor the particle object
  // shares. A 760 wide bar filled to 0.5 gives x 380.
  return {rect->Size().x * _highlightImage->FillAmount(), rect->AnchoredPosition().y, 0.0f};
}

}  // namespace game
