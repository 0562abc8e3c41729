#pragma once
// The star button of the gameplay screen: a ring that fills as stars merge, a badge with the
// cross explosions the collected stars pay for, and an attention animation while one is ready.
// It can be tapped only while it has a charge.
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class Button;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class StarButton final : public engine::Component {
 public:
  using StarButtonHandler = std::function<void(StarButton* sender)>;

  static constexpr int EMIT_COUNT = 30;
  static constexpr float GROW_SCALE = 1.1f;
  static constexpr float GROW_TIME = 0.1f;
  static constexpr float FILL_WAIT = 0.2f;
  static constexpr float FILL_TIME = 0.4f;
  static constexpr float SHRINK_WAIT = 0.3f;
  static constexpr float SHRINK_TIME = 0.1f;
  static constexpr float FILL_SEQUENCE_TIME = GROW_TIME + FILL_WAIT + FILL_TIME + SHRINK_WAIT + SHRINK_TIME;
  static constexpr float ATTENTION_CYCLE = 4.0f;

  engine::Event<StarButton*> Click;

  // Builds the button named "buttonStar" under `parent`, with no charges and an empty ring.
  static StarButton* Create(engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position);

  // The charges: badge, number, inner star, tappability and attention animation follow value > 0.
  void SetStarsCharges(int value);
  // Grows, fills the ring to `value`, and shrinks back; a full ring becomes one more charge.
  void SetStarFillValue(float value);
  // Sets the ring at once, without the animation.
  void SetFillImmediate(float value);
  // A burst of 30 particles.
  void Emit();

  engine::Button* GetButton() const { return _button; }
  float Fill() const;
  int Charges() const { return _currentCharges; }
  bool IsInteractable() const;
  bool AttentionRunning() const { return _attentionSeq.IsActive(); }

 protected:
  void OnDestroy() override;

 private:
  engine::Image* _circleImage = nullptr;
  engine::Image* _circleImageFull = nullptr;
  engine::Image* _imageLine = nullptr;
  engine::Image* _shineOutwardsImage = nullptr;
  engine::Image* _innerStarImage = nullptr;
  engine::SceneObject* _starChargesKnob = nullptr;
  engine::TextLabel* _chargesValueLabel = nullptr;
  engine::ParticleEmitter* _ps = nullptr;
  engine::Sequence _attentionSeq;
  int _currentCharges = 0;

  void StartAttention();
  void StopAttention();

  engine::Button* _button = nullptr;
  engine::Sequence _fillSeq;
};

}  // namespace game
