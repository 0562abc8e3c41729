#include "flow/MainMenuWheel.h"

#include <algorithm>

#include <fmt/format.h>

#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/Clock.h"
#include "ui/rewards/RewardUtils.h"
#include "ui/rewards/ClaimRewardPanel.h"
#include "ui/widgets/CoinsPanel.h"
#include "ui/menu/WheelPanel.h"

namespace game {

// Release comes first so that a repeated call takes the handlers off the previous panels before
// the pointers change. The coin counter may be null; a missing wheel or claim panel clears both
// pointers, and the null checks elsewhere then turn the flow off.
void MainMenuWheel::Init(WheelPanel* wheelPanel, ClaimRewardPanel* claimRewardPanel, CoinsPanel* coinsPanel) {
  Release();
  _wheelPanel = wheelPanel;
  _claimRewardPanel = claimRewardPanel;
  _coinsPanel = coinsPanel;
  if (_wheelPanel == nullptr || _claimRewardPanel == nullptr) {
    engine::Log::Error("The main menu's wheel needs the wheel panel and the claim panel; the wheel is not offered");
    _wheelPanel = nullptr;
    _claimRewardPanel = nullptr;
    return;
  }
  // A panel that goes before this flow is let go of, never touched again.
  _destroyedSubscription = GetScene()->ComponentDestroyed.Add(
      [this](engine::Component* component) {
        // Losing either panel ends the whole flow, since a spin needs the wheel to run and the
        // claim window to pay out.
        if (component == _wheelPanel || component == _claimRewardPanel) {
          Release();
          _wheelPanel = nullptr;
          _claimRewardPanel = nullptr;
        }
        if (component == _coinsPanel) _coinsPanel = nullptr;
      },
      this);
}

// Unsubscribe covers only the button and hide handlers, so SpinEnd has to be removed separately
// here.
void MainMenuWheel::Release() {
  if (_wheelPanel != nullptr) {
    Unsubscribe();
    _wheelPanel->SpinEnd.RemoveAll(this);
  }
  if (_claimRewardPanel != nullptr) _claimRewardPanel->ClaimButtonClick.RemoveAll(this);
}

void MainMenuWheel::OnDestroy() {
  Release();
  if (_destroyedSubscription != 0) GetScene()->ComponentDestroyed.Remove(_destroyedSubscription);
  _wheelPanel = nullptr;
  _claimRewardPanel = nullptr;
  _coinsPanel = nullptr;
}

bool MainMenuWheel::FreeSpinPeriodOver() {
  const engine::TimeSpan elapsed = engine::Clock::Instance().UtcNow() - Profile::DailyWheelSpinDate().ToUniversalTime();
  // Whole hours, cut towards zero (a period dated in the future has not ended).
  return static_cast<long long>(elapsed.TotalHours()) > FREE_SPIN_HOURS - 1;
}

void MainMenuWheel::UpdateWheelPanelState() {
  if (_wheelPanel == nullptr) return;
  _wheelPanel->SetSpinCounter(Profile::WheelSpins());
  if (FreeSpinPeriodOver()) {
    if (!Profile::DailyWheelSpinAdded()) {
      Profile::SetDailyWheelSpinAdded(true);
      Profile::SetWheelSpins(engine::SaturatingAdd(Profile::WheelSpins(), 1));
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
    _wheelPanel->SetSpinButtonText(fmt::format("Buy {0} spins", SPINS_PER_PURCHASE), engine::TextAlignment::MiddleLeft);
    // Short of the price: the button is grey and says what is missing (it follows the balance
    // while the wheel is open).
    const int missing = SPIN_PRICE - Coins::Value();
    _wheelPanel->SetSpinButtonEnabled(missing <= 0);
    _wheelPanel->SetSpinNote(missing > 0 ? fmt::format("{0} more {1} needed", missing, missing == 1 ? "coin" : "coins")
                                         : std::string());
    return;
  }
  _wheelPanel->SetSpinButtonEnabled(true);
  _wheelPanel->SetSpinNote("");
}

void MainMenuWheel::OpenWheel() {
  if (_wheelPanel == nullptr) return;
  _wheelPanel->SetDailyState();
  UpdateWheelPanelState();
  // Opening again before the panel has closed must not double the handlers.
  Unsubscribe();
  _wheelPanel->HideAnimationEnd.Add([this](Panel&) { Unsubscribe(); }, this);
  _wheelPanel->SpinButtonPress.Add([this](Panel&) { OnSpinButtonPress(); }, this);
  if (engine::Current<Coins>::TryGet() != nullptr) {
    _coins = &Coins::Instance();
    _coinsSubscription = Coins::ValueUpdate().Add([this](int) {
      if (_wheelPanel != nullptr && !_wheelPanel->IsSpinInProgress()) UpdateWheelPanelState();
    });
  }
  _wheelPanel->Show();
}

void MainMenuWheel::Unsubscribe() {
  // The balance lives with the application; it may be gone before this flow.
  if (_coinsSubscription != 0 && engine::Current<Coins>::TryGet() == _coins)
    Coins::ValueUpdate().Remove(_coinsSubscription);
  _coinsSubscription = 0;
  if (_wheelPanel == nullptr) return;
  _wheelPanel->HideAnimationEnd.RemoveAll(this);
  _wheelPanel->SpinButtonPress.RemoveAll(this);
}

void MainMenuWheel::OnSpinButtonPress() {
  if (_wheelPanel == nullptr || _wheelPanel->IsSpinInProgress()) return;
  if (Profile::WheelSpins() > 0) {
    _wheelPanel->SpinEnd.RemoveAll(this);
    _wheelPanel->SpinEnd.Add([this](RewardType type, int value) { OnSpinEnd(type, value); }, this);
    _wheelPanel->SetButtonsInteractable(false);
    _wheelPanel->StartSpin();
    // The spin is taken from the profile when it pays (OnSpinEnd), in the same write as its
    // reward: a game closed mid-spin keeps the spin, never loses it. The counter shows it gone.
    _wheelPanel->SetSpinCounter(Profile::WheelSpins() - 1);
    return;
  } else if (Coins::Value() >= SPIN_PRICE) {
    Coins::Add(-SPIN_PRICE);
    Profile::SetWheelSpins(engine::SaturatingAdd(Profile::WheelSpins(), SPINS_PER_PURCHASE));
  }
  UpdateWheelPanelState();
}

void MainMenuWheel::OnSpinEnd(RewardType type, int value) {
  if (_wheelPanel == nullptr || _claimRewardPanel == nullptr) return;
  if (Profile::DailyWheelSpinAdded()) Profile::SetDailyWheelSpinAdded(false);
  // A spin within the period (a bought or a saved spin) keeps the period running.
  if (FreeSpinPeriodOver()) Profile::SetDailyWheelSpinDate(engine::Clock::Instance().UtcNow());
  _wheelPanel->SpinEnd.RemoveAll(this);
  // The spin and what it won, in one write of the profile (one frame): the reward is the
  // player's from here; the claim window only shows it.
  const int balanceBefore = Coins::Value();
  Profile::SetWheelSpins(std::max(0, Profile::WheelSpins() - 1));
  if (type == RewardType::Coins) {
    Coins::Add(value);
  } else {
    // Free uses only: a wheel won in the menu never unlocks an ability.
    RewardUtils::CreditReward(type, value);
  }
  _wheelPanel->SetButtonsInteractable(true);
  UpdateWheelPanelState();
  _claimRewardPanel->ViewDefault(type, value);
  _claimRewardPanel->ClaimButtonClick.RemoveAll(this);
  _claimRewardPanel->ClaimButtonClick.Add(
      [this, type, value, balanceBefore](ClaimRewardPanel&) { OnClaim(type, value, balanceBefore); }, this);
  _claimRewardPanel->Show();
}

void MainMenuWheel::OnClaim(RewardType type, int value, int balanceBefore) {
  if (_wheelPanel == nullptr || _claimRewardPanel == nullptr) return;
  // One claim per reward.
  _claimRewardPanel->ClaimButtonClick.RemoveAll(this);
  std::weak_ptr<bool> alive = _alive;
  auto finish = [this, alive] {
    if (alive.expired() || _wheelPanel == nullptr || _claimRewardPanel == nullptr) return;
    _claimRewardPanel->Hide();
    _wheelPanel->IdleBlink();
  };
  // The window closes on the tap; coins (credited at the spin's end) fly on from where it stood
  // and the counter counts up from the balance before them.
  finish();
  if (type == RewardType::Coins) _claimRewardPanel->PlayCoinAnimation(_coinsPanel, balanceBefore, value, nullptr);
}

}  // namespace game
