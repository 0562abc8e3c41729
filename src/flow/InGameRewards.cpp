#include "flow/InGameRewards.h"

#include <algorithm>

#include "board/Table.h"
#include "board/TableData.h"
#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "rewards/RewardType.h"
#include "services/RemoteConfig.h"
#include "ui/AnimCoin.h"
#include "ui/ClaimRewardPanel.h"
#include "ui/CoinsPanel.h"
#include "ui/FreeCoinsPanel.h"
#include "ui/GainedRewardPanel.h"

namespace game {

namespace {

// The counter on screen now: the host's when it is shown, else the first one shown.
CoinsPanel* VisibleCoinsPanel(CoinsPanel* preferred) {
  if (preferred != nullptr && preferred->Object()->ActiveInHierarchy()) return preferred;
  if (auto* scene = engine::Current<engine::Scene>::TryGet()) {
    if (CoinsPanel* first = scene->FindFirst<CoinsPanel>()) return first;
  }
  return preferred;
}

}  // namespace

InGameRewards::~InGameRewards() {
  *_alive = false;
  Deactivate();
}

void InGameRewards::Activate(bool listenToStarFill) {
  if (_active) return;
  _active = true;
  if (Table* table = _host.table) {
    table->CoinGrabbed.Add([this](Table*, engine::Vec3 position, int coins) { OnCoinGrabbed(position, coins); }, this);
    if (listenToStarFill) {
      table->StarFill.Add([this](engine::Vec3 position, float value) { OnStarFill(position, value); }, this);
    }
    table->MergeOccurence.Add([this](Table*) { OnMergeOccurence(); }, this);
  }
  if (_host.freeCoinsPanel != nullptr) {
    _host.freeCoinsPanel->RewardClaimed.Add([this](FreeCoinsPanel&) { OnFreeCoinsClaimed(); }, this);
  }
}

void InGameRewards::Deactivate() {
  if (!_active) return;
  _active = false;
  if (Table* table = _host.table) {
    table->CoinGrabbed.RemoveAll(this);
    table->StarFill.RemoveAll(this);
    table->MergeOccurence.RemoveAll(this);
  }
  if (_host.freeCoinsPanel != nullptr) _host.freeCoinsPanel->RewardClaimed.RemoveAll(this);
  if (_host.claimRewardPanel != nullptr) _host.claimRewardPanel->ClaimButtonClick.RemoveAll(this);
}

// ---------------------------------------------------------------------------------------------
// Grabbed coins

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
    engine::SceneObject* coin =
        engine::Instantiate(prefab, position, 0.0f, _host.effectsParent);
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
        .OnComplete([counter] {
          Coins::Add(1);
          if (counter != nullptr && !counter->IsDestroyed()) counter->PlayCoinEffect();
        });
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

// ---------------------------------------------------------------------------------------------
// Star meter and the gained-reward bar

void InGameRewards::OnStarFill(engine::Vec3 position, float fillValue) {
  if (_host.setStarFillWithEffect) _host.setStarFillWithEffect(position, fillValue);
}

void InGameRewards::OnMergeOccurence() {
  if (_host.table == nullptr || _host.table->currentTableData == nullptr) return;
  TableData& data = *_host.table->currentTableData;
  const float start = data.gainRewardProgress;
  const float next = std::clamp(start + RemoteConfig::GainedRewardIncrease(), 0.0f, 1.0f);
  data.gainRewardProgress = next;
  std::weak_ptr<bool> alive = _alive;
  SetGainedProgress(next, [this, alive, start, next] {
    if (alive.expired()) return;
    if (next == 1.0f && start < 1.0f) PlayGainedUnlock(nullptr);
  });
}

void InGameRewards::OnClaimGainedReward() {
  if (_host.table != nullptr && _host.table->currentTableData != nullptr) {
    _host.table->currentTableData->gainRewardProgress = 0.0f;
  }
  if (_host.playGainedRewardLockedAnimation) {
    _host.playGainedRewardLockedAnimation();
  } else if (_host.gainedRewardPanel != nullptr) {
    _host.gainedRewardPanel->SetAvailable(false);
  }
  SetGainedProgress(0.0f, nullptr);
}

void InGameRewards::SetGainedProgress(float value, std::function<void()> onComplete) {
  if (_host.setGainedProgressValue) {
    _host.setGainedProgressValue(value, std::move(onComplete));
  } else if (_host.gainedRewardPanel != nullptr) {
    _host.gainedRewardPanel->SetProgress(value, std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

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
  ClaimRewardPanel* claim = _host.claimRewardPanel;
  if (claim == nullptr) {
    Coins::Add(RemoteConfig::GetRewardVideoCoinValue());
    return;
  }
  claim->Object()->SetActive(true);
  claim->ViewDefault(RewardType::Coins, RemoteConfig::GetRewardVideoCoinValue());
  claim->ClaimButtonClick.RemoveAll(this);
  std::weak_ptr<bool> alive = _alive;
  claim->ClaimButtonClick.Add([this, alive](ClaimRewardPanel& panel) {
    if (alive.expired()) return;
    panel.ClaimButtonClick.RemoveAll(this);
    ClaimRewardPanel* shown = &panel;
    panel.PlayCoinAnimation(VisibleCoinsPanel(_host.coinsPanel), Coins::Value(),
                            RemoteConfig::GetRewardVideoCoinValue(), [shown] { shown->Hide(); });
  }, this);
  claim->Show();
}

}  // namespace game
