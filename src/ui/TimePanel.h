#pragma once
// The turn timer over the board: the turn's time left, the bonus-time bar, the fever bar and a
// highlight bar that the tick moves to its target.
#include <functional>

#include "turns/ITickable.h"
#include "platform/core/Math.h"
#include "ui/Panel.h"

namespace engine {
class Image;
class ParticleEmitter;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

class TimePanel final : public Panel, public ITickable {
 public:
  // A full highlight bar takes this long.
  static constexpr float HIGHLIGHT_FILL_TIME = 0.9f;
  static constexpr int HOURGLASS_PARTICLES = 20;

  float targetFeverValue = 0.0f;
  float currentFillValue = 0.0f;
  // Raised in the tick in which the highlight bar fills up.
  std::function<void()> HighlightFillReachValueMaxValue;

  // Builds the timer, hidden (it shows with the gameplay screen), under `parent`.
  static TimePanel* Create(engine::SceneObject* parent);

  void SetTimeProgress(float value);
  void SetBonusProgress(float value);
  // The fever emitter shows while `value` > 0.
  void SetFeverProgress(float value);
  // Target, current and fill at once.
  void SetHighlightProgress(float value);
  // Only the target; ticks move the bar.
  void SetHighlightProgressAnimated(float value);
  // 20 particles from the timer.
  void EmitFromHourglass();
  void EmitFromCurrentHighlightPosition();

  // The mode ticks it with the game.
  void Tick(float dt) override;

  float HighlightImageFillValue() const;
  void SetHighlightImageFillValue(float value);
  // World position of the timer icon (the bonus-time flight's target).
  engine::Vec3 TimerIconPosition() const;
  // x = the highlight image's width x its fill, y = the image's anchored y.
  engine::Vec3 HighlightFillPosition() const;

  engine::RectTransform* GetHighlightPS() const { return _highlightPS; }
  engine::RectTransform* GetTimerRect() const { return _timerRect; }

 private:
  engine::RectTransform* _timerRect = nullptr;
  engine::RectTransform* _highlightPS = nullptr;
  engine::ParticleEmitter* _timerPS = nullptr;
  engine::Image* _progressImage = nullptr;
  engine::Image* _bonusProgressImage = nullptr;
  engine::Image* _feverProgressImage = nullptr;
  engine::Image* _highlightImage = nullptr;
  engine::SceneObject* _feverEmitter = nullptr;
};

}  // namespace game
