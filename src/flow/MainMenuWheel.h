#pragma once
// The wheel of rewards as the main menu offers it: spins kept in the profile, one free spin when
// three whole hours have passed since the current free-spin period began, three more spins for
// 100 coins, and the won reward shown in the claim window and granted when the player claims it.
//
// The application owns one, next to the panels it drives:
//   MainMenuWheel wheel(*wheelPanel, MakeWheelClaimWindow(*claimRewardPanel, coinsPanel));
//   wheel.UpdateWheelPanelState();                               // once at start-up
//   mainPanel->WheelButtonPress.Add([&](Panel&) { wheel.OpenWheel(); });
// It must not outlive the wheel panel; its destructor removes every handler it added.
#include <functional>
#include <memory>

#include "rewards/WheelRewardKinds.h"

namespace game {

class WheelPanel;

// How a won reward is shown and granted: the claim window and the coin counter it flies to.
struct WheelClaimWindow {
  // Shows the reward in the window's default view and calls `onClaim` once, when the player
  // taps its claim button.
  std::function<void(RewardType type, int value, std::function<void()> onClaim)> showReward;
  // The window's coin flight to the coin counter; it credits the coins itself, counting from
  // `startingCoins`, then calls `onComplete`.
  std::function<void(int startingCoins, int coinsToAdd, std::function<void()> onComplete)> playCoinAnimation;
  std::function<void()> hide;
};

// The window built on the claim panel and the main menu's coin counter (ViewDefault, Show, Hide,
// ClaimButtonClick and PlayCoinAnimation of the claim panel). The panel must outlive the window.
template <typename ClaimPanel, typename CoinCounter>
WheelClaimWindow MakeWheelClaimWindow(ClaimPanel& claimPanel, CoinCounter* coinsPanel) {
  ClaimPanel* panel = &claimPanel;
  WheelClaimWindow window;
  window.showReward = [panel](RewardType type, int value, std::function<void()> onClaim) {
    panel->ViewDefault(type, value);
    // One claim per reward: the handler removes itself before it grants anything.
    static const int owner = 0;
    panel->ClaimButtonClick.RemoveAll(&owner);
    panel->ClaimButtonClick.Add(
        [panel, onClaim](auto&&...) {
          panel->ClaimButtonClick.RemoveAll(&owner);
          if (onClaim) onClaim();
        },
        &owner);
    panel->Show();
  };
  window.playCoinAnimation = [panel, coinsPanel](int startingCoins, int coinsToAdd, std::function<void()> onComplete) {
    panel->PlayCoinAnimation(coinsPanel, startingCoins, coinsToAdd, std::move(onComplete));
  };
  window.hide = [panel] { panel->Hide(); };
  return window;
}

class MainMenuWheel final {
 public:
  static constexpr int SPIN_PRICE = 100;
  static constexpr int SPINS_PER_PURCHASE = 3;
  // Whole hours after which a free-spin period has ended.
  static constexpr int FREE_SPIN_HOURS = 3;

  MainMenuWheel(WheelPanel& wheelPanel, WheelClaimWindow claimWindow);
  ~MainMenuWheel();
  MainMenuWheel(const MainMenuWheel&) = delete;
  MainMenuWheel& operator=(const MainMenuWheel&) = delete;

  // Brings the spin counter, the button text and the button decoration up to date, adding the
  // free spin of a period that has ended (once per period).
  void UpdateWheelPanelState();
  // The main menu's wheel button: the daily layout, the state, and the panel shown.
  void OpenWheel();

  // Whether at least three whole hours (UTC) have passed since the free-spin period began.
  static bool FreeSpinPeriodOver();

 private:
  void OnSpinButtonPress();
  void OnSpinEnd(RewardType type, int value);
  void OnClaim(RewardType type, int value);
  void Unsubscribe();

  WheelPanel* _wheelPanel;
  WheelClaimWindow _claimWindow;
  // Handlers a finished flow may still reach are dropped with the flow.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
