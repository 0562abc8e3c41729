#pragma once
// The level choice on the main menu: continue, easy, medium, hard, infinity. Each entry's object is
// named "button_" followed by its mode id; the selected one shows its highlight (first child) and
// is drawn larger. Medium and hard are tappable only while the player can pay for them.
#include <array>
#include <functional>

#include "platform/core/Event.h"
#include "ui/widgets/Panel.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class Coins;

class LevelSelectPanel final : public Panel {
 public:
  using ButtonHandler = std::function<void(engine::Button&)>;
  static constexpr float SELECTED_SCALE = 1.12f;
  static constexpr int BUTTON_COUNT = 5;

  // Raised with the tapped entry.
  engine::Event<engine::Button&> ButtonClick;

  // Builds the selector (active, as part of the main menu) under `parent`.
  static LevelSelectPanel* Create(engine::SceneObject* parent);

  // Own highlight on taps, continue hidden, easy selected, coin balance followed.
  void Init();
  // Highlights `button` and clears the others.
  void SelectButton(engine::Button& button);
  // Medium and hard are tappable only when `coins` covers their prices.
  void ReactToCoinsValue(int coins);
  // As a tap on entry 0 continue, 1 easy, 2 medium, 3 hard, 4 infinity; other indexes: nothing.
  void ForceSelectButton(int index);
  void SetContinueButtonVisible(bool visible);

  // The five entries in index order.
  std::array<engine::Button*, BUTTON_COUNT> Buttons() const {
    return {_buttonContinue, _button5, _button10, _button15, _buttonInfinity};
  }
  // The entry currently highlighted (null before Init).
  engine::Button* Selected() const { return _selected; }

  // A tap on an entry the balance does not cover shows, for a moment, how many coins are missing.
  void ShowMissingCoins(int missing);
  static constexpr float MISSING_COINS_TIME = 2.0f;

  engine::Button* GetButtonInfinity() const { return _buttonInfinity; }
  engine::Button* GetButton15() const { return _button15; }

 protected:
  void OnDestroy() override;

 private:
  engine::Button* _buttonContinue = nullptr;
  engine::Button* _button5 = nullptr;   // easy
  engine::Button* _button10 = nullptr;  // medium
  engine::Button* _button15 = nullptr;  // hard
  engine::Button* _buttonInfinity = nullptr;
  engine::TextLabel* _labelMissingCoins = nullptr;

  engine::Button* _selected = nullptr;
  Coins* _coins = nullptr;
  engine::SubscriptionId _coinsSubscription = 0;
  bool _initialised = false;
  // A saved game is offered: the continue entry shows while another level is selected (the way
  // back to it); selected, it hides, and the play button itself reads "Continue".
  bool _continueOffered = false;
  void RefreshContinueEntry();
};

}  // namespace game
