#pragma once
// The daily rewards, opened from the main menu: six day cards for the first six days of the
// cycle and three hidden boxes for the seventh. The day to claim is highlighted while its bonus is
// available; tapping it grants its rewards with a coin flight to the menu's coin counter and an
// ability flight, ticks the card and closes the panel. On the seventh day the boxes open one
// after another and pay out their three rewards.
//
// Objects (under "DailyRewardPanel"): "containerGeneralRewards" with "generalReward0"..,
// "containerHiddenRewards" with "hiddenReward0".., "labelFooter", "buttonClose", "buttonClaim"
// (unused, hidden), and the flight effects "containerCoinVFX", "containerAbilityVFX",
// "psAbilityVFX".
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "rewards/RewardTypeValue.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class CoinsPanel;
class GeneralReward;
class HiddenReward;

class DailyRewardPanel final : public Panel {
 public:
  static constexpr int COIN_IMAGES = 10;
  static constexpr int ABILITY_PARTICLES = 40;
  static constexpr float COIN_FLIGHT_TIME = 3.2f;
  static constexpr float ABILITY_FLIGHT_TIME = 2.0f;
  static constexpr float BOX_STAGGER = 0.31f;
  static constexpr float FINAL_DAY_HIDE_DELAY = 3.5f;

  // Builds the panel, hidden, under `parent`.
  static DailyRewardPanel* Create(engine::SceneObject* parent);

  // Once at start-up, with the main menu's coin counter (the coin flights' target; may be null).
  void Init(CoinsPanel* coinsPanel);
  // Cards, checkmarks, highlights and boxes after the profile's progress.
  void UpdateView();

  // Coins burst out of `from` (a world position) and fly to the coin counter, which then counts
  // up and credits them to the balance; `onComplete` at 3.2 s.
  void PlayCoinFlyAnimation(engine::Vec3 from, int coins, std::function<void()> onComplete);
  // Counts coins already credited onto the counter, from the balance it shows.
  void PlayCount(int coins);
  void CreditAndMarkClaimed(const std::vector<RewardTypeValue>& rewards);
  // The ability's icon pops out of `from`, spins and shrinks away; `onComplete` at 2.0 s.
  void PlayAbilityFlyAnimation(const std::string& icon, engine::Vec3 from, std::function<void()> onComplete);

  // Whether a claim (a card's or the boxes') is being played out.
  bool IsClaiming() const { return _claiming; }

  const std::vector<GeneralReward*>& GetGeneralRewards() const { return _generalRewards; }
  const std::vector<HiddenReward*>& GetHiddenRewards() const { return _hiddenRewards; }

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  engine::SceneObject* _containerGeneralRewards = nullptr;
  engine::SceneObject* _containerHiddenRewards = nullptr;
  engine::SceneObject* _containerCoinVFX = nullptr;
  engine::SceneObject* _containerAbilityVFX = nullptr;
  engine::ParticleEmitter* _psAbilityVFX = nullptr;
  engine::Button* _buttonClose = nullptr;
  engine::Button* _buttonClaim = nullptr;
  engine::TextLabel* _labelFooter = nullptr;
  std::vector<GeneralReward*> _generalRewards;
  std::vector<HiddenReward*> _hiddenRewards;
  CoinsPanel* _coinsPanel = nullptr;
  // The balance the counter shows while a claim's coins are counted onto it.
  int _shownBalance = 0;
  bool _isAvailableCache = false;

  void OnCardSelect(GeneralReward& card);
  void OnBoxClick(HiddenReward& box);
  // Grants rewards[index..] one after another from `from`, then `onComplete`.
  void GrantInTurn(std::vector<RewardTypeValue> rewards, std::size_t index, engine::Vec3 from,
                   std::function<void()> onComplete);
  void OpenBox(HiddenReward* box, const RewardTypeValue& item, float delay);
  bool IsFinalDayOpen() const;

  bool _initialised = false;
  bool _claiming = false;
};

}  // namespace game
