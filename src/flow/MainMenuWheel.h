#pragma once
// The wheel of rewards as the main menu offers it: spins kept in the profile, one free spin when
// three whole hours have passed since the current free-spin period began, three more spins for
// 100 coins, and the won reward shown in the claim window and granted when the player claims it.
//
// A component, so the scene owns it like the panels it drives (on the application's object):
//   auto* wheel = applicationObject->AddComponent<MainMenuWheel>();
//   wheel->Init(wheelPanel, claimRewardPanel, coinsPanel);         // after the panels' own Init
//   wheel->UpdateWheelPanelState();                                // once at start-up
//   mainPanel->WheelButtonPress.Add([wheel](Panel&) { wheel->OpenWheel(); }, wheel);
// When it is destroyed it removes every handler it added; a panel destroyed before it is simply
// let go. The claim panel is shared with other flows: this one listens to it only between
// showing a reward and its claim.
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "rewards/RewardType.h"

namespace game {

class ClaimRewardPanel;
class Coins;
class CoinsPanel;
class WheelPanel;

class MainMenuWheel final : public engine::Component {
 public:
  static constexpr int SPIN_PRICE = 100;
  static constexpr int SPINS_PER_PURCHASE = 3;
  // Whole hours after which a free-spin period has ended.
  static constexpr int FREE_SPIN_HOURS = 3;

  // The panels it drives. The coin counter is where won coins fly to (null: the claim window
  // flies them to itself and still credits them). Without a wheel or a claim panel nothing is
  // offered (an error line).
  void Init(WheelPanel* wheelPanel, ClaimRewardPanel* claimRewardPanel, CoinsPanel* coinsPanel);

  // Brings the spin counter, the button text and the button decoration up to date, adding the
  // free spin of a period that has ended (once per period).
  void UpdateWheelPanelState();
  // The main menu's wheel button: the daily layout, the state, and the panel shown.
  void OpenWheel();

 protected:
  void OnDestroy() override;

  // Whether at least three whole hours (UTC) have passed since the free-spin period began.
  static bool FreeSpinPeriodOver();

 private:
  void OnSpinButtonPress();
  void Release();
  void OnSpinEnd(RewardType type, int value);
  void OnClaim(RewardType type, int value, int balanceBefore);
  void Unsubscribe();

  WheelPanel* _wheelPanel = nullptr;
  ClaimRewardPanel* _claimRewardPanel = nullptr;
  CoinsPanel* _coinsPanel = nullptr;
  engine::SubscriptionId _destroyedSubscription = 0;
  // The balance while the wheel is open (the purchase follows it).
  Coins* _coins = nullptr;
  engine::SubscriptionId _coinsSubscription = 0;
  // Handlers a finished flow may still reach are dropped with the flow.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
