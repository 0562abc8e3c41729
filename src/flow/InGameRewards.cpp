#include "flow/InGameRewards.h"

#include <algorithm>

#include "board/Table.h"
#include "board/TableData.h"
#include "board/GridElement.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Current.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "rewards/RewardType.h"
#include "ui/rewards/RewardUtils.h"
#include "services/AdManager.h"
#include "services/AdShowResult.h"
#include "services/RemoteConfig.h"
#include "ui/rewards/AnimCoin.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/rewards/GainedRewardPanel.h"
#include "ui/menu/WheelPanel.h"

namespace game {

namespace {

// The counter on screen now: the host's when it is shown, else the first one shown.
CoinsPanel* VisibleCoinsPanel(CoinsPanel* preferred) {
  if (preferred != nullptr && preferred->Object()->ActiveInHierarchy()) return preferred;
  if (auto* scene = engine::Current<engine::Scene>::TryGet()) {
    if (CoinsPanel* first = scene->FindFirst<CoinsPanel>()) return first;
  }
  // No counter is shown, so the caller gets the host's own, which may be hidden or null.
  return preferred;
}

}  // namespace

InGameRewards::~InGameRewards() {
  *_alive = false;
  // Removes the handlers that hold a plain `this` while the object is still whole, so the board
  // and the panels in the host must outlive it.
  Deactivate();
}

// With `listenToStarFill` false the star meter gets no events from here; everything else is still
// subscribed. A second call while active is ignored, as it would count each coin twice.
void InGameRewards::Activate(bool listenToStarFill) {
  if (_active) return;
  _active = true;
  if (Table* table = _host.table) {
    table->CoinGrabbed.Add([this](Table*, engine::Vec3 position, int coins) { OnCoinGrabbed(position, coins); }, this);
    if (listenToStarFill) {
      table->StarFill.Add([this](engine::Vec3 position, float value) { OnStarFill(position, value); }, this);
    }
    table->MergeOccurence.Add([this](Table*) { OnMergeOccurence(); }, this);
    table->WheelSpinGrabbed.Add([this](GridElement* element) { OnWheelSpinGrabbed(element); }, this);
  }
  if (_host.freeCoinsPanel != nullptr) {
    _host.freeCoinsPanel->RewardClaimed.Add([this](FreeCoinsPanel&) { OnFreeCoinsClaimed(); }, this);
  }
}

// Reads the table and panels from the host again, so they must be the same ones Activate()
// subscribed to.
void InGameRewards::Deactivate() {
  if (!_active) return;
  _active = false;
  if (Table* table = _host.table) {
    table->CoinGrabbed.RemoveAll(this);
    table->StarFill.RemoveAll(this);
    table->MergeOccurence.RemoveAll(this);
    table->WheelSpinGrabbed.RemoveAll(this);
  }
  if (_host.freeCoinsPanel != nullptr) _host.freeCoinsPanel->RewardClaimed.RemoveAll(this);
  // This handler is not added by Activate() but later, by a free-coins or wheel claim that may
  // still be waiting for its click.
  if (_host.claimRewardPanel != nullptr) _host.claimRewardPanel->ClaimButtonClick.RemoveAll(this);
  CloseWheelFlow();
}

// ---------------------------------------------------------------------------------------------
// Grabbed coins

// The order of the two files: the merge that took the coin badge is in the saved game at its
// settle, and each coin reaches the profile as it lands on the counter, after that. A kill in
// between loses the coins still in flight; the badge never comes back to pay twice.
void InGameRewards::OnCoinGrabbed(engine::Vec3 position, int numberOfCoins) {
  SoundController::Instance().PlaySFX("collect_coin");
  if (numberOfCoins <= 0) return;
  const int n = numberOfCoins;
  const float flightTime = FlightTime(n);
  const float spacing = Spacing(n);
  CoinsPanel* counter = VisibleCoinsPanel(_host.coinsPanel);
  const engine::Vec3 target = counter != nullptr ? counter->CoinIconPosition() : position;
  const engine::Prefab prefab = _host.coinTemplate ? _host.coinTemplate : AnimCoin::Template();

  auto coins = std::make_shared<std::vector<engine::SceneObject*>>();
  for (int k = 0; k < n; ++k) {
    engine::SceneObject* coin = engine::Instantiate(prefab, position, 0.0f, _host.effectsParent);
    if (coin == nullptr) continue;
    coins->push_back(coin);
    ++*_flyingCoins;
    const engine::Vec3 own = coin->LocalScale();
    const float pulseDelay = static_cast<float>(k) * spacing * 0.5f;
    engine::Sequence pulse = engine::NewSequence(coin);
    pulse.Append(engine::Tweens::Scale(*coin, own * COIN_PULSE_SCALE, COIN_PULSE_TIME).SetEase(engine::Ease::InSine));
    pulse.Append(engine::Tweens::Scale(*coin, own, COIN_PULSE_TIME).SetEase(engine::Ease::OutSine));
    pulse.SetDelay(pulseDelay);
    engine::Tweens::Move(*coin, target, flightTime)
        .SetDelay(static_cast<float>(k) * spacing)
        .SetEase(engine::Ease::InSine)
        .OnComplete([this, counter, alive = std::weak_ptr<int>(_flyingCoins)] { LandCoin(this, counter, alive); });
  }
  std::weak_ptr<int> flying = _flyingCoins;
  engine::DelayedCall(flightTime + spacing * static_cast<float>(n), [coins, flying] {
    auto* scene = engine::Current<engine::Scene>::TryGet();
    for (engine::SceneObject* coin : *coins) {
      if (scene != nullptr) scene->Destroy(coin);
    }
    if (auto count = flying.lock()) *count -= static_cast<int>(coins->size());
  });
}

// A coin that lands while a chip is still held waits for the board's save: the saved game is
// written only when the board is at rest, so during a carry (which settles the column it left
// and may merge a badge there) the file still holds the badge, and a kill would let it pay
// again. The board keeps such coins and the mode pays them right after its next save (see
// DefaultModeController::SaveGame); a kill in between loses them, as coins still in flight.
void InGameRewards::LandCoin(InGameRewards* rewards, CoinsPanel* counter, std::weak_ptr<int> alive) {
  // `rewards` is only looked at while it lives (its coin count is `alive`).
  Table* table = alive.expired() ? nullptr : rewards->_host.table;
  if (table != nullptr && !table->IsDestroyed() && !table->SelectedElements().empty()) {
    table->OweCoins(1);
  } else {
    Coins::Add(1);
  }
  if (counter != nullptr && !counter->IsDestroyed()) counter->PlayCoinEffect();
}

// ---------------------------------------------------------------------------------------------
// Star meter and the gained-reward bar

void InGameRewards::OnStarFill(engine::Vec3 position, float fillValue) {
  // There is no panel to fall back on here: without the host's step the event has no effect.
  if (_host.setStarFillWithEffect) _host.setStarFillWithEffect(position, fillValue);
}

void InGameRewards::OnMergeOccurence() {
  if (_host.table == nullptr || _host.table->currentTableData == nullptr) return;
  TableData& data = *_host.table->currentTableData;
  const float start = data.gainRewardProgress;
  const float next = std::clamp(start + RemoteConfig::GainedRewardIncrease(), 0.0f, 1.0f);
  // Stored before the bar moves, so a second merge during the animation adds to the new value
  // instead of the old one.
  data.gainRewardProgress = next;
  std::weak_ptr<bool> alive = _alive;
  SetGainedProgress(next, [this, alive, start, next] {
    if (alive.expired()) return;
    // The exact comparison works because the clamp returns the bound itself. Going from 0.9 by 0.2
    // gives exactly 1 and plays the unlock; the next merge starts at 1 and does not play it again.
    if (next == 1.0f && start < 1.0f) PlayGainedUnlock(nullptr);
  });
}

void InGameRewards::OnClaimGainedReward() {
  if (_host.table != nullptr && _host.table->currentTableData != nullptr) {
    // The stored progress is reset first, so merges during the lock animation already count
    // towards the next reward.
    _host.table->currentTableData->gainRewardProgress = 0.0f;
  }
  if (_host.playGainedRewardLockedAnimation) {
    _host.playGainedRewardLockedAnimation();
  } else if (_host.gainedRewardPanel != nullptr) {
    _host.gainedRewardPanel->SetAvailable(false);
  }
  SetGainedProgress(0.0f, nullptr);
}

// The host's own step goes first, then the panel, and with neither the completion runs at once, so
// a caller waiting for it is never left hanging. The completion may be null.
void InGameRewards::SetGainedProgress(float value, std::function<void()> onComplete) {
  if (_host.setGainedProgressValue) {
    _host.setGainedProgressValue(value, std::move(onComplete));
  } else if (_host.gainedRewardPanel != nullptr) {
    _host.gainedRewardPanel->SetProgress(value, std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

// Chooses between host, panel and immediate completion in the same order as SetGainedProgress().
void InGameRewards::PlayGainedUnlock(std::function<void()> onComplete) {
  if (_host.playGainedRewardUnlockAnimation) {
    _host.playGainedRewardUnlockAnimation(std::move(onComplete));
  } else if (_host.gainedRewardPanel != nullptr) {
    _host.gainedRewardPanel->PlayUnlockAnimation(std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

// ---------------------------------------------------------------------------------------------
// Free coins

void InGameRewards::OnFreeCoinsClaimed() {
  if (_host.freeCoinsPanel != nullptr) _host.freeCoinsPanel->Hide();
  // The video is watched: the coins are the player's now, whatever happens to the window.
  const int value = RemoteConfig::GetRewardVideoCoinValue();
  const int balanceBefore = Coins::Value();
  Coins::Add(value);
  ClaimRewardPanel* claim = _host.claimRewardPanel;
  if (claim == nullptr) return;
  claim->Object()->SetActive(true);
  claim->ViewDefault(RewardType::Coins, value);
  claim->ClaimButtonClick.RemoveAll(this);
  std::weak_ptr<bool> alive = _alive;
  claim->ClaimButtonClick.Add(
      [this, alive, value, balanceBefore](ClaimRewardPanel& panel) {
        if (alive.expired()) return;
        panel.ClaimButtonClick.RemoveAll(this);
        // The window closes on the tap; the coins fly on from where it stood.
        panel.Hide();
        panel.PlayCoinAnimation(VisibleCoinsPanel(_host.coinsPanel), balanceBefore, value, nullptr);
      },
      this);
  claim->Show();
}

// ---------------------------------------------------------------------------------------------
// The wheel found on the board

void InGameRewards::OnWheelSpinGrabbed(GridElement* element) {
  SoundController::Instance().PlaySFX("collect_wheel");
  if (_host.waitForInput) _host.waitForInput(true);
  WheelPanel* wheel = _host.wheelPanel;
  if (wheel == nullptr) {
    engine::Log::Error("A wheel was found on the board, but there is no wheel panel to spin it");
    return;
  }
  // Two wheels in one merge open one wheel.
  if (_wheelOpen) return;
  _wheelOpen = true;
  _wheelAdPending = false;
  std::weak_ptr<bool> alive = _alive;
  wheel->HideAnimationEnd.Add(
      [this, alive](Panel&) {
        if (!alive.expired()) CloseWheelFlow();
      },
      this);
  wheel->SpinButtonPress.Add(
      [this, alive](Panel&) {
        if (!alive.expired()) OnWheelSpinButtonPress();
      },
      this);
  wheel->SetGameplayWheelSpinState();
  wheel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::None);
  wheel->SetButtonsVisible(true);
  wheel->SetSpinning(true);
  wheel->Show();
  const engine::Vec3 from =
      element != nullptr && element->Object() != nullptr ? element->Object()->Position() : wheel->Object()->Position();
  wheel->ShowFromPosition(from);
}

void InGameRewards::OnWheelSpinButtonPress() {
  WheelPanel* wheel = _host.wheelPanel;
  if (wheel == nullptr || !_wheelOpen || _wheelAdPending || wheel->IsSpinInProgress()) return;
  _wheelAdPending = true;
  std::weak_ptr<bool> alive = _alive;
  AdManager::Instance().ShowAd(AdManager::PLACEMENTS::WHEEL_SPIN_PRESENT, [this, alive](AdShowResult result) {
    if (alive.expired() || !_wheelOpen) return;
    _wheelAdPending = false;
    WheelPanel* shown = _host.wheelPanel;
    if (shown == nullptr) return;
    if (result != AdShowResult::Finished) {
      // Not watched to the end: no spin, the player may try again.
      shown->SetButtonsVisible(true);
      return;
    }
    // The video paid for a spin: it is held in the profile as a wheel spin while the wheel
    // turns, and taken back in the same write as the reward it wins (OnWheelSpinEnd). A game
    // closed mid-spin keeps it, for the main menu's wheel.
    Profile::SetWheelSpins(engine::SaturatingAdd(Profile::WheelSpins(), 1));
    shown->SpinEnd.RemoveAll(this);
    shown->SpinEnd.Add(
        [this, alive](RewardType type, int value) {
          if (!alive.expired()) OnWheelSpinEnd(type, value);
        },
        this);
    shown->SetButtonsVisible(false);
    shown->StartSpin();
  });
}

void InGameRewards::OnWheelSpinEnd(RewardType type, int value) {
  if (_host.wheelPanel != nullptr) _host.wheelPanel->SpinEnd.RemoveAll(this);
  // The held spin goes and its reward comes in one write of the profile (one frame): the
  // reward is the player's from here, and the claim window only shows it.
  const int balanceBefore = Coins::Value();
  Profile::SetWheelSpins(std::max(0, Profile::WheelSpins() - 1));
  bool unlocked = false;
  if (type == RewardType::Coins) {
    Coins::Add(value);
  } else {
    RewardUtils::CreditReward(type, value);
    // A wheel found during a game unlocks the ability it gave, whatever the turn.
    struct AbilityLock {
      RewardType type;
      bool (*locked)();
      void (*setLocked)(bool);
    };
    static constexpr AbilityLock LOCKS[] = {
        {RewardType::BonusTime, &Profile::BonusTimeLocked, &Profile::SetBonusTimeLocked},
        {RewardType::Scissors, &Profile::ScissorsLocked, &Profile::SetScissorsLocked},
        {RewardType::Bomb, &Profile::BombLocked, &Profile::SetBombLocked}};
    for (const AbilityLock& lock : LOCKS) {
      if (lock.type != type || !lock.locked()) continue;
      lock.setLocked(false);
      unlocked = true;
    }
  }
  ClaimRewardPanel* claim = _host.claimRewardPanel;
  if (claim == nullptr) {
    // Nowhere to show it: close the wheel as the claim would.
    OnWheelClaim(type, value, balanceBefore, unlocked);
    return;
  }
  claim->ClaimButtonClick.RemoveAll(this);
  std::weak_ptr<bool> alive = _alive;
  claim->ClaimButtonClick.Add(
      [this, alive, type, value, balanceBefore, unlocked](ClaimRewardPanel&) {
        if (!alive.expired()) OnWheelClaim(type, value, balanceBefore, unlocked);
      },
      this);
  claim->Object()->SetActive(true);
  claim->ViewDefault(type, value);
  claim->Show();
}

void InGameRewards::OnWheelClaim(RewardType type, int value, int balanceBefore, bool unlocked) {
  ClaimRewardPanel* claim = _host.claimRewardPanel;
  if (claim != nullptr) claim->ClaimButtonClick.RemoveAll(this);
  std::weak_ptr<bool> alive = _alive;
  auto close = [this, alive, claim] {
    if (alive.expired()) return;
    if (claim != nullptr) claim->Hide();
    if (_host.wheelPanel != nullptr) _host.wheelPanel->Hide();
  };
  if (type == RewardType::Coins) {
    // The wheel and the window close on the tap; the coins (credited at the spin's end) fly on
    // from where the window stood and the counter counts up from the balance before them.
    close();
    if (claim != nullptr) claim->PlayCoinAnimation(VisibleCoinsPanel(_host.coinsPanel), balanceBefore, value, nullptr);
    return;
  }
  if (unlocked && _host.playAbilityUnlockAnimation) _host.playAbilityUnlockAnimation(type);
  close();
}

// Used both when the wheel has hidden and on Deactivate(). With `_wheelOpen` false, an ad result
// that arrives later is ignored.
void InGameRewards::CloseWheelFlow() {
  _wheelOpen = false;
  _wheelAdPending = false;
  if (WheelPanel* wheel = _host.wheelPanel) {
    wheel->HideAnimationEnd.RemoveAll(this);
    wheel->SpinButtonPress.RemoveAll(this);
    wheel->SpinEnd.RemoveAll(this);
  }
}

}  // namespace game
