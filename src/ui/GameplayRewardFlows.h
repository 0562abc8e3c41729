#pragma once
// The reward flows of the gameplay screen, all ending in a rewarded video and the shared claim
// window: the timed reward-video button (coins every two minutes), and the gained-reward box in
// its two styles, "hidden" (watch a video to reveal a mystery reward) and "multiplier" (take the
// reward, or watch videos to double and triple it first).
//
// The gameplay screen owns the box and the button: it subscribes to their taps, keeps them
// visible only while a reward video can be shown (its 10 s check), attaches the flows before
// each tap and calls the three On...Click entry points, and forwards ClaimGainedReward.
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/scene/Component.h"
#include "rewards/RewardType.h"

namespace game {

class ClaimRewardPanel;
class CoinsPanel;
class Table;

class GameplayRewardFlows final : public engine::Component {
 public:
  static constexpr int COINS_DRAWING_ORDER = 20;
  static constexpr int COINS_DRAWING_ORDER_RAISED = 21;
  static constexpr int MULTIPLIER_MAX = 3;
  static constexpr int MULTIPLIER_COINS_MIN = 20;
  static constexpr int MULTIPLIER_COINS_MAX_EXCLUSIVE = 40;

  std::function<void(bool)> WaitForInput;

  // The gained reward has been handed out: the hidden flow's reward was revealed, or the
  // multiplier flow's reward was claimed. The mode empties and locks the box.
  engine::Event<GameplayRewardFlows&> ClaimGainedReward;

  // What the flows work with. `restartVideoCheck` is called where a tap found no video (the
  // screen's 10 s check starts again).
  void Attach(Table* table, ClaimRewardPanel* claimRewardPanel, CoinsPanel* coinsPanel,
              std::function<void(bool)> waitForInput, std::function<void()> restartVideoCheck);

  // The flows, as a tap starts them.
  void OnRewardVideoButtonClick();
  void OnHiddenGainedRewardClick();
  void OnMultiplierGainedRewardClick();

  // How many reward kinds are on offer: 1 (coins) while bonus time is locked, 2 while scissors
  // are, 3 while the bomb is, else 4.
  static int RewardKindCount();
  static RewardType DrawRewardType(engine::Random& random);
  // Writes "<kind> / <value>" to the log and grants it (coins or free uses).
  static void ClaimBonus(RewardType type, int value);

  // The multiplier flow's state (for scripts and tests).
  int Multiplier() const { return _multiplier; }
  int BaseValue() const { return _baseValue; }
  RewardType DrawnType() const { return _drawnType; }

 protected:
  void OnDestroy() override;

 private:
  Table* _table = nullptr;
  ClaimRewardPanel* _panelClaimReward = nullptr;
  CoinsPanel* _coinsPanel = nullptr;

  // The claim window's coin flight for coins already credited (balanceBefore: the balance
  // before they were), then the window closes.
  void ShowClaimedCoins(int balanceBefore, int value);
  void UnsubscribeClaimWindow();
  // Freezes the game and readies the claim window with a decline that just closes it; null when
  // there is no claim window.
  ClaimRewardPanel* OpenDeclinableClaimWindow();
  void ShowClaimWindow();
  void SetCoinsDrawingOrder(int order);
  void Wait(bool wait);
  // Whether the gained-reward bar is full: nothing is claimed from the box before it is.
  bool GainedRewardReady() const;
  void RestartVideoCheck();
  void PrepareDrawingOrders();

  // Ad results and timed steps check it, so none reaches a destroyed component.
  std::weak_ptr<bool> Alive() const { return _alive; }
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  engine::Random _random{0};
  bool _initialised = false;
  std::function<void()> _restartVideoCheck;
  bool _adPending = false;
  int _multiplier = 1;
  int _baseValue = 0;
  RewardType _drawnType = RewardType::Coins;
};

}  // namespace game
