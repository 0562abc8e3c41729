/*
 * Computes eased progress with small stateless functions and hands them out by address.
 * EaseFunctionOf turns an enum value into one of these pointers, so the choice is made once and
 * the curve can then be called on each step. The functions are private to this file and reachable
 * only through that lookup. Most In/Out pairs are mirror images, and the InOut forms squeeze one
 * shape into each half, meeting at 0.5. Input is generally not clamped: Linear(1.2) returns 1.2.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) / 2.0f; }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}
float InOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  const float u = -2.0f * t + 2.0f;
  return 1.0f - u * u * u / 2.0f;
}
float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float OutSine(float t) { return std::sin(t * kPi / 2.0f); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }
// The power never reaches zero: at t = 0 it would still be 2^-10, about 0.001, so the start is
// pinned to 0. OutExpo pins its end for the same reason.
float InExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float OutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}
// The fmax keeps a t slightly past 1 from giving the square root a negative number, which would
// return NaN.
float InCirc(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }
float OutCirc(float t) { return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f))); }
float InOutCirc(float t) {
  if (t < 0.5f) return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) / 2.0f;
  const float u = -2.0f * t + 2.0f;
  return (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f) / 2.0f;
}
float InBack(float t) {
  constexpr float c1 = kBackOvershoot;
  constexpr float c3 = c1 + 1.0f;
  // c3 - c1 is 1, so the curve ends on 1. Early on the squared term wins and the value dips below
  // 0: t = 0.5 gives about 0.338 - 0.425 = -0.088.
  return c3 * t * t * t - c1 * t * t;
}
float OutBack(float t) {
  constexpr float c1 = kBackOvershoot;
  constexpr float c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  // InBack turned around, 1 - InBack(1 - t), so it passes 1 before settling: t = 0.5 gives about
  // 1.088.
  return 1.0f + c3 * u * u * u + c1 * u * u;
}
float InOutBack(float t) {
  constexpr float c2 = kBackOvershoot * 1.525f;
  if (t < 0.5f) return (2.0f * t) * (2.0f * t) * ((c2 + 1.0f) * 2.0f * t - c2) / 2.0f;
  const float u = 2.0f * t - 2.0f;
  // At t = 0.5, u is -1 and the bracket is -(c2 + 1) + c2 + 2 = 1, so this half starts at 0.5
  // whatever c2 is.
  return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
}
// Four parabolas, each shifted so that its lowest point lies at t = 0. Since n1 is d1 squared, the
// first reaches 1 at t = 1 / d1. The others touch 1 at both edges: the second is 0.5 / d1 from its
// centre there, giving 0.25 + 0.75. Changing one constant alone makes the pieces jump at the
// joins.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
  return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}
// Elastic curves with amplitude 1 and a period of 0.3 of the tween.
float InElastic(float t) {
  // The formula gives about -0.0005 at t = 0, so the ends are returned exactly.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c4 = 2.0f * kPi / 3.0f;
  return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
}
float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c4 = 2.0f * kPi / 3.0f;
  // The 0.75 shift makes the sine -1 at t = 0, so the curve starts at 0; the shrinking power then
  // damps the swing around 1.
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}
float InOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // One full swing takes 4.5 / 20 = 0.225 of the tween. The 11.125 shift puts the sine at -1 when
  // t = 0.5, so both halves meet at 0.5.
  constexpr float c5 = 2.0f * kPi / 4.5f;
  return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                  : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
}

}  // namespace

EaseFunction EaseFunctionOf(Ease ease) {
  // There is no default label, so compilers that check enum switches can report an enumerator
  // added without a case.
  switch (ease) {
    case Ease::Linear:
      return &Linear;
    case Ease::InQuad:
      return &InQuad;
    case Ease::OutQuad:
      return &OutQuad;
    case Ease::InOutQuad:
      return &InOutQuad;
    case Ease::InCubic:
      return &InCubic;
    case Ease::OutCubic:
      return &OutCubic;
    case Ease::InOutCubic:
      return &InOutCubic;
    case Ease::InSine:
      return &InSine;
    case Ease::OutSine:
      return &OutSine;
    case Ease::InOutSine:
      return &InOutSine;
    case Ease::InExpo:
      return &InExpo;
    case Ease::OutExpo:
      return &OutExpo;
    case Ease::InOutExpo:
      return &InOutExpo;
    case Ease::InCirc:
      return &InCirc;
    case Ease::OutCirc:
      return &OutCirc;
    case Ease::InOutCirc:
      return &InOutCirc;
    case Ease::InBack:
      return &InBack;
    case Ease::OutBack:
      return &OutBack;
    case Ease::InOutBack:
      return &InOutBack;
    case Ease::InBounce:
      return &InBounce;
    case Ease::OutBounce:
      return &OutBounce;
    case Ease::InOutBounce:
      return &InOutBounce;
    case Ease::InElastic:
      return &InElastic;
    case Ease::OutElastic:
      return &OutElastic;
    case Ease::InOutElastic:
      return &InOutElastic;
  }
  // Reached only by a value outside the enumerators, such as a cast integer; callers therefore
  // never get a null pointer.
  return &OutQuad;
}

}  // namespace engine
