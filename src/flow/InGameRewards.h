#pragma once
// The rewards of a running game, answered from the board's events: grabbed coins fly to the coin
// counter (each adds one more coin as it lands), stars fill the star meter, every merge fills the
// gained-reward bar, a claimed gained reward empties it, the free-coins video pays out through
// the claim window, and a wheel found on the board opens the wheel of rewards: the game freezes,
// the wheel grows out of the chip, a watched video pays for its spin, and the won reward is
// claimed in the claim window (an ability won this way is unlocked at once).
//
// The mode owns one, fills in its Host, and calls Activate()/Deactivate() with its own.
#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Prefab.h"
#include "rewards/RewardType.h"

namespace engine {
class SceneObject;
}

namespace game {

class ClaimRewardPanel;
class CoinsPanel;
class FreeCoinsPanel;
class GainedRewardPanel;
class GridElement;
class Table;
class WheelPanel;

class InGameRewards final {
 public:
  struct Host {
    Table* table = nullptr;
    CoinsPanel* coinsPanel = nullptr;
    ClaimRewardPanel* claimRewardPanel = nullptr;
    FreeCoinsPanel* freeCoinsPanel = nullptr;
    // The gained-reward box, reached directly when the steps below are not given.
    GainedRewardPanel* gainedRewardPanel = nullptr;
    // Where flying coins are created (null: scene roots).
    engine::SceneObject* effectsParent = nullptr;
    // The flying coin; unset: the built-in "ui/anim_coin".
    engine::Prefab coinTemplate;
    // The gameplay screen's steps (SetStarFillWithEffect, SetGainedProgressValue,
    // PlayGainedRewardUnlockAnimation, PlayGainedRewardLockedAnimation).
    std::function<void(engine::Vec3 position, float value)> setStarFillWithEffect;
    std::function<void(float value, std::function<void()> onComplete)> setGainedProgressValue;
    std::function<void(std::function<void()> onComplete)> playGainedRewardUnlockAnimation;
    std::function<void()> playGainedRewardLockedAnimation;
    // The wheel found on the board: its panel, the game's freeze (Main's WaitForInput) and the
    // gameplay screen's unlock presentation of an ability won on it.
    WheelPanel* wheelPanel = nullptr;
    std::function<void(bool)> waitForInput;
    std::function<void(RewardType)> playAbilityUnlockAnimation;
  };

  static constexpr float COIN_PULSE_SCALE = 2.0f;
  static constexpr float COIN_PULSE_TIME = 0.5f;

  InGameRewards() = default;
  explicit InGameRewards(Host host) : _host(std::move(host)) {}
  ~InGameRewards();
  InGameRewards(const InGameRewards&) = delete;
  InGameRewards& operator=(const InGameRewards&) = delete;

  Host& GetHost() { return _host; }
  void SetHost(Host host) { _host = std::move(host); }

  // Subscribes to the board's CoinGrabbed, StarFill, MergeOccurence and WheelSpinGrabbed and to
  // the free-coins offer's RewardClaimed. `listenToStarFill` false leaves the star meter to
  // someone else.
  void Activate(bool listenToStarFill = true);
  void Deactivate();

  void OnCoinGrabbed(engine::Vec3 position, int numberOfCoins);
  void OnStarFill(engine::Vec3 position, float fillValue);
  void OnMergeOccurence();
  // The gameplay screen's ClaimGainedReward.
  void OnClaimGainedReward();
  // The free-coins offer's RewardClaimed.
  void OnFreeCoinsClaimed();
  // The board's WheelSpinGrabbed: the wheel opens from the grabbed element.
  void OnWheelSpinGrabbed(GridElement* element);
  // Whether the wheel found on the board is open (between its grab and the wheel's closing).
  bool IsWheelOpen() const { return _wheelOpen; }

  // Seconds a flying coin of n takes, and the spacing between starts.
  static float FlightTime(int n) { return (0.1f * n + 1.0f) / n; }
  static float Spacing(int n) { return (0.05f * n + 0.3f) / n; }

  // The flying coins alive now (for tests and scripts).
  int FlyingCoinCount() const { return *_flyingCoins; }

 private:
  void SetGainedProgress(float value, std::function<void()> onComplete);
  void PlayGainedUnlock(std::function<void()> onComplete);
  void OnWheelSpinButtonPress();
  void OnWheelSpinEnd(RewardType type, int value);
  void OnWheelClaim(RewardType type, int value, int balanceBefore, bool unlocked);
  void CloseWheelFlow();

  static void LandCoin(InGameRewards* rewards, CoinsPanel* counter, std::weak_ptr<int> alive);
  Host _host;
  bool _active = false;
  bool _wheelOpen = false;
  bool _wheelAdPending = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::shared_ptr<int> _flyingCoins = std::make_shared<int>(0);
};

}  // namespace game
