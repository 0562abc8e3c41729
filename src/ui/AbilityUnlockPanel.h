#pragma once
// The dialog that presents a newly unlocked ability: its name and icon over slowly turning
// shines, and a "Got it" button. The gameplay screen flies the icon back into its button when the
// player has closed it.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class AbilityUnlockPanel final : public Panel {
 public:
  using AbilityUnlockPanelHandler = std::function<void(AbilityUnlockPanel* sender)>;

  static constexpr float OUTER1_TURN_TIME = 32.0f;
  static constexpr float OUTER2_TURN_TIME = 16.0f;
  static constexpr float INNER_TURN_TIME = 8.0f;
  static constexpr float ICON_PUNCH = 2.0f;
  static constexpr float ICON_PUNCH_TIME = 1.5f;
  static constexpr int ICON_PUNCH_VIBRATO = 2;
  // The unlock sound (an effect of "sounds/sfx").
  static constexpr const char* DEFAULT_AUDIO_CLIP = "gained_reward_emit";

  engine::Event<AbilityUnlockPanel*> GotItClick;

  // Builds the dialog "AbilityUnlockPanel", hidden, under `parent` (the interface canvas).
  static AbilityUnlockPanel* Create(engine::SceneObject* parent);

  // Once: the got-it button raises GotItClick; the shines start turning for good.
  void Init();
  // Name and icon; the icon punches its scale, the unlock sound plays.
  void Display(const std::string& abilityName, const std::string& abilityIcon);

  // The icon's transform: where the button's icon starts its flight home.
  engine::SceneObject* AbilityIcon() const;
  std::string AbilityName() const;

  engine::Button* GetButtonGotIt() const { return _buttonGotIt; }

 private:
  engine::SceneObject* _shineOuter1 = nullptr;
  engine::SceneObject* _shineOuter2 = nullptr;
  engine::SceneObject* _shineInner1 = nullptr;
  engine::TextLabel* _labelAbilityName = nullptr;
  engine::Image* _imageAbility = nullptr;
  engine::Button* _buttonGotIt = nullptr;
  std::string _audioClip = DEFAULT_AUDIO_CLIP;

  bool _initialised = false;
};

}  // namespace game
