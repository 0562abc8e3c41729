#pragma once
// The claim window: most rewards are shown here before they are taken. It shows a reward (its
// icon and amount) or a mystery box, a claim button, a multiply button and a close button, and
// plays the reveal and the coin flight. It keeps no reward itself: the flow that opened it
// remembers what it showed and listens to its buttons until it is done.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "rewards/RewardType.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class CoinsPanel;

class ClaimRewardPanel final : public Panel {
 public:
  using ClaimRewardPanelHandler = std::function<void(ClaimRewardPanel& sender)>;

  struct RewardEntry {
    RewardType type = RewardType::Coins;
    std::string icon;
  };

  static constexpr int REVEAL_PARTICLES = 90;
  static constexpr float QUESTIONMARK_ROCK_TIME = 1.6f;
  static constexpr float REVEAL_SHRINK_TIME = 1.3f;
  static constexpr float REVEAL_GROW_TIME = 0.3f;
  static constexpr float COIN_BURST_TIME = 1.0f;
  static constexpr float COIN_FLIGHT_START = 1.1f;
  static constexpr float COIN_FLIGHT_TIME = 1.0f;
  static constexpr float COIN_COUNT_DELAY = 1.0f;
  static constexpr float COIN_COUNT_TIME = 1.0f;
  static constexpr float COIN_ANIMATION_END = 4.3f;
  static constexpr int COIN_IMAGES = 12;

  engine::Event<ClaimRewardPanel&> ClaimButtonClick;
  engine::Event<ClaimRewardPanel&> HideButtonClick;
  engine::Event<ClaimRewardPanel&> MultiplyButtonClick;

  // Builds the window, hidden, under `parent`, with an icon for every reward kind.
  static ClaimRewardPanel* Create(engine::SceneObject* parent);

  // Once at start-up: the buttons raise their events, the mystery box rocks forever.
  void Init();

  // World position of the reward image.
  engine::Vec3 ImagePosition() const;

  // --- views ---
  void ViewDefault(RewardType rewardId, int value);
  void ViewMultiplyable(RewardType rewardId, int value, int multiplier);
  void ViewCustom(RewardType rewardId, int value, const std::string& header, const std::string& body,
                  const std::string& claimButtonText);
  void ViewHidden();
  void ViewRevealed(RewardType rewardId, int value);

  void SetBodyText(const std::string& text);
  void SetMultiplyButtonVisible(bool visible);
  void SetClaimButtonVisible(bool visible);
  void SetRevealed(bool revealed);
  // "+ {0}".
  void ViewValue(int value);
  // "x{0}" on the multiply button, with the reveal burst.
  void ViewMultiplier(int value);

  // --- animations ---
  // The mystery box shrinks away and the reward pops out (1.6 s).
  void PlayRevealAnimation(std::function<void()> onComplete);
  // Coins burst from where the reward was and fly to `coinsPanel`; the shown balance climbs by
  // coinsToAdd on the way. Only a show: the caller has credited the coins already, and
  // startingCoins is the balance before it did. The coins fly beside the window, so the caller
  // closes the window on the tap; onComplete runs at the flight's end, 4.3 s later.
  void PlayCoinAnimation(CoinsPanel* coinsPanel, int startingCoins, int coinsToAdd, std::function<void()> onComplete);
  // Nothing to show: onComplete on the next animation update.
  void PlayBonusAnimation(CoinsPanel* coinsPanel, std::function<void()> onComplete);

  engine::TextLabel* GetLabelClaimText() const { return _labelClaimText; }
  engine::TextLabel* GetLabelMultiplyValue() const { return _labelMultiplyValue; }
  const std::vector<RewardEntry>& GetRewardEntries() const { return _rewardEntries; }
  void SetRewardEntries(std::vector<RewardEntry> entries) { _rewardEntries = std::move(entries); }

 protected:
  void OnDestroy() override;

 private:
  engine::Button* _buttonClose = nullptr;
  engine::TextLabel* _labelHeader = nullptr;
  engine::TextLabel* _labelBody = nullptr;
  engine::TextLabel* _labelBottom = nullptr;
  engine::SceneObject* _containerRevealed = nullptr;
  engine::SceneObject* _containerHidden = nullptr;
  engine::SceneObject* _imageQuestionmark = nullptr;
  engine::Image* _imageReward = nullptr;
  engine::TextLabel* _labelValue = nullptr;
  engine::TextLabel* _labelClaimText = nullptr;
  engine::Button* _buttonClaim = nullptr;
  engine::Button* _buttonMultiply = nullptr;
  engine::TextLabel* _labelMultiplyValue = nullptr;
  engine::SceneObject* _coinContainer = nullptr;
  engine::ParticleEmitter* _revealPS = nullptr;
  std::vector<RewardEntry> _rewardEntries;

  void SetRewardIcon(RewardType rewardId);
  void SetHeader(const std::string& text);
  void SetClaimText(const std::string& text);
  void SetBottomText(const std::string& text);

  bool _initialised = false;
  // The target of the coin flight's timed steps (one flight at a time).
  int _flight = 0;
};

}  // namespace game
