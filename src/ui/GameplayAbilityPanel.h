#pragma once
// One ability button of the gameplay screen (bonus time, scissors, bomb): the ability's icon, a
// badge with the free uses left or a price tag when none is left, a padlock while the ability is
// locked, a highlight ring and a particle burst. A tap raises Click; what a tap buys is decided
// by the screen.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Button;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class GameplayAbilityPanel final : public engine::Component {
 public:
  using GameplayAbilityPanelHandler = std::function<void(GameplayAbilityPanel* sender)>;

  static constexpr int EMIT_COUNT = 20;

  engine::Event<GameplayAbilityPanel*> Click;

  // Builds a button named `name` under `parent` at `position` (canvas pixels from the anchor),
  // showing `iconSprite`; it starts locked with no text until Init.
  static GameplayAbilityPanel* Create(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                                      engine::Vec2 position, const std::string& iconSprite, engine::Color color);

  // Highlight off, the free uses or the price shown, taps connected to Click.
  void Init(int price, int freeUses);
  // The badge with `value` while it is above 0, else the price tag (neither while locked).
  void SetFreeUses(int value);
  // Neither badge nor price tag.
  void HideText();
  // The padlock instead of the ability; a locked button shows no price or free uses, and
  // unlocking shows the last ones set.
  void SetLocked(bool isLocked);
  void SetHighlightVisible(bool visible);
  // A burst of 20 particles.
  void Emit();

  // The icon's transform (the unlock presentation flies it).
  engine::SceneObject* AbilityIcon() const { return _abilityIcon; }
  // The icon's sprite (the unlock dialog shows it).
  std::string AbilityIconSprite() const;

  // --- read-outs for scripts and tests ---
  bool FreeUsesShown() const;
  bool PriceShown() const;
  bool LockedShown() const;
  bool HighlightShown() const;
  std::string FreeUsesText() const;
  std::string PriceText() const;

  engine::Button* GetClickArea() const { return _clickArea; }

 private:
  engine::SceneObject* _bonusUseKnob = nullptr;
  engine::TextLabel* _labelBonusUseValue = nullptr;
  engine::SceneObject* _coinCostContainer = nullptr;
  engine::TextLabel* _labelCoinCostValue = nullptr;
  engine::SceneObject* _abilityContainer = nullptr;
  engine::SceneObject* _lockedIcon = nullptr;
  engine::SceneObject* _abilityIcon = nullptr;
  engine::SceneObject* _abilityHighlight = nullptr;
  engine::Button* _clickArea = nullptr;
  engine::ParticleEmitter* _ps = nullptr;

  engine::Image* _iconImage = nullptr;
  engine::SubscriptionId _clickSubscription = 0;
  int _freeUses = 0;
  bool _locked = true;
};

}  // namespace game
