/*
 * Shows the coin balance as an icon and a number, follows changes of the balance, and can play a
 * count-up with sound and particles. Init subscribes to the balance's update event and OnDestroy
 * ends that subscription. The event handler and the count-up tween both write the label, so the
 * handler stands back while the tween is active. A count-up changes only what is shown, not the
 * balance itself.
 */
#include "ui/widgets/CoinsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "ui/widgets/UiBuild.h"

namespace game {

CoinsPanel* CoinsPanel::Create(engine::SceneObject* parent, engine::Vec2 position, std::string name) {
  engine::SceneObject* root = ui::MakeObject(std::move(name), parent, {0.5f, 0.5f}, position, SIZE);
  auto* panel = root->AddComponent<CoinsPanel>();
  ui::MakeImage("background", root, {0.5f, 0.5f}, {0.0f, 0.0f}, SIZE, "pill", ui::colors::Dim);
  panel->_coinIcon =
      ui::MakeImage("coinIcon", root, {0.5f, 0.5f}, {-105.0f, 0.0f}, {90.0f, 90.0f}, "coin", ui::colors::Sun)->Object();
  panel->_valueLabel =
      ui::MakeLabel("valueLabel", root, {0.5f, 0.5f}, {40.0f, 0.0f}, {200.0f, 90.0f}, "0", 56.0f, ui::colors::Paper);
  panel->_psIcon = ui::MakeEmitter("psIcon", root, {0.5f, 0.5f}, {-105.0f, 0.0f}, ui::colors::Sun);
  panel->_psLabel = ui::MakeEmitter("psLabel", root, {0.5f, 0.5f}, {40.0f, 0.0f}, ui::colors::Sun);
  return panel;
}

void CoinsPanel::Init() {
  // The stored pointer doubles as the "already subscribed" mark, so a repeated Init only refreshes
  // the number.
  if (_followedCoins == nullptr) {
    _followedCoins = &Coins::Instance();
    _balanceSubscription = Coins::ValueUpdate().Add(
        [this](int value) {
          // A count-up in progress ends on the balance by itself.
          if (!counterTween.IsActive()) SetValue(value);
        },
        this);
  }
  SetValue(Coins::Value());
}

engine::Vec3 CoinsPanel::CoinIconPosition() const {
  return _coinIcon != nullptr ? _coinIcon->Position() : Object()->Position();
}

void CoinsPanel::SetValue(int value) {
  _shown = value;
  if (_valueLabel != nullptr) _valueLabel->SetText(std::to_string(value));
}

void CoinsPanel::SetInteractable(bool interactable) {
  auto* group = GetComponent<engine::GroupOpacity>();
  // Create adds no GroupOpacity, so it is added the first time it is needed and found again on
  // later calls.
  if (group == nullptr) group = Object()->AddComponent<engine::GroupOpacity>();
  group->SetInteractable(interactable);
}

void CoinsPanel::PlayCoinEffect() {
  SoundController::Instance().PlaySFX("coin_value_change");
  if (_psIcon != nullptr) _psIcon->Emit(ICON_PARTICLES);
}

void CoinsPanel::EmitFromTextValue() {
  SoundController::Instance().PlaySFX("merge_stars");
  if (_psLabel != nullptr) _psLabel->Emit(LABEL_PARTICLES);
}

int CoinsPanel::CountedValue(int startingCoins, int coinsToAdd, double progress) {
  const double share = std::clamp(progress, 0.0, 1.0);
  const auto counted = static_cast<std::int64_t>(std::floor(share * static_cast<double>(coinsToAdd)));
  return static_cast<int>(std::clamp<std::int64_t>(startingCoins + counted, 0, Coins::MAX_VALUE));
}

void CoinsPanel::PlayCoinAnimation(int startingCoins, int coinsToAdd) {
  // An earlier count-up has to stop first, or two tweens would write _progress and the label in
  // turn.
  counterTween.Kill();
  _progress = 0.0f;
  int lastShown = startingCoins;
  SetValue(startingCoins);
  counterTween =
      engine::TweenTo<float>(
          this, [this] { return _progress; }, [this](float p) { _progress = p; }, 1.0f, COUNT_UP_TIME)
          .SetEase(engine::Ease::Linear)
          .OnUpdate([this, startingCoins, coinsToAdd, lastShown]() mutable {
            const int value = CountedValue(startingCoins, coinsToAdd, _progress);
            // The effect plays once per visible step, not once per frame: adding 3 coins gives at
            // most three bursts, fewer if one frame skips a value. An amount of zero or less, from
            // a start within range, plays none, and OnComplete alone writes the end value.
            if (value > lastShown) {
              lastShown = value;
              SetValue(value);
              PlayCoinEffect();
            }
          })
          .OnComplete([this, startingCoins, coinsToAdd] { SetValue(CountedValue(startingCoins, coinsToAdd, 1.0)); });
}

void CoinsPanel::PlayCoinAnimationOnFirstInstance(int startingCoins, int coinsToAdd) {
  auto* scene = engine::Current<engine::Scene>::TryGet();
  // With no current scene, or no CoinsPanel in it, the call does nothing.
  if (scene == nullptr) return;
  if (CoinsPanel* first = scene->FindFirst<CoinsPanel>()) first->PlayCoinAnimation(startingCoins, coinsToAdd);
}

void CoinsPanel::OnDestroy() {
  // The tween's callbacks capture this panel, so it must not outlive the panel.
  counterTween.Kill();
  // The balance's event is reached through the current balance only; a test that swapped it
  // has already dropped the old one with its handlers.
  if (_followedCoins != nullptr && engine::Current<Coins>::TryGet() == _followedCoins) {
    Coins::ValueUpdate().Remove(_balanceSubscription);
  }
  _followedCoins = nullptr;
}

}  // namespace game
