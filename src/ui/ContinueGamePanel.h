#pragma once
// The continue offer shown when a game is lost: watch a video or pay coins to go on, or decline.
// A ten-second countdown declines by itself when the player does nothing.
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ContinueGamePanel final : public Panel {
 public:
  static constexpr int START_TIME = 10;
  static constexpr float TICK_TIME = 1.0f;
  static constexpr float TICK_SCALE = 2.0f;

  engine::Event<ContinueGamePanel&> WatchAd;
  engine::Event<ContinueGamePanel&> PayCoinsAd;
  engine::Event<ContinueGamePanel&> DeclineAd;

  // Builds the offer, hidden, under `parent`.
  static ContinueGamePanel* Create(engine::SceneObject* parent);

  // Each button raises its event, then stops the countdown.
  void Init();
  // Shows or hides the watch-video and the pay-coins buttons (the price shown is read now).
  void SetDisplayedOpetions(bool showAd, bool showCoins);
  // 10, 9, ... 0, one a second; at 0 the offer declines itself.
  void BeginCountdown();
  void StopCountdown();

 protected:
  void OnDestroy() override;

 private:
  engine::TextLabel* _timeLabel = nullptr;
  engine::Button* _watchAdButton = nullptr;
  engine::Button* _payCoinsButton = nullptr;
  engine::Button* _declineButton = nullptr;
  int _currentTime = START_TIME;
  engine::Tween _countdownSequence;

  void ShowTime();
  void CountdownStep();

  engine::TextLabel* _priceLabel = nullptr;
  bool _initialised = false;
};

}  // namespace game
