#pragma once
// The coin counter: a coin icon and the balance next to it. One sits on the main menu and one on
// the gameplay screen; every coin that flies anywhere flies to its icon. It shows the balance as
// it changes and can count up to a new balance on its own (the display only: the balance itself
// is never touched here).
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class Coins;

class CoinsPanel final : public engine::Component {
 public:
  static constexpr float COUNT_UP_TIME = 1.0f;
  static constexpr int ICON_PARTICLES = 30;
  static constexpr int LABEL_PARTICLES = 15;
  // The counter's pill, in canvas pixels: what a screen places it by.
  static constexpr engine::Vec2 SIZE{320.0f, 110.0f};

  // The count-up in progress, if any.
  engine::Tween counterTween;

  // Builds a counter named `name` under `parent`, centred at `position` (canvas pixels).
  static CoinsPanel* Create(engine::SceneObject* parent, engine::Vec2 position = {0.0f, 0.0f},
                            std::string name = "CoinsPanel");

  // Shows the balance now and follows every later change of it (while no count-up runs).
  void Init();

  // Where flying coins land (world position of the icon).
  engine::Vec3 CoinIconPosition() const;
  // The number shows `value` in decimal.
  void SetValue(int value);
  // The "coin_value_change" sound and a burst at the icon.
  void PlayCoinEffect();
  // The "merge_stars" sound and a burst at the number.
  void EmitFromTextValue();
  // The balance a count-up shows `progress` (0 to 1) of the way from startingCoins by
  // coinsToAdd: whole coins, kept between 0 and the largest balance (a count near 2^31 - 1
  // stops there, never wraps).
  static int CountedValue(int startingCoins, int coinsToAdd, double progress);
  // Counts the number up from startingCoins to startingCoins + coinsToAdd over 1 s.
  void PlayCoinAnimation(int startingCoins, int coinsToAdd);
  // The same on the first counter in the scene (none: nothing).
  static void PlayCoinAnimationOnFirstInstance(int startingCoins, int coinsToAdd);

  // Whether taps on the counter reach it (off while a game runs).
  void SetInteractable(bool interactable);

  // The number shown (for scripts and tests).
  int ShownValue() const { return _shown; }

  engine::TextLabel* GetValueLabel() const { return _valueLabel; }

 protected:
  void OnDestroy() override;

 private:
  engine::SceneObject* _coinIcon = nullptr;
  engine::ParticleEmitter* _psIcon = nullptr;
  engine::ParticleEmitter* _psLabel = nullptr;
  engine::TextLabel* _valueLabel = nullptr;

  engine::SubscriptionId _balanceSubscription = 0;
  Coins* _followedCoins = nullptr;
  int _shown = 0;
  float _progress = 0.0f;
};

}  // namespace game
