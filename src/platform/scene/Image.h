#pragma once
// An interface image: a sprite id (empty for a plain rectangle), a tint and an optional fill
// (a bar or a ring that shows only part of the image).
#include <string>

#include "platform/scene/Graphic.h"

namespace engine {

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
// Where the fill starts. Horizontal fills use Left or Right (anything else means Left), vertical
// fills Bottom or Top (anything else means Bottom); a radial fill starts at the named side.
enum class FillOrigin : std::uint8_t { Bottom, Right, Top, Left };

class Image final : public Graphic {
 public:
  Image() : Graphic(DrawKind::Image, true) {}

  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string spriteId) { _sprite = std::move(spriteId); }

  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod method) { _fillMethod = method; }
  // 0..1; values outside are clamped.
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }
  FillOrigin GetFillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
  bool FillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value) { _preserveAspect = value; }

 private:
  std::string _sprite;
  FillMethod _fillMethod = FillMethod::None;
  float _fillAmount = 1.0f;
  FillOrigin _fillOrigin = FillOrigin::Left;
  bool _fillClockwise = true;
  bool _preserveAspect = false;
};

}  // namespace engine
