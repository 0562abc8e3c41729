#include "ui/rewards/RewardUtils.h"
#include "ui/game/GameplayRewardFlows.h"

#include "board/Table.h"
#include "board/TableData.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Clock.h"
#include "presentation/SoundController.h"
#include "rewards/RewardTypeValue.h"
#include "services/AdManager.h"
#include "services/RemoteConfig.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"

namespace game {

namespace {

bool RewardVideoLoaded() { return AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::REWARD_VIDEO); }

}  // namespace

void GameplayRewardFlows::PrepareDrawingOrders() {
  if (_panelClaimReward != nullptr) {
    // The window sits between the counter's two drawing orders.
    auto* canvas = _panelClaimReward->GetComponent<engine::Canvas>();
    if (canvas == nullptr) canvas = _panelClaimReward->Object()->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(COINS_DRAWING_ORDER);
  }
  SetCoinsDrawingOrder(COINS_DRAWING_ORDER);
}

void GameplayRewardFlows::Attach(Table* table, ClaimRewardPanel* claimRewardPanel, CoinsPanel* coinsPanel,
                                 std::function<void(bool)> waitForInput, std::function<void()> restartVideoCheck) {
  _table = table;
  _panelClaimReward = claimRewardPanel;
  _coinsPanel = coinsPanel;
  WaitForInput = std::move(waitForInput);
  _restartVideoCheck = std::move(restartVideoCheck);
  if (_initialised) return;
  _initialised = true;
  _random = engine::RandomFactory::CreateFromCurrent();
  PrepareDrawingOrders();
}

void GameplayRewardFlows::RestartVideoCheck() {
  if (_restartVideoCheck) _restartVideoCheck();
}

// ---------------------------------------------------------------------------------------------
// The reward-video button: coins for a video, shown revealed first

void GameplayRewardFlows::OnRewardVideoButtonClick() {
  if (!RewardVideoLoaded()) {
    RestartVideoCheck();
    return;
  }
  ClaimRewardPanel* claim = OpenDeclinableClaimWindow();
  if (claim == nullptr) return;
  claim->ClaimButtonClick.Add(
      [this](ClaimRewardPanel& panel) {
        if (_adPending) return;
        _adPending = true;
        SoundController::Instance().SetMute(true);
        ClaimRewardPanel* shown = &panel;
        AdManager::Instance().ShowAd(
            AdManager::PLACEMENTS::REWARD_VIDEO, [this, shown, alive = Alive()](AdShowResult result) {
              if (alive.expired()) return;
              _adPending = false;
              SoundController::Instance().SetMute(false);
              UnsubscribeClaimWindow();
              if (result != AdShowResult::Finished) {
                // Not watched to the end: no reward, the window closes as on a decline.
                shown->Hide();
                return;
              }
              // The video's time and its coins in one write of the profile (one frame): the coins are
              // the player's from here; the "+ 25" window only shows them.
              const int value = RemoteConfig::GetRewardVideoCoinValue();
              const int balanceBefore = Coins::Value();
              Profile::SetGetTimestampOfLastRewardVideo(engine::Clock::Instance().UtcNow());
              Coins::Add(value);
              SetCoinsDrawingOrder(COINS_DRAWING_ORDER_RAISED);
              shown->ClaimButtonClick.Add(
                  [this, balanceBefore, value](ClaimRewardPanel&) { ShowClaimedCoins(balanceBefore, value); }, this);
              shown->Object()->SetActive(true);
              shown->ViewDefault(RewardType::Coins, value);
              shown->Show();
            });
      },
      this);
  claim->ViewRevealed(RewardType::Coins, RemoteConfig::GetRewardVideoCoinValue());
  ShowClaimWindow();
}

ClaimRewardPanel* GameplayRewardFlows::OpenDeclinableClaimWindow() {
  ClaimRewardPanel* claim = _panelClaimReward;
  if (claim == nullptr) return nullptr;
  Wait(true);
  UnsubscribeClaimWindow();
  claim->HideButtonClick.Add(
      [this](ClaimRewardPanel& panel) {
        UnsubscribeClaimWindow();
        panel.Hide();
      },
      this);
  return claim;
}

void GameplayRewardFlows::ShowClaimedCoins(int balanceBefore, int value) {
  ClaimRewardPanel* claim = _panelClaimReward;
  UnsubscribeClaimWindow();
  if (claim == nullptr) return;
  // The window closes on the tap; the coins fly on from where it stood.
  claim->Hide([this, alive = Alive()](Panel& hidden) {
    if (alive.expired()) return;
    SetCoinsDrawingOrder(COINS_DRAWING_ORDER);
    hidden.Object()->SetActive(false);
  });
  claim->PlayCoinAnimation(_coinsPanel, balanceBefore, value, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The gained-reward box, "hidden": a video reveals a mystery reward

void GameplayRewardFlows::OnHiddenGainedRewardClick() {
  if (!GainedRewardReady()) return;
  if (!RewardVideoLoaded()) {
    RestartVideoCheck();
    return;
  }
  ClaimRewardPanel* claim = OpenDeclinableClaimWindow();
  if (claim == nullptr) return;
  claim->ClaimButtonClick.Add(
      [this](ClaimRewardPanel& panel) {
        if (_adPending) return;
        _adPending = true;
        ClaimRewardPanel* shown = &panel;
        AdManager::Instance().ShowAd(AdManager::PLACEMENTS::GAINED, [this, shown, alive = Alive()](AdShowResult) {
          if (alive.expired()) return;
          // Whatever the video did, the box's reward is handed out, once per full bar.
          _adPending = false;
          if (!GainedRewardReady()) {
            UnsubscribeClaimWindow();
            shown->Hide();
            return;
          }
          // The order of the two files: the box's reward goes to the profile now; the emptied bar
          // reaches the saved game at its next save. A kill in between gives a continued game its
          // full bar back (one more reward, for one more video); the other order would lose a
          // reward the player watched a video for.
          if (_table != nullptr && _table->currentTableData != nullptr)
            _table->currentTableData->gainRewardProgress = 0.0f;
          UnsubscribeClaimWindow();
          const RewardType kind = DrawRewardType(_random);
          _drawnType = kind;
          const int value = kind == RewardType::Coins ? RemoteConfig::GetRewardVideoCoinValue() : 1;
          const int balanceBefore = Coins::Value();
          ClaimBonus(kind, value);
          if (kind == RewardType::Coins) {
            shown->ClaimButtonClick.Add(
                [this, balanceBefore, value](ClaimRewardPanel&) { ShowClaimedCoins(balanceBefore, value); }, this);
          } else {
            shown->ClaimButtonClick.Add(
                [this](ClaimRewardPanel& panel) {
                  UnsubscribeClaimWindow();
                  panel.Hide();
                },
                this);
          }
          _baseValue = value;
          shown->ViewCustom(kind, value, "Congratulations!", "Claim your reward", "Claim");
          shown->SetClaimButtonVisible(false);
          shown->PlayRevealAnimation([this, shown] {
            ClaimGainedReward.Invoke(*this);
            shown->SetClaimButtonVisible(true);
          });
        });
      },
      this);
  claim->SetRevealed(false);
  claim->ViewHidden();
  ShowClaimWindow();
}

// ---------------------------------------------------------------------------------------------
// The gained-reward box, "multiplier": take it, or double and triple it with videos

void GameplayRewardFlows::OnMultiplierGainedRewardClick() {
  if (!GainedRewardReady()) return;
  if (!RewardVideoLoaded()) {
    RestartVideoCheck();
    return;
  }
  ClaimRewardPanel* claim = _panelClaimReward;
  if (claim == nullptr) return;
  Wait(true);
  _drawnType = DrawRewardType(_random);
  _baseValue = _drawnType == RewardType::Coins ? _random.Next(MULTIPLIER_COINS_MIN, MULTIPLIER_COINS_MAX_EXCLUSIVE) : 1;
  _multiplier = 1;

  UnsubscribeClaimWindow();
  claim->HideButtonClick.Add(
      [this](ClaimRewardPanel& panel) {
        // The box stays full.
        UnsubscribeClaimWindow();
        panel.Hide();
      },
      this);
  claim->ClaimButtonClick.Add(
      [this](ClaimRewardPanel& panel) {
        if (_adPending) return;
        if (!GainedRewardReady()) {
          UnsubscribeClaimWindow();
          panel.Hide();
          return;
        }
        if (_table != nullptr && _table->currentTableData != nullptr)
          _table->currentTableData->gainRewardProgress = 0.0f;
        UnsubscribeClaimWindow();
        const int value = _multiplier * _baseValue;
        // The box is emptied and locked here too, or it would stay ready for another free reward.
        ClaimGainedReward.Invoke(*this);
        if (_drawnType == RewardType::Coins) {
          const int balanceBefore = Coins::Value();
          Coins::Add(value);
          ShowClaimedCoins(balanceBefore, value);
        } else {
          ClaimBonus(_drawnType, value);
          panel.Hide();
        }
      },
      this);
  claim->MultiplyButtonClick.Add(
      [this](ClaimRewardPanel& panel) {
        if (_adPending || _multiplier >= MULTIPLIER_MAX) return;
        _adPending = true;
        ClaimRewardPanel* shown = &panel;
        AdManager::Instance().ShowAd(AdManager::PLACEMENTS::GAINED, [this, shown, alive = Alive()](AdShowResult) {
          if (alive.expired()) return;
          _adPending = false;
          const int before = _multiplier;
          ++_multiplier;
          shown->SetBodyText(before == 1 ? "Watch video to TRIPLE reward!" : "Maximum reward!");
          shown->ViewMultiplier(_multiplier + 1);
          shown->ViewValue(_multiplier * _baseValue);
          if (_multiplier + 1 > MULTIPLIER_MAX) shown->SetMultiplyButtonVisible(false);
        });
      },
      this);
  claim->SetRevealed(false);
  claim->ViewMultiplyable(_drawnType, _multiplier * _baseValue, _multiplier + 1);
  ShowClaimWindow();
}

// ---------------------------------------------------------------------------------------------
// Shared pieces

int GameplayRewardFlows::RewardKindCount() {
  if (Profile::BonusTimeLocked()) return 1;
  if (Profile::ScissorsLocked()) return 2;
  if (Profile::BombLocked()) return 3;
  return 4;
}

RewardType GameplayRewardFlows::DrawRewardType(engine::Random& random) {
  return static_cast<RewardType>(random.Next(0, RewardKindCount()));
}

void GameplayRewardFlows::ClaimBonus(RewardType type, int value) {
  engine::Log::InfoF("{0} / {1}", RewardTypeName(type), value);
  RewardUtils::CreditReward(type, value);
}

void GameplayRewardFlows::UnsubscribeClaimWindow() {
  if (_panelClaimReward == nullptr) return;
  _panelClaimReward->HideButtonClick.RemoveAll(this);
  _panelClaimReward->ClaimButtonClick.RemoveAll(this);
  _panelClaimReward->MultiplyButtonClick.RemoveAll(this);
}

void GameplayRewardFlows::ShowClaimWindow() {
  _panelClaimReward->Object()->SetActive(true);
  _panelClaimReward->Show();
}

void GameplayRewardFlows::SetCoinsDrawingOrder(int order) {
  if (_coinsPanel == nullptr) return;
  auto* canvas = _coinsPanel->GetComponent<engine::Canvas>();
  if (canvas == nullptr) canvas = _coinsPanel->Object()->AddComponent<engine::Canvas>();
  // At rest the counter draws in its place in the screen (under any dialog's dim, just under the
  // claim window); it is lifted above the window only while coins fly to it.
  canvas->SetOverrideSorting(order != COINS_DRAWING_ORDER);
  canvas->SetSortingOrder(order);
}

bool GameplayRewardFlows::GainedRewardReady() const {
  return _table != nullptr && _table->currentTableData != nullptr &&
         _table->currentTableData->gainRewardProgress >= 1.0f;
}

void GameplayRewardFlows::Wait(bool wait) {
  if (WaitForInput) WaitForInput(wait);
}

void GameplayRewardFlows::OnDestroy() {
  _alive.reset();
  UnsubscribeClaimWindow();
}

}  // namespace game
