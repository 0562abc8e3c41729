/*
 * Offers a choice of video, coins or refusal while a number counts down, and treats running out of
 * time as a refusal. Create builds the widgets, Init ties their clicks to the panel's events, and
 * BeginCountdown starts a chain in which CountdownStep schedules itself once per tick. The buttons
 * and the last tick report through events, and what follows from the choice is left to the
 * listeners. The running step is held in _countdownSequence, which is what StopCountdown kills.
 */
#include "ui/game/ContinueGamePanel.h"

#include <string>

#include "fmt/format.h"
#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "services/RemoteConfig.h"
#include "ui/widgets/UiBuild.h"

namespace game {

ContinueGamePanel* ContinueGamePanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::MakePanelRoot("ContinueGamePanel", parent);
  auto* panel = root->AddComponent<ContinueGamePanel>();
  ui::MakeBackdrop("dimmer", root, ui::colors::Dim);
  engine::SceneObject* card = ui::MakeCard("card", root, {0.0f, 0.0f}, {900.0f, 1100.0f});
  ui::MakeLabel("labelTitle", card, {0.5f, 0.5f}, {0.0f, 420.0f}, {800.0f, 120.0f}, "CONTINUE?", 80.0f);
  panel->_timeLabel =
      ui::MakeLabel("timeLabel", card, {0.5f, 0.5f}, {0.0f, 180.0f}, {300.0f, 240.0f}, "10", 180.0f, ui::colors::Coral);
  panel->_watchAdButton = ui::MakeButton("watchAdButton", card, {0.5f, 0.5f}, {0.0f, -110.0f}, {620.0f, 150.0f},
                                         "Watch video", ui::colors::Grass, "button", 60.0f);
  panel->_payCoinsButton = ui::MakeButton("payCoinsButton", card, {0.5f, 0.5f}, {0.0f, -290.0f}, {620.0f, 150.0f}, "",
                                          ui::colors::Sun, "button", 60.0f);
  // The coin and the price read as one: the price starts just right of the coin, and the pair
  // sits about the button's middle for a price of three digits. A white disc sets the gold coin
  // off the gold button.
  engine::Image* coinBack = ui::MakeImage("coinBack", panel->_payCoinsButton->Object(), {0.5f, 0.5f}, {-60.0f, 0.0f},
                                          {106.0f, 106.0f}, "circle", ui::colors::Paper);
  ui::MakeImage("coinIcon", coinBack->Object(), {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f}, "coin", ui::colors::Sun);
  panel->_priceLabel = ui::MakeLabel("label", panel->_payCoinsButton->Object(), {0.5f, 0.5f}, {150.0f, 0.0f},
                                     {260.0f, 120.0f}, "", 60.0f, ui::ReadableOn(ui::colors::Sun));
  panel->_priceLabel->SetAlignment(engine::TextAlignment::MiddleLeft);
  panel->_declineButton = ui::MakeButton("declineButton", card, {0.5f, 0.5f}, {0.0f, -450.0f},
                                         {420.0f, ui::THUMB_BUTTON}, "No, thanks", ui::colors::Slate, "button", 44.0f);
  return panel;
}

void ContinueGamePanel::Init() {
  // A second call would add the click handlers again, and one press would then raise its event
  // twice.
  if (_initialised) return;
  _initialised = true;
  if (_watchAdButton != nullptr)
    _watchAdButton->Click.Add(
        [this] {
          // The listeners run first and the stop comes after them, so a countdown begun inside a
          // listener would be killed on return. The other two buttons keep the same order.
          WatchAd.Invoke(*this);
          StopCountdown();
        },
        this);
  if (_payCoinsButton != nullptr) {
    _payCoinsButton->Click.Add(
        [this] {
          PayCoinsAd.Invoke(*this);
          StopCountdown();
        },
        this);
  }
  if (_declineButton != nullptr)
    _declineButton->Click.Add(
        [this] {
          DeclineAd.Invoke(*this);
          StopCountdown();
        },
        this);
}

void ContinueGamePanel::SetDisplayedOpetions(bool showAd, bool showCoins) {
  if (_watchAdButton != nullptr) _watchAdButton->Object()->SetActive(showAd);
  if (_payCoinsButton != nullptr) _payCoinsButton->Object()->SetActive(showCoins);
  // The price is read on each call, so the label follows the configured value at the time the
  // options are set, not when the panel was built.
  if (_priceLabel != nullptr) _priceLabel->SetText(fmt::format("{0}", RemoteConfig::GetContinueGameCoinCost()));
}

void ContinueGamePanel::BeginCountdown() {
  // The old chain has to go first: with two alive, both would lower _currentTime and the count
  // would run at double speed.
  StopCountdown();
  _currentTime = START_TIME;
  ShowTime();
  CountdownStep();
}

void ContinueGamePanel::StopCountdown() { _countdownSequence.Kill(); }

// One call covers one tick; its completion lowers the count and calls the method again while the
// count is above zero. From 3 the label reads 3, 2, 1, 0, and DeclineAd fires right after 0 is
// written, three ticks after the start.
void ContinueGamePanel::CountdownStep() {
  if (_timeLabel == nullptr) {
    // Nothing to animate: count on plain timed calls.
    _countdownSequence = engine::DelayedCall(
        TICK_TIME,
        [this] {
          --_currentTime;
          if (_currentTime > 0)
            CountdownStep();
          else
            DeclineAd.Invoke(*this);
        },
        this);
    return;
  }
  engine::SceneObject& label = *_timeLabel->Object();
  ui::SetScale(&label, TICK_SCALE);
  _countdownSequence = engine::Tweens::Scale(label, 1.0f, TICK_TIME).SetEase(engine::Ease::InQuad).OnComplete([this] {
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
  // The pending step captures this panel, so it is killed before the base class tears down.
  StopCountdown();
  Panel::OnDestroy();
}

}  // namespace game
