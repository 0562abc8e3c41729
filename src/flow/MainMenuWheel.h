#pragma once
// The wheel of rewards as the main menu offers it: spins kept in the profile, one free spin when
// three whole hours have passed since the current free-spin period began, three more spins for
// 100 coins, and the won reward shown in the claim window and granted when the player claims it.
//
// The application owns one, next to the panels it drives:
//   MainMenuWheel wheel(*wheelPanel, *claimRewardPanel, coinsPanel);
//   wheel.UpdateWheelPanelState();                               // once at start-up
//   mainPanel->WheelButtonPress.Add([&](Panel&) { wheel.OpenWheel(); });
// It must not outlive the panels; its destructor removes every handler it added. The claim
// panel is shared with other flows: this one listens to it only between showing a reward and
// its claim.
#include <functional>
#include <memory>

#include "rewards/RewardType.h"

namespace game {

class ClaimRewardPanel;
class CoinsPanel;
class WheelPanel;

class MainMenuWheel final {
 public:
  static constexpr int SPIN_PRICE = 100;
  static constexpr int SPINS_PER_PURCHASE = 3;
  // Whole hours after which a free-spin period has ended.
  static constexpr int FREE_SPIN_HOURS = 3;

  // The coin counter is where won coins fly to (null: they are credited without the flight's
  // target, straight from the claim window).
  MainMenuWheel(WheelPanel& wheelPanel, ClaimRewardPanel& claimRewardPanel, CoinsPanel* coinsPanel);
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
  ClaimRewardPanel* _claimRewardPanel;
  CoinsPanel* _coinsPanel;
  // Handlers a finished flow may still reach are dropped with the flow.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
