#pragma once
// The pieces of the daily-reward panel: a day card (GeneralReward) for each of the first six days
// and a hidden box (HiddenReward) for each reward of the final day.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Button;
class GroupOpacity;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

// A day card: the day's number, one reward or a coin reward with an ability beside it, a
// highlight while it is the day to claim and a checkmark once claimed. Tapping it raises Select.
class GeneralReward final : public engine::Component {
 public:
  using GeneralRewardHandler = engine::Event<GeneralReward&>;

  static constexpr float HIGHLIGHT_SCALE = 1.06f;

  GeneralRewardHandler Select;

  // Builds a card named `name` under `parent`, at `position` (canvas pixels).
  static GeneralReward* Create(std::string name, engine::SceneObject* parent, engine::Vec2 position);

  // Tapping the card raises Select(card).
  void Init();
  void SetSingleReward(const std::string& header, const std::string& icon, int value);
  void SetDoubleReward(const std::string& header, const std::string& coinIcon, int coinValue,
                       const std::string& abilityIcon, int abilityValue);
  void SetCheckmarkVisible(bool visible);
  // On: the highlight turns round once every 8 s and the card grows to 1.3; off: back to 1.
  void SetHighlightVisible(bool visible);
  // The checkmark fades in and bounces up, a tick sounds, and `onComplete` follows (0.8 s).
  void PlayCheckmarkVisibleAnimation(std::function<void()> onComplete);

  bool IsHighlightVisible() const;
  bool IsCheckmarkVisible() const;

  engine::Button* GetButton() const { return _button; }

 protected:
  void OnDestroy() override;

 private:
  engine::TextLabel* _labelDay = nullptr;
  engine::TextLabel* _labelSingleRewardValue = nullptr;
  engine::TextLabel* _labelDoubleRewardCoinValue = nullptr;
  engine::TextLabel* _labelDoubleRewardAbilityValue = nullptr;
  engine::SceneObject* _singleRewardContainer = nullptr;
  engine::SceneObject* _doubleRewardContainer = nullptr;
  engine::SceneObject* _highlightContainer = nullptr;
  engine::GroupOpacity* _checkmarkContainer = nullptr;
  engine::Image* _background = nullptr;
  engine::Image* _imageSingleReward = nullptr;
  engine::Image* _imageDoubleRewardCoin = nullptr;
  engine::Image* _imageDoubleRewardAbility = nullptr;
  engine::Image* _imageCheckmark = nullptr;
  engine::Button* _button = nullptr;

  void SetClaimedLook(bool claimed);
  bool _initialised = false;
};

// A hidden box of the final day: a closed box (with an optional video mark) that, once opened,
// shows its reward. Tapping it raises RewardClick.
class HiddenReward final : public engine::Component {
 public:
  using HiddenRewardHandler = engine::Event<HiddenReward&>;

  static constexpr int EXPLOSION_PARTICLES = 15;

  HiddenRewardHandler RewardClick;

  static HiddenReward* Create(std::string name, engine::SceneObject* parent, engine::Vec2 position);

  // Tapping raises RewardClick(box).
  void Init();
  void SetHighlightVisible(bool visible);
  void SetInteractable(bool interactable);
  void SetRewardVideoImageVisible(bool visible);
  // The revealed group shown and the hidden one hidden, or the reverse.
  void SetRevealed(bool revealed);
  // The prize shown once the box opens, its icon drawn in `color`.
  void SetRevealValues(const std::string& icon, int value, engine::Color color);
  // A burst of 15 particles.
  void Emit();

  bool IsRevealed() const;
  bool IsHighlightVisible() const;

 private:
  engine::SceneObject* _containerHidden = nullptr;
  engine::SceneObject* _containerRevealed = nullptr;
  engine::SceneObject* _highlightContainer = nullptr;
  engine::Button* _buttonClaim = nullptr;
  engine::Image* _imageVideo = nullptr;
  engine::Image* _imageRevealed = nullptr;
  engine::TextLabel* _labelRevealedValue = nullptr;
  engine::ParticleEmitter* _explosionVFX = nullptr;

  bool _initialised = false;
};

}  // namespace game
