/*
 * Shows a reward box that is either locked or ready to claim, above a bar that fills with
 * progress. Create builds both boxes in the same place and starts with the locked one; Init sets
 * the ready box's endless motion going and forwards its claim button. SetProgress and
 * PlayUnlockAnimation are separate steps that each report through a callback, so the caller can
 * chain the unlock after the bar.
 */
#include "ui/rewards/GainedRewardPanel.h"

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "ui/widgets/UiBuild.h"

namespace game {

GainedRewardPanel* GainedRewardPanel::Create(engine::SceneObject* parent, engine::Vec2 position) {
  engine::SceneObject* root = ui::MakeObject("GainedRewardPanel", parent, {0.5f, 0.5f}, position, {220.0f, 260.0f});
  root->AddComponent<engine::GroupOpacity>();
  auto* panel = root->AddComponent<GainedRewardPanel>();
  panel->_unavailable = ui::MakeObject("unavailable", root, {0.5f, 0.5f}, {0.0f, 20.0f}, {200.0f, 200.0f});
  ui::MakeImage("boxLocked", panel->_unavailable, {0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 160.0f}, "box",
                ui::colors::Slate);
  panel->_available = ui::MakeObject("available", root, {0.5f, 0.5f}, {0.0f, 20.0f}, {200.0f, 200.0f});
  panel->_shine1 =
      ui::MakeImage("shine1", panel->_available, {0.5f, 0.5f}, {0.0f, 0.0f}, {240.0f, 240.0f}, "shine", ui::colors::Sun)
          ->Object();
  panel->_shine2 = ui::MakeImage("shine2", panel->_available, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f}, "shine",
                                 ui::colors::Paper)
                       ->Object();
  panel->box =
      ui::MakeImage("box", panel->_available, {0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 160.0f}, "box", ui::colors::Grape)
          ->Object();
  // Part of the ready box: a locked box has nothing to claim. Drawn small beside the board, it
  // takes presses a thumb wide (44 CSS pixels on a 360-wide phone).
  panel->_buttonClaim = ui::MakeButton("buttonClaim", panel->_available, {0.5f, 0.5f}, {0.0f, 0.0f}, {240.0f, 240.0f},
                                       "", engine::Color::Clear(), "rect", 80.0f);
  ui::MakeImage("progressBack", root, {0.5f, 0.5f}, {0.0f, -110.0f}, {200.0f, 30.0f}, "bar", ui::colors::Dim);
  panel->_imageProgress =
      ui::MakeImage("imageProgress", root, {0.5f, 0.5f}, {0.0f, -110.0f}, {200.0f, 30.0f}, "bar", ui::colors::Sun);
  panel->_imageProgress->SetFillMethod(engine::FillMethod::Horizontal);
  panel->_imageProgress->SetFillAmount(0.0f);
  // Hangs from the root so that it doesn't depend on which of the two boxes is active.
  panel->_ps = ui::MakeEmitter("ps", root, {0.5f, 0.5f}, {0.0f, 20.0f}, ui::colors::Sun);
  panel->SetAvailable(false);
  return panel;
}

// The guard matters for the motion as well as the button: a second run would stack another set of
// endless tweens on the same objects.
void GainedRewardPanel::Init() {
  if (_initialised) return;
  _initialised = true;
  if (_shine1 != nullptr) {
    // Relative, linear and incremental together give a steady spin, each loop going on from where
    // the last one ended. This shine turns once in 10 seconds, the other once in 20 the opposite
    // way.
    engine::Tweens::LocalRotate(*_shine1, 360.0f, 10.0f)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
  }
  if (_shine2 != nullptr) {
    engine::Tweens::LocalRotate(*_shine2, -360.0f, 20.0f)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
  }
  if (box != nullptr) {
    engine::Sequence pulse = engine::NewSequence(box);
    // Taken once as the resting size. From a scale of 1 the box swells to 1.3 and returns, 1.2
    // seconds a round.
    const float scale = box->LocalScale().x;
    pulse.Append(engine::Tweens::Scale(*box, scale + 0.3f, 0.6f).SetEase(engine::Ease::InBack));
    pulse.Append(engine::Tweens::Scale(*box, scale, 0.6f).SetEase(engine::Ease::OutBack));
    pulse.SetLoops(-1);
  }
  if (_buttonClaim != nullptr) _buttonClaim->Click.Add([this] { ClaimButtonClick.Invoke(*this); }, this);
}

// The value is the fill to reach, not an amount to add. Without a bar, onComplete still comes
// after PROGRESS_TIME, so a chain of steps keeps its pace.
void GainedRewardPanel::SetProgress(float value, std::function<void()> onComplete) {
  if (_imageProgress == nullptr) {
    engine::DelayedCall(
        PROGRESS_TIME,
        [onComplete] {
          if (onComplete) onComplete();
        },
        this);
    return;
  }
  engine::Tweens::Fill(*_imageProgress, value, PROGRESS_TIME).SetEase(engine::Ease::InOutSine).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

void GainedRewardPanel::SetAvailable(bool available) {
  if (_available != nullptr) _available->SetActive(available);
  if (_unavailable != nullptr) _unavailable->SetActive(!available);
}

void GainedRewardPanel::Emit() {
  if (_ps != nullptr) _ps->Emit(PARTICLES);
}

// The work goes through a delayed call even at zero delay, so wait for onComplete instead of
// expecting the box to be unlocked on return. The box is switched before onComplete, which
// therefore finds IsAvailable true.
void GainedRewardPanel::PlayUnlockAnimation(std::function<void()> onComplete) {
  engine::DelayedCall(
      0.0f,
      [this, onComplete] {
        SoundController::Instance().PlaySFX(UNLOCK_SOUND);
        SetAvailable(true);
        Emit();
        if (onComplete) onComplete();
      },
      this);
}

void GainedRewardPanel::SetVisible(bool visible) { Object()->SetActive(visible); }

// While SetProgress is running this gives the fill drawn at that moment, not the target.
float GainedRewardPanel::Progress() const { return _imageProgress != nullptr ? _imageProgress->FillAmount() : 0.0f; }

bool GainedRewardPanel::IsAvailable() const { return _available != nullptr && _available->ActiveSelf(); }

// Drops the delayed calls made with this panel as owner, since the unlock callback uses the panel,
// and does so before the base class cleans up.
void GainedRewardPanel::OnDestroy() {
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  Panel::OnDestroy();
}

}  // namespace game
