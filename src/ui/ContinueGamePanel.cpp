/*
 * Builds the continue offer and runs its countdown. Create lays out the card, Init connects the
 * buttons and SetDisplayedOpetions fills in the price, which is blank until then. The countdown is
 * a chain of one-second steps, each started by the end of the one before, and _countdownSequence
 * holds the current step so that StopCountdown can break the chain. A tap or a run-out only raises
 * an event: paying and hiding are left to its listeners.
 */
#include "ui/ContinueGamePanel.h"

#include <string>

#include "fmt/format.h"
#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "services/RemoteConfig.h"
#include "ui/RewardUi.h"

namespace game {

namespace ui = reward_ui;

ContinueGamePanel* ContinueGamePanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::PanelRoot("ContinueGamePanel", parent);
  auto* panel = root->AddComponent<ContinueGamePanel>();
  ui::Backdrop("dimmer", root);
  engine::SceneObject* card = ui::Card("card", root, {0.0f, 0.0f}, {900.0f, 1100.0f});
  ui::Label("labelTitle", card, {0.0f, 420.0f}, {800.0f, 120.0f}, "CONTINUE?", 80.0f);
  panel->_timeLabel = ui::Label("timeLabel", card, {0.0f, 180.0f}, {300.0f, 240.0f}, "10", 180.0f, ui::colors::Coral);
  panel->_watchAdButton = ui::PushButton("watchAdButton", card, {0.0f, -110.0f}, {620.0f, 150.0f}, "Watch video",
                                         ui::colors::Grass);
  // The button's own caption stays empty because the coin icon and price label are its children,
  // so they hide with it.
  panel->_payCoinsButton = ui::PushButton("payCoinsButton", card, {0.0f, -290.0f}, {620.0f, 150.0f}, "",
                                          ui::colors::Sun);
  ui::Picture("coinIcon", panel->_payCoinsButton->Object(), {-180.0f, 0.0f}, {90.0f, 90.0f}, "coin",
              ui::colors::Paper);
  panel->_priceLabel = ui::Label("label", panel->_payCoinsButton->Object(), {40.0f, 0.0f}, {400.0f, 120.0f}, "", 60.0f,
                                 ui::colors::Paper);
  panel->_declineButton = ui::PushButton("declineButton", card, {0.0f, -450.0f}, {420.0f, 110.0f}, "No, thanks",
                                         ui::colors::Slate);
  return panel;
}

void ContinueGamePanel::Init() {
  // A second call would subscribe the buttons again, and one tap would then raise its event twice.
  if (_initialised) return;
  _initialised = true;
  // The event goes out before the countdown stops, so a countdown restarted inside a handler is
  // stopped too.
  if (_watchAdButton != nullptr) _watchAdButton->Click.Add([this] { WatchAd.Invoke(*this); StopCountdown(); }, this);
  if (_payCoinsButton != nullptr) {
    _payCoinsButton->Click.Add([this] { PayCoinsAd.Invoke(*this); StopCountdown(); }, this);
  }
  if (_declineButton != nullptr) _declineButton->Click.Add([this] { DeclineAd.Invoke(*this); StopCountdown(); }, this);
}

void ContinueGamePanel::SetDisplayedOpetions(bool showAd, bool showCoins) {
  if (_watchAdButton != nullptr) _watchAdButton->Object()->SetActive(showAd);
  if (_payCoinsButton != nullptr) _payCoinsButton->Object()->SetActive(showCoins);
  if (_priceLabel != nullptr) _priceLabel->SetText(fmt::format("{0}", RemoteConfig::GetContinueGameCoinCost()));
}

void ContinueGamePanel::BeginCountdown() {
  // A chain still running would keep decrementing the same _currentTime, and its handle would be
  // lost.
  StopCountdown();
  _currentTime = START_TIME;
  ShowTime();
  CountdownStep();
}

void ContinueGamePanel::StopCountdown() { _countdownSequence.Kill(); }

void ContinueGamePanel::CountdownStep() {
  if (_timeLabel == nullptr) {
    // Nothing to animate: count on plain timed calls.
    _countdownSequence = engine::DelayedCall(TICK_TIME, [this] {
      --_currentTime;
      if (_currentTime > 0) CountdownStep(); else DeclineAd.Invoke(*this);
    }, this);
    return;
  }
  engine::SceneObject& label = *_timeLabel->Object();
  // Each step ends at scale 1, so the label must jump back to 2 before it can shrink again.
  ui::SetScale(&label, TICK_SCALE);
  _countdownSequence = engine::Tweens::Scale(label, 1.0f, TICK_TIME)
                           .SetEase(engine::Ease::InQuad)
                           .OnComplete([this] {
                             // The number is redrawn before the test, so 0 is on screen when the
                             // decline goes out, ten steps after BeginCountdown.
                             --_currentTime;
                             ShowTime();
                             if (_currentTime > 0) {
                               CountdownStep();
                             } else {
                               DeclineAd.Invoke(*this);
                             }
                           });
}

void ContinueGamePanel::ShowTime() {
  if (_timeLabel != nullptr) _timeLabel->SetText(std::to_string(_currentTime));
}

void ContinueGamePanel::OnDestroy() {
  // The pending step's callback captures this, so it is killed before the base teardown.
  StopCountdown();
  Panel::OnDestroy();
}

}  // namespace game
