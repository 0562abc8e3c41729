#pragma once
// The free-coins offer: on the way from the game-over screen back to the menu, at most once per
// configured interval, the player may watch a video for coins. The interval's timer is shared by
// the whole application and runs down every frame, in the menu and in games alike.
#include <functional>

#include "platform/core/Event.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class FreeCoinsPanel final : public Panel {
 public:
  using FreeCoinsPanelHandler = std::function<void(FreeCoinsPanel& sender)>;

  // Raised when the video has been watched to the end.
  engine::Event<FreeCoinsPanel&> RewardClaimed;

  // Builds the offer, hidden, under `parent`.
  static FreeCoinsPanel* Create(engine::SceneObject* parent);

  // The timer starts over at "free_coins_timer" seconds.
  static void ResetTimer();
  // Runs the timer down by `delta` while it is above 0.
  static void Timestep(float delta);
  // The interval has passed and a "FREE_COINS" video is loaded.
  static bool CanShow();

  // Once at start-up: the timer starts, the free-coins button shows the video, close hides.
  void Init();
  // Seconds before the offer may show again.
  static float ShowTimer() { return _showTimerCurrent; }
  static void SetShowTimer(float seconds) { _showTimerCurrent = seconds; }

  using Panel::Hide;
  void Show(PanelHandler onComplete = nullptr) override;

 private:
  engine::Button* _buttonFreeCoins = nullptr;
  engine::Button* _buttonClose = nullptr;
  // "+ {0}": the coins the video pays ("reward_video_coin_value"), set as the offer shows.
  engine::TextLabel* _labelValue = nullptr;
  // Seconds before the offer may show again (one for the whole application).
  inline static float _showTimerCurrent = 0.0f;

  bool _initialised = false;
};

}  // namespace game
