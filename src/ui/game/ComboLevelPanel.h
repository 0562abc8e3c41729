#pragma once
// The combo caption over the board: "Combo x3!" with a word for the kind of combo, fading out a
// little after the last merge of a cascade, and under it the live combo meter: a bar that fills
// as the move's chain grows and the points the move has made so far.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class GroupOpacity;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ComboLevelPanel final : public engine::Component {
 public:
  struct ComboLevelData {
    engine::Color comboLabelColor = engine::Color::White();
  };

  static constexpr float FADE_OUT_TIME = 2.16f;
  static constexpr float FEVER_WAIT_TIME = 0.5f;
  static constexpr int LEVEL_COUNT = 16;

  // The chain that fills the meter.
  static constexpr int METER_FULL_CHAIN = 6;
  // Only their number is used.
  static constexpr std::array<const char*, LEVEL_COUNT> emotions = {
      "Nice",      "Awesome", "Astonishing", "Impressive",   "Magnificent", "Wonderful", "Stunning", "Overwhelming",
      "Beautiful", "Grand",   "Majestic",    "Mind-blowing", "Cool",        "Marvelous", "Superb",   "Superior"};

  // Builds the caption under `parent` (an interface object) and answers its component.
  static ComboLevelPanel* Create(engine::SceneObject* parent);

  void Init();
  // "Double combo" ... "Hexa combo" for 2 to 6, "Combo" otherwise.
  void ShowSimultenousComboValue(int value);
  void ShowComboLevel(int level);
  void IncreaseComboLevel();
  void ResetComboLevel() { _comboLevel = 0; }
  // "Combo x{0}!", with a small pop when enabled.
  void SetMainText(int value);
  void SetTargetProgress(float value) { _targetProgress = value; }
  // The meter: the move's longest chain so far (the bar) and its points ("+38").
  void SetComboMeter(int chain, int points);
  float MeterFill() const;
  // If both timers have run out, wait a moment before the fever moves; keep the caption up.
  void RestartCaptionTimers();

  int ComboLevel() const { return _comboLevel; }
  float FadeOutTimer() const { return _fadeOutTimerCurrent; }
  void SetFadeOutTimer(float seconds) { _fadeOutTimerCurrent = seconds; }
  float FeverWaitTimer() const { return _feverWaitTimerCurrent; }
  void SetFeverWaitTimer(float seconds) { _feverWaitTimerCurrent = seconds; }
  float CurrentProgress() const { return _currentProgress; }
  engine::GroupOpacity* OpacityGroup() const { return _opacityGroup; }

  // Visible for most of the fade-out time, then gone over its last half second.
  static float DefaultFadeOutCurve(float timeLeft);

 protected:
  void Update(float dt) override;

 private:
  engine::SceneObject* _root = nullptr;
  engine::TextLabel* _labelEmotion = nullptr;
  engine::TextLabel* _labelCombo = nullptr;
  engine::TextLabel* _labelMultiplier = nullptr;  // the meter's points
  engine::Image* _meterFill = nullptr;
  engine::ParticleEmitter* _vfxMerge = nullptr;
  std::vector<ComboLevelData> _comboLevelsData;
  // Fade amount for the time left on the fade-out timer: 0 keeps the caption fully visible.
  std::function<float(float timeLeft)> _fadeOutCurve = DefaultFadeOutCurve;
  bool _canPlayPopinAnimation = true;

  float _fadeOutTimerCurrent = 0.0f;
  float _feverWaitTimerCurrent = 0.0f;
  int _comboLevel = 1;
  engine::GroupOpacity* _opacityGroup = nullptr;
  float _currentProgress = 0.0f;
  float _targetProgress = 0.0f;
};

}  // namespace game
