#pragma once
// Easing curves for tweens: each maps progress 0..1 to an eased progress, 0 at 0 and 1 at 1
// (back and elastic curves overshoot in between).
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the tween engine's default
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
};

// A curve as a plain function, so a tween keeps one pointer and calls it without a switch.
using EaseFunction = float (*)(float);

// The curve of an ease.
EaseFunction EaseFunctionOf(Ease ease);

// Eased progress of `t` (0..1) for `ease`.
inline float Evaluate(Ease ease, float t) { return EaseFunctionOf(ease)(t); }

// The overshoot of the back curves.
inline constexpr float kBackOvershoot = 1.70158f;

}  // namespace engine
