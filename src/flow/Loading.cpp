/*
 * Moves a loading bar smoothly to each new value and raises LoadingAnimationFinish a delay after
 * it fills; destruction cancels both steps.
 */
#include "flow/Loading.h"

#include <cmath>

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/scene/Image.h"
#include "platform/tween/TweenEngine.h"

namespace game {

void Loading::SetValue(float value) {
  engine::Image* bar = _loadingBarTop;
  if (bar == nullptr) {
    engine::Log::Error("Loading bar has no bar image");
    return;
  }
  // Positive infinity also becomes 0 here, where the clamp alone would give a full bar.
  if (!std::isfinite(value)) value = 0.0f;
  value = engine::Clamp01(value);
  engine::TweenEngine& tweens = engine::TweenEngine::Instance();
  tweens.Kill(bar);
  // Time follows distance: going from 0.25 to 0.75 takes 0.5 / FILL_SPEED.
  const float duration = std::fabs(value - bar->FillAmount()) / FILL_SPEED;
  tweens
      .To<float>(
          bar, [bar] { return bar->FillAmount(); }, [bar](float f) { bar->SetFillAmount(f); }, value, duration)
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([this, bar] {
        if (bar->FillAmount() >= 1.0f) {
          engine::DelayedCall(
              FINISH_DELAY, [this] { LoadingAnimationFinish.Invoke(); }, this);
        }
      });
}

void Loading::OnDestroy() {
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    tweens->Kill(this);
    // The fill tween is keyed to the bar, yet its completion captures this, so it needs its own
    // kill.
    if (_loadingBarTop != nullptr) tweens->Kill(_loadingBarTop);
  }
}

}  // namespace game
