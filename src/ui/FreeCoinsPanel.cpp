/*
 * Builds the free-coins card and decides when it may appear: a static countdown, restarted from
 * the remote configuration and run down by Timestep, has to reach zero while a video is loaded.
 * Init wires the buttons that Create made, so it must follow Create. A finished video only raises
 * RewardClaimed; paying the coins is left to its subscribers.
 */
#include "ui/FreeCoinsPanel.h"

#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "services/AdManager.h"
#include "services/RemoteConfig.h"
#include "ui/RewardUi.h"

namespace game {

namespace ui = reward_ui;

FreeCoinsPanel* FreeCoinsPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::PanelRoot("FreeCoinsPanel", parent);
  auto* panel = root->AddComponent<FreeCoinsPanel>();
  ui::Backdrop("dimmer", root);
  engine::SceneObject* card = ui::Card("card", root, {0.0f, 0.0f}, {860.0f, 900.0f});
  ui::Label("labelTitle", card, {0.0f, 320.0f}, {760.0f, 120.0f}, "FREE COINS", 80.0f);
  ui::Picture("coinIcon", card, {0.0f, 60.0f}, {260.0f, 260.0f}, "coin", ui::colors::Sun);
  panel->_buttonFreeCoins = ui::PushButton("buttonFreeCoins", card, {0.0f, -250.0f}, {560.0f, 150.0f}, "Watch video",
                                           ui::colors::Grass);
  panel->_buttonClose = ui::PushButton("buttonClose", card, {370.0f, 390.0f}, {120.0f, 120.0f}, "X", ui::colors::Coral,
                                       "circle");
  return panel;
}

void FreeCoinsPanel::ResetTimer() { _showTimerCurrent = RemoteConfig::GetFreeCoinsTimer(); }

void FreeCoinsPanel::Timestep(float delta) {
  // The last step may overshoot: 0.01 left with a delta of 0.016 gives about -0.006, which CanShow
  // accepts as elapsed and later steps leave alone.
  if (_showTimerCurrent > 0.0f) _showTimerCurrent -= delta;
}

bool FreeCoinsPanel::CanShow() {
  return _showTimerCurrent <= 0.0f && AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::FREE_COINS);
}

void FreeCoinsPanel::Init() {
  // A second call would restart the countdown and add the click handlers again, so one tap would
  // ask for two videos.
  if (_initialised) return;
  _initialised = true;
  ResetTimer();
  if (_buttonFreeCoins != nullptr) {
    _buttonFreeCoins->Click.Add([this] {
      AdManager::Instance().ShowAd(AdManager::PLACEMENTS::FREE_COINS, [this](AdShowResult result) {
        // Any other result leaves the offer open.
        if (result == AdShowResult::Finished) RewardClaimed.Invoke(*this);
      });
    }, this);
  }
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { Hide(); }, this);
}

}  // namespace game
