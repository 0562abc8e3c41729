#include "flow/MainMenuWheel.h"

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/Clock.h"
#include "rewards/RewardUtils.h"
#include "ui/ClaimRewardPanel.h"
#include "ui/WheelPanel.h"

namespace game {

MainMenuWheel::MainMenuWheel(WheelPanel& wheelPanel, ClaimRewardPanel& claimRewardPanel, CoinsPanel* coinsPanel)
    : _wheelPanel(&wheelPanel), _claimRewardPanel(&claimRewardPanel), _coinsPanel(coinsPanel) {}

MainMenuWheel::~MainMenuWheel() {
  Unsubscribe();
  _wheelPanel->SpinEnd.RemoveAll(this);
  _claimRewardPanel->ClaimButtonClick.RemoveAll(this);
}

bool MainMenuWheel::FreeSpinPeriodOver() {
  const engine::TimeSpan elapsed =
      engine::Clock::Instance().UtcNow() - Profile::DailyWheelSpinDate().ToUniversalTime();
  // Whole hours, cut towards zero (a period dated in the future has not ended).
  return static_cast<long long>(elapsed.TotalHours()) > FREE_SPIN_HOURS - 1;
}

void MainMenuWheel::UpdateWheelPanelState() {
  _wheelPanel->SetSpinCounter(Profile::WheelSpins());
  if (FreeSpinPeriodOver()) {
    if (!Profile::DailyWheelSpinAdded()) {
      Profile::SetDailyWheelSpinAdded(true);
      Profile::SetWheelSpins(Profile::WheelSpins() + 1);
      _wheelPanel->SetSpinCounter(Profile::WheelSpins());
    }
    _wheelPanel->SetSpinning(true);
    _wheelPanel->SetSpinButtonText("TAP TO STOP", engine::TextAlignment::MiddleCenter);
    _wheelPanel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::None);
  } else if (Profile::WheelSpins() > 0) {
    _wheelPanel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::None);
    _wheelPanel->SetSpinButtonText("Press to spin", engine::TextAlignment::MiddleCenter);
  } else {
    _wheelPanel->SetSpinsPurchaseCost(SPIN_PRICE);
    _wheelPanel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::CoinPrice);
    _wheelPanel->SetSpinButtonText("Buy 3 SPIN", engine::TextAlignment::MiddleLeft);
  }
}

void MainMenuWheel::OpenWheel() {
  _wheelPanel->SetDailyState();
  UpdateWheelPanelState();
  // Opening again before the panel has closed must not double the handlers.
  Unsubscribe();
  _wheelPanel->HideAnimationEnd.Add([this](Panel&) { Unsubscribe(); }, this);
  _wheelPanel->SpinButtonPress.Add([this](Panel&) { OnSpinButtonPress(); }, this);
  _wheelPanel->Show();
}

void MainMenuWheel::Unsubscribe() {
  _wheelPanel->HideAnimationEnd.RemoveAll(this);
  _wheelPanel->SpinButtonPress.RemoveAll(this);
}

void MainMenuWheel::OnSpinButtonPress() {
  if (_wheelPanel->IsSpinInProgress()) return;
  if (Profile::WheelSpins() > 0) {
    _wheelPanel->SpinEnd.RemoveAll(this);
    _wheelPanel->SpinEnd.Add([this](RewardType type, int value) { OnSpinEnd(type, value); }, this);
    _wheelPanel->SetButtonsInteractable(false);
    _wheelPanel->StartSpin();
    Profile::SetWheelSpins(Profile::WheelSpins() - 1);
  } else if (Coins::Value() >= SPIN_PRICE) {
    Coins::Add(-SPIN_PRICE);
    Profile::SetWheelSpins(Profile::WheelSpins() + SPINS_PER_PURCHASE);
    _wheelPanel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::None);
    _wheelPanel->SetSpinButtonText("Press to spin", engine::TextAlignment::MiddleCenter);
  }
  _wheelPanel->SetSpinCounter(Profile::WheelSpins());
}

void MainMenuWheel::OnSpinEnd(RewardType type, int value) {
  if (Profile::DailyWheelSpinAdded()) Profile::SetDailyWheelSpinAdded(false);
  // A spin within the period (a bought or a saved spin) keeps the period running.
  if (FreeSpinPeriodOver()) Profile::SetDailyWheelSpinDate(engine::Clock::Instance().UtcNow());
  _wheelPanel->SpinEnd.RemoveAll(this);
  _wheelPanel->SetButtonsInteractable(true);
  UpdateWheelPanelState();
  _claimRewardPanel->ViewDefault(type, value);
  _claimRewardPanel->ClaimButtonClick.RemoveAll(this);
  _claimRewardPanel->ClaimButtonClick.Add([this, type, value](ClaimRewardPanel&) { OnClaim(type, value); }, this);
  _claimRewardPanel->Show();
}

void MainMenuWheel::OnClaim(RewardType type, int value) {
  // One claim per reward.
  _claimRewardPanel->ClaimButtonClick.RemoveAll(this);
  std::weak_ptr<bool> alive = _alive;
  auto finish = [this, alive] {
    if (alive.expired()) return;
    _claimRewardPanel->Hide();
    _wheelPanel->IdleBlink();
  };
  if (type == RewardType::Coins) {
    // The flight credits the coins itself, counting from the balance before the reward.
    _claimRewardPanel->PlayCoinAnimation(_coinsPanel, Coins::Value(), value, finish);
    return;
  }
  // Free uses only: a wheel won in the menu never unlocks an ability.
  RewardUtils::ClaimReward(type, value);
  finish();
}

}  // namespace game
