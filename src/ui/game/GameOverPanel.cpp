/*
 * Presents the end of a game: after a new best score a celebration comes first, then the result
 * with its numbers counting up and an offer to multiply the earned coins in return for an ad.
 * PopulateView resets the view and picks the path; both paths end in ShowResult, reached after the
 * celebration either by a chain of timers or by EndCelebration when the player presses the screen.
 * _shown keeps the data for that early exit, and _celebrating tells whether it is open. Update
 * drives the fireworks and waits for a moment when the offer can be made.
 */
#include "ui/game/GameOverPanel.h"

#include <cmath>
#include <memory>

#include "fmt/format.h"
#include "persistence/Coins.h"
#include "platform/core/Current.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/SoundController.h"
#include "services/AdManager.h"
#include "services/EventLogger.h"
#include "ui/menu/LevelSelectPanel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

// Rounds to the nearest whole number, halves away from zero: 0.5 of 7 is 3.5 and shows as 4. The
// product is taken in double because a float holds every whole number exactly only up to
// 16,777,216; at fraction 1 the result is the total itself.
int WholeShare(float fraction, int total) {
  return static_cast<int>(std::lround(static_cast<double>(fraction) * total));
}

}  // namespace

GameOverPanel* GameOverPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* root = ui::MakePanelRoot("GameOverPanel", parent);
  auto* panel = root->AddComponent<GameOverPanel>();
  ui::MakeBackdrop("background", root, ui::colors::Ink);

  engine::SceneObject* result = ui::MakeGroup("finalScoreGroup", root, {0.0f, 0.0f}, {1080.0f, 1920.0f});
  panel->_finalScoreGroup = result->GetGroupOpacity();
  ui::MakeLabel("labelTitle", result, {0.5f, 0.5f}, {0.0f, 760.0f}, {900.0f, 140.0f}, "GAME OVER", 100.0f,
                ui::colors::Paper);
  panel->_labelCurrentScore = ui::MakeLabel("labelCurrentScore", result, {0.5f, 0.5f}, {0.0f, 560.0f}, {900.0f, 200.0f},
                                            "0", 160.0f, ui::colors::Paper);
  panel->_labelBestScore = ui::MakeLabel("labelBestScore", result, {0.5f, 0.5f}, {0.0f, 420.0f}, {900.0f, 90.0f}, "",
                                         56.0f, ui::colors::Sun);
  ui::MakeImage("coinIcon", result, {0.5f, 0.5f}, {-120.0f, 280.0f}, {100.0f, 100.0f}, "coin", ui::colors::Sun);
  panel->_labelEarnedCoins = ui::MakeLabel("labelEarnedCoins", result, {0.5f, 0.5f}, {60.0f, 280.0f}, {300.0f, 110.0f},
                                           "0", 80.0f, ui::colors::Paper);
  panel->_buttonMultiplyReward = ui::MakeButton("buttonMultiplyReward", result, {0.5f, 0.5f}, {0.0f, 130.0f},
                                                {560.0f, 130.0f}, "Multiply coins", ui::colors::Grape, "button", 52.0f);

  panel->_levelSelectPanel = LevelSelectPanel::Create(result);
  panel->_levelSelectPanel->Object()->SetLocalPosition({0.0f, -120.0f, 0.0f});

  panel->_buttonPlay = ui::MakeButton("buttonPlay", result, {0.5f, 0.5f}, {0.0f, -420.0f}, {620.0f, 180.0f}, "Play",
                                      ui::colors::Grass, "button", 72.0f);
  panel->_gameCostPanel =
      ui::MakeObject("gameCostPanel", panel->_buttonPlay->Object(), {1.0f, 1.0f}, {-40.0f, 0.0f}, {200.0f, 80.0f});
  panel->_gameCostValue = ui::MakeLabel("gameCostValue", panel->_gameCostPanel, {0.5f, 0.5f}, {0.0f, 0.0f},
                                        {200.0f, 80.0f}, "", 48.0f, ui::colors::Coral);
  panel->_gameCostPanel->SetActive(false);
  panel->_buttonHome = ui::MakeButton("buttonHome", result, {0.5f, 0.5f}, {0.0f, -640.0f}, {420.0f, 140.0f}, "Home",
                                      ui::colors::Sky, "button", 56.0f);

  engine::SceneObject* best = ui::MakeGroup("newBestScoreGroups", root, {0.0f, 0.0f}, {1080.0f, 1920.0f});
  panel->_newBestScoreGroups = best->GetGroupOpacity();
  ui::MakeLabel("labelNewBest", best, {0.5f, 0.5f}, {0.0f, 500.0f}, {900.0f, 160.0f}, "NEW BEST SCORE!", 96.0f,
                ui::colors::Sun);
  panel->_leftTrophy =
      ui::MakeImage("leftTrophy", best, {0.5f, 0.5f}, {-300.0f, 0.0f}, {240.0f, 240.0f}, "trophy", ui::colors::Sun)
          ->Object();
  panel->_centerTrophy =
      ui::MakeImage("centerTrophy", best, {0.5f, 0.5f}, {0.0f, 80.0f}, {340.0f, 340.0f}, "trophy", ui::colors::Sun)
          ->Object();
  panel->_rightTrophy =
      ui::MakeImage("rightTrophy", best, {0.5f, 0.5f}, {300.0f, 0.0f}, {240.0f, 240.0f}, "trophy", ui::colors::Sun)
          ->Object();
  panel->_psFireworks = ui::MakeEmitter("psFireworks", best, {0.5f, 0.5f}, {0.0f, 300.0f}, ui::colors::Sun);
  return panel;
}

void GameOverPanel::Init() {
  if (_initialised) return;
  _initialised = true;
  if (_levelSelectPanel != nullptr) {
    _levelSelectPanel->ButtonClick.Add([this](engine::Button& button) { LevelButtonClick(button); }, this);
    _levelSelectPanel->Init();
  }
  if (_buttonHome != nullptr) _buttonHome->Click.Add([this] { HomeButtonPress.Invoke(*this); }, this);
  if (_buttonPlay != nullptr) _buttonPlay->Click.Add([this] { PlayButtonPress.Invoke(*this); }, this);
}

void GameOverPanel::LevelButtonClick(engine::Button& button) {
  const std::string& name = button.Object()->Name();
  // The mode id is the button's name without its first seven characters, so the names of the level
  // buttons matter here: a ten-character name yields its last three. A name of seven characters or
  // fewer yields an empty id, and ModeSelect is raised with it all the same.
  const std::string modeId = name.size() > 7 ? name.substr(7) : std::string();
  ModeSelect.Invoke(modeId);
}

void GameOverPanel::SetGameCost(int value) {
  if (_gameCostPanel != nullptr) _gameCostPanel->SetActive(value > 0);
  if (_gameCostValue != nullptr) _gameCostValue->SetText(fmt::format("-{0}", value));
}

void GameOverPanel::PopulateView(const GameOverData& data) {
  // 1. "easy" is the level of the next game unless the player picks another.
  if (_levelSelectPanel != nullptr) _levelSelectPanel->ForceSelectButton(EASY_LEVEL_INDEX);
  // 2.
  if (_buttonMultiplyReward != nullptr) _buttonMultiplyReward->Object()->SetActive(true);
  EventLogger::Log(EventLogger::Events::GAME_OVER_MENU_OPEN);
  if (auto* sound = engine::Current<SoundController>::TryGet()) sound->Vibrate(SoundController::GAME_OVER_VIBRATION_MS);
  // 3.
  if (_labelBestScore != nullptr) _labelBestScore->SetText(fmt::format("BEST\t {0}", data.bestScore));
  // 4.
  SetFireworks(false);
  if (_finalScoreGroup != nullptr) {
    _finalScoreGroup->SetAlpha(0.0f);
    _finalScoreGroup->SetInteractable(false);
  }
  if (_newBestScoreGroups != nullptr) _newBestScoreGroups->SetAlpha(0.0f);
  // Fraction 0 writes zeros, so the numbers of an earlier game are gone before the count-up
  // starts.
  ShowCounts(data, 0.0f);
  // Kept for EndCelebration, which is called from a press and gets no data of its own.
  _shown = data;
  _celebrating = false;

  if (!data.gainedNewHighScore || _newBestScoreGroups == nullptr) {
    ShowResult(data);
    return;
  }
  // 5. The celebration first. Meanwhile the invisible result block lets presses through to the
  // panel, which ends the celebration on the first one.
  _celebrating = true;
  if (_finalScoreGroup != nullptr) _finalScoreGroup->SetBlocksRaycasts(false);
  for (engine::SceneObject* trophy : {_leftTrophy, _rightTrophy, _centerTrophy}) ui::SetScale(trophy, 0.0f);
  // FIREWORKS_DELAY counts from the end of this fade-in, alongside the trophies, which start 0,
  // 0.5 and 1 second later for left, right and centre. NEW_BEST_HOLD then runs before the result
  // is shown. The callbacks carry their own copy of the data, because the caller's reference may
  // be gone by then, and the timers are owned by this panel so that they can be killed together.
  engine::Tweens::Fade(*_newBestScoreGroups, 1.0f, NEW_BEST_FADE_IN).OnComplete([this, data] {
    const std::array<std::pair<engine::SceneObject*, float>, 3> trophies = {
        std::pair{_leftTrophy, 0.0f}, std::pair{_rightTrophy, 0.5f}, std::pair{_centerTrophy, 1.0f}};
    for (const auto& [trophy, delay] : trophies) {
      if (trophy == nullptr) continue;
      engine::Tweens::Scale(*trophy, 1.0f, TROPHY_GROW_TIME)
          .SetDelay(delay)
          .SetEase(engine::Ease::OutBounce)
          .OnStart([this] { SoundController::Instance().PlaySFX(_trophySfx); });
    }
    engine::DelayedCall(
        FIREWORKS_DELAY,
        [this, data] {
          SetFireworks(true);
          engine::DelayedCall(
              NEW_BEST_HOLD,
              [this, data] {
                // Cleared before the result is shown, so a press from here on no longer counts as
                // skipping the celebration.
                _celebrating = false;
                if (_newBestScoreGroups != nullptr) engine::Tweens::Fade(*_newBestScoreGroups, 0.0f, NEW_BEST_FADE_OUT);
                ShowResult(data);
              },
              this);
        },
        this);
  });
}

void GameOverPanel::OnPointerDown(const engine::PointerEventData& /*data*/) {
  if (_celebrating) EndCelebration();
}

void GameOverPanel::EndCelebration() {
  _celebrating = false;
  // Its fades, trophies (and their sounds) and the timers that would show the result later.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    // The kill has to come before the alphas below are set and before ShowResult: live fades would
    // overwrite the alphas, and the count-up that ShowResult starts on this panel would be killed
    // as well.
    tweens->Kill(this);
    for (engine::SceneObject* object : {_newBestScoreGroups != nullptr ? _newBestScoreGroups->Object() : nullptr,
                                        _leftTrophy, _rightTrophy, _centerTrophy}) {
      if (object != nullptr) tweens->Kill(object);
    }
  }
  SetFireworks(false);
  if (_newBestScoreGroups != nullptr) _newBestScoreGroups->SetAlpha(0.0f);
  // With the alpha already full, the fade in ShowResult has nothing left to do and the result is
  // there at once.
  if (_finalScoreGroup != nullptr) _finalScoreGroup->SetAlpha(1.0f);
  ShowResult(_shown);
}

void GameOverPanel::ShowResult(const GameOverData& data) {
  if (_finalScoreGroup != nullptr) {
    engine::Tweens::Fade(*_finalScoreGroup, 1.0f, RESULT_FADE_IN);
    _finalScoreGroup->SetInteractable(true);
    _finalScoreGroup->SetBlocksRaycasts(true);
  }
  // The tween starts from the value held here, which stands at 1 after an earlier result and would
  // leave nothing to count. Halfway through, a score of 300 and 20 coins read 150 and 10.
  _countProgress = 0.0f;
  engine::TweenTo<float>(
      this, [this] { return _countProgress; }, [this](float p) { _countProgress = p; }, 1.0f, COUNT_UP_TIME)
      .SetEase(engine::Ease::Linear)
      .OnUpdate([this, data] { ShowCounts(data, _countProgress); });

  if (_buttonMultiplyReward == nullptr) return;
  _buttonMultiplyReward->Object()->SetActive(false);
  // The handler of an earlier result holds that game's earnings and would pay them again on the
  // same press, so it goes before the new one is added.
  _buttonMultiplyReward->Click.RemoveAll(this);
  const int earned = data.earnedCoins;
  _buttonMultiplyReward->Click.Add(
      [this, earned] {
        AdManager::Instance().ShowAd(AdManager::PLACEMENTS::DOUBLE_REWARD_COINS, [this, earned](AdShowResult result) {
          // Only a finished ad pays: with a multiplier of 2 and 30 earned, 60 coins are added. The
          // cast makes the multiplication run in 64 bits, so large earnings do not overflow an
          // int. The button goes away whatever the outcome, as the offer is not raised again for
          // this result.
          if (result == AdShowResult::Finished) Coins::Add(static_cast<std::int64_t>(COINS_MULTIPLIER_BONUS) * earned);
          if (_buttonMultiplyReward != nullptr) _buttonMultiplyReward->Object()->SetActive(false);
        });
      },
      this);
  // With nothing earned there is nothing to multiply, and the button stays hidden.
  _multiplyOfferPending = data.earnedCoins > 0;
  TryOfferMultiply();
}

void GameOverPanel::TryOfferMultiply() {
  if (!_multiplyOfferPending || _buttonMultiplyReward == nullptr) return;
  AdManager& ads = AdManager::Instance();
  // The game-over interstitial may still be on screen; the offer waits for it to close.
  if (ads.GetIsDisplayingFullScreenAd()) return;
  // The offer is decided once: if no ad is ready at this moment, the button stays hidden for this
  // result even if one loads later.
  _multiplyOfferPending = false;
  _buttonMultiplyReward->Object()->SetActive(ads.GetCanShowAndIsLoaded(AdManager::PLACEMENTS::DOUBLE_REWARD_COINS));
}

void GameOverPanel::ShowCounts(const GameOverData& data, float fraction) {
  if (_labelCurrentScore != nullptr)
    _labelCurrentScore->SetText(std::to_string(WholeShare(fraction, data.currentScore)));
  if (_labelEarnedCoins != nullptr) _labelEarnedCoins->SetText(std::to_string(WholeShare(fraction, data.earnedCoins)));
}

void GameOverPanel::SetFireworks(bool on) {
  _fireworksOn = on;
  // A timer at zero makes the first burst come on the next Update instead of after a full
  // interval.
  _fireworksTimer = 0.0f;
}

void GameOverPanel::Update(float dt) {
  TryOfferMultiply();
  if (!_fireworksOn || _psFireworks == nullptr) return;
  _fireworksTimer -= dt;
  if (_fireworksTimer <= 0.0f) {
    // The timer is set anew rather than added to, so a long frame gives one burst and not several
    // to catch up.
    _fireworksTimer = FIREWORKS_INTERVAL;
    _psFireworks->Emit(FIREWORKS_PARTICLES);
  }
}

void GameOverPanel::OnDestroy() {
  // The inner panel can be destroyed ahead of this one, and then its event must not be touched.
  if (_levelSelectPanel != nullptr && !_levelSelectPanel->IsDestroyed()) _levelSelectPanel->ButtonClick.RemoveAll(this);
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) tweens->Kill(this);
  Panel::OnDestroy();
}

}  // namespace game
