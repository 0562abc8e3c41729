/*
 * Builds and drives a reward window whose one card serves several views, from a plain claim to a
 * covered mystery reward. Create builds the widgets, Init turns button taps into the panel's own
 * events, and a View method then sets texts and visibility. The window credits nothing itself: it
 * raises events, and its animations only show a reward and report back through onComplete. The
 * coin flight uses its own container and its own tween id, &_flight, apart from the tweens that
 * run under the panel's id.
 */
#include "ui/rewards/ClaimRewardPanel.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "fmt/format.h"
#include "persistence/Coins.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "services/RemoteConfig.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

// Only builds: the buttons raise no events until Init has run, and the labels left empty here get
// their text from the View methods.
ClaimRewardPanel* ClaimRewardPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::MakePanelRoot("ClaimRewardPanel", parent);
  auto* panel = root->AddComponent<ClaimRewardPanel>();
  ui::MakeBackdrop("dimmer", root, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeCard("card", root, {0.0f, 0.0f}, {900.0f, 1100.0f});
  panel->_buttonClose = ui::MakeCloseButton("buttonClose", card, {0.5f, 0.5f}, {390.0f, 490.0f});
  panel->_labelHeader = ui::MakeLabel("labelHeader", card, {0.5f, 0.5f}, {0.0f, 420.0f}, {760.0f, 110.0f}, "", 72.0f);
  panel->_labelBody = ui::MakeLabel("labelBody", card, {0.5f, 0.5f}, {0.0f, 300.0f}, {800.0f, 100.0f}, "", 48.0f);

  panel->_containerRevealed = ui::MakeGroup("containerRevealed", card, {0.0f, 40.0f}, {500.0f, 400.0f});
  panel->_imageReward = ui::MakeImage("imageReward", panel->_containerRevealed, {0.5f, 0.5f}, {0.0f, 40.0f},
                                      {260.0f, 260.0f}, "coin", ui::colors::Sun);
  panel->_labelValue = ui::MakeLabel("labelValue", panel->_containerRevealed, {0.5f, 0.5f}, {0.0f, -150.0f},
                                     {400.0f, 100.0f}, "", 72.0f);
  panel->_containerHidden = ui::MakeGroup("containerHidden", card, {0.0f, 40.0f}, {500.0f, 400.0f});
  // Clear of the hint below it while it rocks.
  panel->_imageQuestionmark = ui::MakeImage("imageQuestionmark", panel->_containerHidden, {0.5f, 0.5f}, {0.0f, 35.0f},
                                            {270.0f, 270.0f}, "questionmark", ui::colors::Grape)
                                  ->Object();
  panel->_containerHidden->SetActive(false);

  panel->_buttonClaim = ui::MakeButton("buttonClaim", card, {0.5f, 0.5f}, {0.0f, -285.0f}, {520.0f, 150.0f}, "Claim",
                                       ui::colors::Grass, "button", 60.0f);
  panel->_labelClaimText = ui::ButtonLabel(panel->_buttonClaim);
  panel->_buttonMultiply = ui::MakeButton("buttonMultiply", card, {0.5f, 0.5f}, {0.0f, -450.0f},
                                          {420.0f, ui::THUMB_BUTTON}, "x2", ui::colors::Sky, "button", 52.0f);
  panel->_labelMultiplyValue = ui::ButtonLabel(panel->_buttonMultiply);
  panel->_labelBottom =
      ui::MakeLabel("labelBottom", card, {0.5f, 0.5f}, {0.0f, -150.0f}, {820.0f, 90.0f}, "", 32.0f, ui::colors::Slate);

  // The coins fly on their own, beside the window and drawn after it: the window closes on the
  // Claim tap and the flight goes on over whatever is under it.
  panel->_coinContainer = ui::MakeObject("claimCoinFlight", parent, {0.5f, 0.5f}, {0.0f, 40.0f}, {100.0f, 100.0f});
  // COIN_IMAGES is also the ceiling on how many coins PlayCoinAnimation can send; a larger reward
  // flies no more images, it only counts further.
  for (int i = 0; i < COIN_IMAGES; ++i) {
    ui::MakeImage(fmt::format("coin{0}", i), panel->_coinContainer, {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f}, "coin",
                  ui::colors::Sun)
        ->Object()
        ->SetActive(false);
  }
  panel->_coinContainer->SetActive(false);
  panel->_revealPS = ui::MakeEmitter("revealPS", card, {0.5f, 0.5f}, {0.0f, 40.0f}, ui::colors::Sun);

  panel->_rewardEntries = {{RewardType::Coins, "icon_coins"},
                           {RewardType::BonusTime, "icon_bonus_time"},
                           {RewardType::Scissors, "icon_scissors"},
                           {RewardType::Bomb, "icon_bomb"}};
  return panel;
}

// The flag keeps a repeated call from adding second listeners, which would raise each event twice
// for one tap.
void ClaimRewardPanel::Init() {
  if (_initialised) return;
  _initialised = true;
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { HideButtonClick.Invoke(*this); }, this);
  if (_buttonClaim != nullptr) _buttonClaim->Click.Add([this] { ClaimButtonClick.Invoke(*this); }, this);
  if (_buttonMultiply != nullptr) _buttonMultiply->Click.Add([this] { MultiplyButtonClick.Invoke(*this); }, this);
  if (_imageQuestionmark != nullptr) {
    engine::SceneObject& mark = *_imageQuestionmark;
    // From -15, a relative +30 and then -30 swing the mark to 15 and back to -15, so each pass of
    // the endless loop starts at the angle where the last one ended, without a jump.
    mark.SetLocalRotation(-15.0f);
    engine::Sequence rock = engine::NewSequence(&mark);
    rock.Append(engine::Tweens::LocalRotate(mark, 30.0f, QUESTIONMARK_ROCK_TIME)
                    .SetRelative()
                    .SetEase(engine::Ease::InOutSine));
    rock.Append(engine::Tweens::LocalRotate(mark, -30.0f, QUESTIONMARK_ROCK_TIME)
                    .SetRelative()
                    .SetEase(engine::Ease::InOutSine));
    rock.SetLoops(-1);
  }
}

// Stands in as the burst's centre when there is no coin container, and as the flight's target when
// there is no coin counter.
engine::Vec3 ClaimRewardPanel::ImagePosition() const {
  return _imageReward != nullptr ? _imageReward->Object()->Position() : Object()->Position();
}

// ---------------------------------------------------------------------------------------------
// Views

void ClaimRewardPanel::ViewDefault(RewardType rewardId, int value) {
  // The widgets are shared with the other views and keep their last state, so even an empty bottom
  // text and a hidden multiply button have to be set.
  SetRewardIcon(rewardId);
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(false);
  SetRevealed(true);
  SetClaimButtonVisible(true);
  SetMultiplyButtonVisible(false);
  SetHeader("CONGRATULATIONS");
  SetBodyText("Claim your reward!");
  SetClaimText("Claim");
  SetBottomText("");
  ViewValue(value);
}

void ClaimRewardPanel::ViewMultiplyable(RewardType rewardId, int value, int multiplier) {
  SetRewardIcon(rewardId);
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(false);
  SetRevealed(true);
  SetClaimButtonVisible(true);
  SetMultiplyButtonVisible(true);
  SetHeader("CONGRATULATIONS");
  SetBodyText("Watch video to DOUBLE reward!");
  SetClaimText("Claim");
  SetBottomText("");
  ViewValue(value);
  ViewMultiplier(multiplier);
}

void ClaimRewardPanel::ViewCustom(RewardType rewardId, int value, const std::string& header, const std::string& body,
                                  const std::string& claimButtonText) {
  SetRewardIcon(rewardId);
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(false);
  SetClaimButtonVisible(true);
  SetMultiplyButtonVisible(false);
  SetHeader(header);
  SetBodyText(body);
  SetClaimText(claimButtonText);
  SetBottomText("");
  ViewValue(value);
}

// Sets neither icon nor amount, as the question mark covers them. Both must be in place by the
// time PlayRevealAnimation swaps the groups, or the reveal shows whatever was set last.
void ClaimRewardPanel::ViewHidden() {
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(true);
  SetRevealed(false);
  SetClaimButtonVisible(true);
  SetMultiplyButtonVisible(false);
  // An offer: nothing is earned yet, so no congratulations.
  SetHeader("Mystery reward");
  SetBodyText("View ad to reveal reward");
  SetClaimText("Watch");
  // Only the coin figure follows the remote config; the chance and the number of boosters are
  // fixed text to be edited by hand.
  SetBottomText(fmt::format("There is a 25% chance to get one of the 3 boosters or up to {0} coins!",
                            RemoteConfig::GetRewardVideoCoinValue()));
}

void ClaimRewardPanel::ViewRevealed(RewardType rewardId, int value) {
  SetRewardIcon(rewardId);
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(true);
  SetRevealed(true);
  SetClaimButtonVisible(true);
  SetMultiplyButtonVisible(false);
  SetHeader("Free reward");
  SetBodyText("View ad to get reward!");
  SetClaimText("Watch");
  SetBottomText("");
  ViewValue(value);
}

void ClaimRewardPanel::SetBodyText(const std::string& text) {
  if (_labelBody != nullptr) _labelBody->SetText(text);
}

void ClaimRewardPanel::SetMultiplyButtonVisible(bool visible) {
  if (_buttonMultiply != nullptr) _buttonMultiply->Object()->SetActive(visible);
}

void ClaimRewardPanel::SetClaimButtonVisible(bool visible) {
  if (_buttonClaim != nullptr) _buttonClaim->Object()->SetActive(visible);
}

void ClaimRewardPanel::SetRevealed(bool revealed) {
  if (_containerRevealed != nullptr) _containerRevealed->SetActive(revealed);
  if (_containerHidden != nullptr) _containerHidden->SetActive(!revealed);
}

void ClaimRewardPanel::ViewValue(int value) {
  if (_labelValue != nullptr) _labelValue->SetText(fmt::format("+ {0}", value));
}

void ClaimRewardPanel::ViewMultiplier(int value) {
  if (_labelMultiplyValue != nullptr) _labelMultiplyValue->SetText(fmt::format("x{0}", value));
  if (_revealPS != nullptr) _revealPS->Emit(REVEAL_PARTICLES);
}

void ClaimRewardPanel::SetRewardIcon(RewardType rewardId) {
  if (_imageReward == nullptr) return;
  for (const RewardEntry& entry : _rewardEntries) {
    if (entry.type == rewardId) {
      _imageReward->SetSprite(entry.icon);
      _imageReward->SetColor(ui::RewardColor(rewardId));
      return;
    }
  }
  // No icon for this kind: the image keeps what it showed.
}

void ClaimRewardPanel::SetHeader(const std::string& text) {
  if (_labelHeader != nullptr) _labelHeader->SetText(text);
}

void ClaimRewardPanel::SetClaimText(const std::string& text) {
  if (_labelClaimText != nullptr) _labelClaimText->SetText(text);
}

void ClaimRewardPanel::SetBottomText(const std::string& text) {
  if (_labelBottom != nullptr) _labelBottom->SetText(text);
}

// ---------------------------------------------------------------------------------------------
// Animations

void ClaimRewardPanel::PlayRevealAnimation(std::function<void()> onComplete) {
  // With nothing to animate, completion is still reported, so a waiting caller goes on. The call
  // runs under the panel's id, which lets OnDestroy cancel it.
  if (_containerHidden == nullptr || _containerRevealed == nullptr) {
    engine::DelayedCall(
        0.0f,
        [onComplete] {
          if (onComplete) onComplete();
        },
        this);
    return;
  }
  _containerHidden->SetActive(true);
  if (_buttonClose != nullptr) _buttonClose->Object()->SetActive(false);
  engine::Tweens::Scale(*_containerHidden, 0.0f, REVEAL_SHRINK_TIME)
      .SetEase(engine::Ease::InBack)
      .OnComplete([this, onComplete] {
        // The hidden group has shrunk to nothing by now. Its scale returns to 1 for the next
        // mystery, and the revealed group goes to 0 before it is activated, or it would flash at
        // full size before growing.
        ui::SetScale(_containerHidden, 1.0f);
        ui::SetScale(_containerRevealed, 0.0f);
        SetRevealed(true);
        if (_revealPS != nullptr) _revealPS->Emit(REVEAL_PARTICLES);
        engine::Tweens::Scale(*_containerRevealed, 1.0f, REVEAL_GROW_TIME)
            .SetEase(engine::Ease::OutBack)
            .OnComplete([onComplete] {
              if (onComplete) onComplete();
            });
      });
}

// Coins burst from the centre, leave for the counter at COIN_FLIGHT_START while the shown balance
// climbs, and are put away at COIN_ANIMATION_END. That end is timed and not triggered by the last
// coin, so the constants must leave room for the latest departure plus COIN_FLIGHT_TIME.
void ClaimRewardPanel::PlayCoinAnimation(CoinsPanel* coinsPanel, int startingCoins, int coinsToAdd,
                                         std::function<void()> onComplete) {
  engine::SceneObject* group = _coinContainer;
  // A flight still running (a second claim within its 4.3 s) makes way for this one.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    // The delayed calls and the count run under the id &_flight, while the moves belong to the
    // coin objects, so both kinds are killed here. This has to come before anything new is
    // scheduled, or the old end call would hide the container in the middle of the new flight.
    tweens->Kill(&_flight);
    if (group != nullptr) {
      for (engine::SceneObject* child : group->Children()) tweens->Kill(child);
    }
  }
  std::vector<engine::SceneObject*> coins;
  if (group != nullptr) {
    group->SetActive(true);
    for (engine::SceneObject* child : group->Children()) coins.push_back(child);
  }
  // Only a show: the reward is already in the profile (the flows credit it the moment it is
  // the player's, before this window). The counter goes back to the balance before the reward
  // and counts up to it.
  auto showCount = [coinsPanel, startingCoins, coinsToAdd](double progress) {
    if (coinsPanel != nullptr && !coinsPanel->IsDestroyed()) {
      coinsPanel->SetValue(CoinsPanel::CountedValue(startingCoins, coinsToAdd, progress));
    }
  };
  showCount(0.0);
  // With 10 images, a reward of 3 sends 3 coins and a reward of 500 sends 10. Zero or a negative
  // amount gives 0: the loops are skipped, so nothing is divided by n, while the count and
  // onComplete still run.
  const int n = std::max(0, std::min(coinsToAdd, static_cast<int>(coins.size())));
  engine::Random random = engine::RandomFactory::CreateFromCurrent();
  const engine::Vec3 centre = group != nullptr ? group->Position() : ImagePosition();

  // The burst into a ring.
  for (int i = 0; i < n; ++i) {
    engine::SceneObject* coin = coins[static_cast<std::size_t>(i)];
    coin->SetActive(true);
    coin->SetPosition(centre);
    const float r = static_cast<float>(random.Next(90, 190)) / 100.0f;
    // Sine goes to x and cosine to y, so coin 0 flies straight up and the rest follow clockwise at
    // even angles: with n = 4, coin 1 goes right, coin 2 down and coin 3 left.
    const double angle = 2.0 * std::numbers::pi * i / n;
    const engine::Vec3 to{centre.x + r * static_cast<float>(std::sin(angle)),
                          centre.y + r * static_cast<float>(std::cos(angle)), centre.z};
    engine::Tweens::Move(*coin, to, COIN_BURST_TIME).SetEase(engine::Ease::InOutCirc);
  }

  // The flight to the counter and the balance counting up on the way.
  auto progress = std::make_shared<float>(0.0f);
  // The progress is held by a shared pointer because the tween's callbacks use it after this
  // method has returned.
  engine::DelayedCall(
      COIN_FLIGHT_START,
      [this, coins, n, coinsPanel, progress, showCount] {
        // Read when the flight begins, not at the burst, so a counter that has moved meanwhile is
        // still met.
        const engine::Vec3 target = coinsPanel != nullptr ? coinsPanel->CoinIconPosition() : ImagePosition();
        for (int i = 0; i < n; ++i) {
          engine::SceneObject* coin = coins[static_cast<std::size_t>(i)];
          // The delay i / n spreads the departures over less than one second for any n: with n =
          // 10 the coins leave at 0, 0.1 and so on up to 0.9 s.
          engine::Tweens::Move(*coin, target, COIN_FLIGHT_TIME)
              .SetDelay(static_cast<float>(i) / static_cast<float>(n))
              .SetEase(engine::Ease::InSine)
              .OnComplete([coinsPanel, coin] {
                if (coinsPanel != nullptr) coinsPanel->PlayCoinEffect();
                coin->SetActive(false);
              });
        }
        // The shown balance climbs with the count; at the end it shows the balance as it is.
        engine::TweenTo<float>(
            &_flight, [progress] { return *progress; }, [progress](float p) { *progress = p; }, 1.0f, COIN_COUNT_TIME)
            .SetDelay(COIN_COUNT_DELAY)
            .OnUpdate([progress, showCount] { showCount(*progress); })
            .OnComplete([coinsPanel] {
              // Ends on the stored balance and not on the counted sum, so coins gained or spent
              // during the flight are included.
              if (coinsPanel != nullptr && !coinsPanel->IsDestroyed()) coinsPanel->SetValue(Coins::Value());
            });
      },
      &_flight);

  // Timed from the start of the burst, not of the flight; sharing the id lets a new flight or
  // OnDestroy cancel it too.
  engine::DelayedCall(
      COIN_ANIMATION_END,
      [group, onComplete] {
        if (group != nullptr) group->SetActive(false);
        if (onComplete) onComplete();
      },
      &_flight);
}

void ClaimRewardPanel::PlayBonusAnimation(CoinsPanel* /*coinsPanel*/, std::function<void()> onComplete) {
  engine::DelayedCall(
      0.0f,
      [onComplete] {
        if (onComplete) onComplete();
      },
      this);
}

// Callbacks under both ids reach into the panel, so both are killed before it goes. TryGet may
// find no tween engine, and then there is nothing to stop.
void ClaimRewardPanel::OnDestroy() {
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    tweens->Kill(this);
    tweens->Kill(&_flight);
  }
  Panel::OnDestroy();
}

}  // namespace game
