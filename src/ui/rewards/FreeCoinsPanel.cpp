/*
 * Offers coins for watching a video, in a panel that may appear only after a waiting time has run
 * out and an ad is loaded. Init starts the wait, Timestep counts it down, and CanShow combines it
 * with the ad's state. A finished video raises RewardClaimed; the coins themselves are not
 * credited here.
 */
#include "ui/rewards/FreeCoinsPanel.h"

#include <fmt/format.h>

#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "services/AdManager.h"
#include "services/RemoteConfig.h"
#include "ui/widgets/UiBuild.h"

namespace game {

FreeCoinsPanel* FreeCoinsPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::MakePanelRoot("FreeCoinsPanel", parent);
  auto* panel = root->AddComponent<FreeCoinsPanel>();
  ui::MakeBackdrop("dimmer", root, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeCard("card", root, {0.0f, 0.0f}, {860.0f, 900.0f});
  ui::MakeLabel("labelTitle", card, {0.5f, 0.5f}, {0.0f, 320.0f}, {760.0f, 120.0f}, "FREE COINS", 80.0f);
  ui::MakeImage("coinIcon", card, {0.5f, 0.5f}, {0.0f, 90.0f}, {240.0f, 240.0f}, "coin", ui::colors::Sun);
  // What the video pays, as the claim window will show it.
  panel->_labelValue = ui::MakeLabel("labelValue", card, {0.5f, 0.5f}, {0.0f, -105.0f}, {400.0f, 80.0f}, "", 64.0f);
  panel->_buttonFreeCoins = ui::MakeButton("buttonFreeCoins", card, {0.5f, 0.5f}, {0.0f, -250.0f}, {560.0f, 150.0f},
                                           "Watch video", ui::colors::Grass, "button", 60.0f);
  panel->_buttonClose = ui::MakeCloseButton("buttonClose", card, {0.5f, 0.5f}, {370.0f, 390.0f});
  return panel;
}

void FreeCoinsPanel::ResetTimer() { _showTimerCurrent = RemoteConfig::GetFreeCoinsTimer(); }

// Stops counting at or below zero. With 0.05 left and a delta of 0.1 it rests at -0.05, which is
// why CanShow tests for zero or less.
void FreeCoinsPanel::Timestep(float delta) {
  if (_showTimerCurrent > 0.0f) _showTimerCurrent -= delta;
}

bool FreeCoinsPanel::CanShow() {
  return _showTimerCurrent <= 0.0f && AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::FREE_COINS);
}

// The amount is read again at each showing, so a changed setting appears on the label. Without a
// RemoteConfig the label keeps its previous text.
void FreeCoinsPanel::Show(PanelHandler onComplete) {
  if (_labelValue != nullptr && engine::Current<RemoteConfig>::TryGet() != nullptr) {
    _labelValue->SetText(fmt::format("+ {0}", RemoteConfig::GetRewardVideoCoinValue()));
  }
  Panel::Show(std::move(onComplete));
}

void FreeCoinsPanel::Init() {
  if (_initialised) return;
  _initialised = true;
  ResetTimer();
  if (_buttonFreeCoins != nullptr) {
    _buttonFreeCoins->Click.Add(
        [this] {
          // The panel doesn't hide itself after the ad, whatever the result; closing it is left to
          // the listener or the close button.
          AdManager::Instance().ShowAd(AdManager::PLACEMENTS::FREE_COINS, [this](AdShowResult result) {
            // Any other result leaves the offer open.
            if (result == AdShowResult::Finished) RewardClaimed.Invoke(*this);
          });
        },
        this);
  }
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { Hide(); }, this);
}

}  // namespace game
