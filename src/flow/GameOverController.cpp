#include "flow/GameOverController.h"

#include "board/MergeSource.h"
#include "board/Table.h"
#include "board/TableData.h"
#include "flow/Transition.h"
#include "turns/TurnController.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "services/AdManager.h"
#include "services/EventLogger.h"
#include "services/RemoteConfig.h"
#include "ui/game/ContinueGamePanel.h"
#include "ui/rewards/FreeCoinsPanel.h"
#include "ui/game/GameOverPanel.h"

namespace game {

namespace {

// A null component is skipped, so callers can pass host pointers unchecked.
void SetActive(engine::Component* component, bool active) {
  if (component != nullptr) component->Object()->SetActive(active);
}

}  // namespace

GameOverController::~GameOverController() {
  *_alive = false;
  // The button handlers hold a plain `this`, so they must go before the members do. The host's
  // panels must therefore still exist here. The weak pointers held by pending callbacks expire
  // just after, when `_alive` is released with the other members.
  Deactivate();
}

int GameOverController::ContinueCost() { return RemoteConfig::GetContinueGameCoinCost(); }

bool GameOverController::CanContinueWithVideo() const {
  return CanWatchAdToContinue() && AdManager::Instance().GetCanShowAndIsLoaded(AdManager::PLACEMENTS::CONTINUE_TO_PLAY);
}

// A second call changes nothing; without the check each button would run its handler twice. `this`
// is passed as the owner key that Deactivate() removes by.
void GameOverController::Activate() {
  if (_active) return;
  _active = true;
  if (ContinueGamePanel* panel = _host.continueGamePanel) {
    panel->WatchAd.Add([this](ContinueGamePanel&) { OnWatchAd(); }, this);
    panel->PayCoinsAd.Add([this](ContinueGamePanel&) { OnPayCoins(); }, this);
    panel->DeclineAd.Add([this](ContinueGamePanel&) { OnDecline(); }, this);
  }
  if (GameOverPanel* panel = _host.gameOverPanel) {
    panel->PlayButtonPress.Add([this](GameOverPanel&) { OnPlayButtonPress(); }, this);
    panel->HomeButtonPress.Add([this](GameOverPanel&) { OnHomeButtonPress(); }, this);
  }
}

// Unsubscribes from the panels that are in `_host` now, so the host must not be swapped while
// active: the old panels would keep handlers that point here. Closing the offer also stops a
// countdown that has not begun yet.
void GameOverController::Deactivate() {
  if (!_active) return;
  _active = false;
  _offerOpen = false;
  if (ContinueGamePanel* panel = _host.continueGamePanel) {
    panel->WatchAd.RemoveAll(this);
    panel->PayCoinsAd.RemoveAll(this);
    panel->DeclineAd.RemoveAll(this);
  }
  if (GameOverPanel* panel = _host.gameOverPanel) {
    panel->PlayButtonPress.RemoveAll(this);
    panel->HomeButtonPress.RemoveAll(this);
  }
}

// ---------------------------------------------------------------------------------------------
// The offer

void GameOverController::OnGameOverConditionMet() {
  // Gameplay stays stopped through the whole offer. Only ResumeAfterExplosion() sets the flag
  // again.
  UpdatingGameplay() = false;
  const bool video = CanContinueWithVideo();
  const bool coins = Coins::Value() >= ContinueCost();
  ContinueGamePanel* panel = _host.continueGamePanel;
  // With no way to pay, or no panel to ask on, the game ends at once. For example, a balance of 50
  // against a price of 100 with no video loaded never shows the offer.
  if ((!video && !coins) || panel == nullptr) {
    SetTableToGameOverState();
    return;
  }
  _offerOpen = true;
  panel->Object()->SetActive(true);
  panel->SetDisplayedOpetions(video, Coins::Value() >= ContinueCost());
  std::weak_ptr<bool> alive = _alive;
  panel->Show([this, alive](Panel&) {
    // The panel can be answered while it is still appearing; the countdown must not start on an
    // offer that is already closed.
    if (alive.expired() || !_offerOpen) return;
    if (_host.continueGamePanel != nullptr) _host.continueGamePanel->BeginCountdown();
  });
}

void GameOverController::OnWatchAd() {
  if (!_offerOpen) return;
  // Closed before the ad starts, so a tap on another button while it plays cannot also take coins
  // or end the game.
  _offerOpen = false;
  std::weak_ptr<bool> alive = _alive;
  AdManager::Instance().ShowAd(AdManager::PLACEMENTS::CONTINUE_TO_PLAY, [this, alive](AdShowResult result) {
    if (alive.expired()) return;
    ContinueGamePanel* panel = _host.continueGamePanel;
    if (result != AdShowResult::Finished) {
      // Not watched to the end: the game ends as on a decline.
      if (panel == nullptr) {
        SetTableToGameOverState();
        return;
      }
      panel->Hide([this, alive](Panel& hidden) {
        if (alive.expired()) return;
        hidden.Object()->SetActive(false);
        SetTableToGameOverState();
      });
      return;
    }
    // Input goes off before the panel fades out, so the board cannot be touched until
    // ResumeAfterExplosion() turns it on again.
    if (_host.table != nullptr) _host.table->inputEnabled = false;
    auto afterHide = [this, alive] {
      if (alive.expired()) return;
      // The video continue is spent only here, after a video watched to the end. A coin continue
      // leaves the flag alone.
      CanWatchAdToContinue() = false;
      SetActive(_host.continueGamePanel, false);
      Explode(VIDEO_CONTINUE_ROWS_DELTA, [this] { ResumeAfterExplosion(false); });
    };
    if (panel == nullptr) {
      afterHide();
    } else {
      panel->Hide([afterHide](Panel&) { afterHide(); });
    }
  });
}

void GameOverController::OnPayCoins() {
  if (!_offerOpen) return;
  _offerOpen = false;
  // The price is read again at the tap, because it may differ from the one the offer opened with.
  const int cost = ContinueCost();
  std::weak_ptr<bool> alive = _alive;
  ContinueGamePanel* panel = _host.continueGamePanel;
  if (Coins::Value() < cost) {
    // The price went up while the offer was open: nothing is taken and the game ends.
    engine::Log::WarningF("Continue refused: balance {0} is below the price {1}", Coins::Value(), cost);
    if (panel == nullptr) {
      SetTableToGameOverState();
      return;
    }
    panel->Hide([this, alive](Panel& hidden) {
      if (alive.expired()) return;
      hidden.Object()->SetActive(false);
      SetTableToGameOverState();
    });
    return;
  }
  // The order of the two files: the price leaves the profile now; the cleared board reaches
  // the saved game when the rows above the blast have settled. A kill in between brings back
  // the full board, whose offer asks again: the price of that one continue is lost, never a
  // continue given for nothing (the other order, board first, would be).
  Coins::Add(-static_cast<std::int64_t>(cost));
  if (_host.table != nullptr) _host.table->inputEnabled = false;
  auto afterHide = [this, alive] {
    if (alive.expired()) return;
    SetActive(_host.continueGamePanel, false);
    // Unlike the video continue, this one passes true, so the host's waiting-for-input flag is set
    // before play goes on.
    Explode(COINS_CONTINUE_ROWS_DELTA, [this] { ResumeAfterExplosion(true); });
  };
  if (panel == nullptr) {
    afterHide();
  } else {
    panel->Hide([afterHide](Panel&) { afterHide(); });
  }
}

void GameOverController::OnDecline() {
  if (!_offerOpen) return;
  _offerOpen = false;
  ContinueGamePanel* panel = _host.continueGamePanel;
  if (panel == nullptr) {
    SetTableToGameOverState();
    return;
  }
  std::weak_ptr<bool> alive = _alive;
  panel->Hide([this, alive](Panel& hidden) {
    if (alive.expired()) return;
    hidden.Object()->SetActive(false);
    SetTableToGameOverState();
  });
}

void GameOverController::Explode(int rowsDelta, std::function<void()> onDone) {
  std::weak_ptr<bool> alive = _alive;
  // A game ended (from the pause screen) while the rows blow up is not resumed by their end.
  std::function<bool()> sameGame = _host.thisGame ? _host.thisGame() : nullptr;
  auto done = [alive, sameGame, onDone = std::move(onDone)] {
    if (alive.expired() || (sameGame && !sameGame())) return;
    if (onDone) onDone();
  };
  if (!_host.activateBomb) {
    engine::Log::Error("No bomb to clear the bottom rows of the board");
    done();
    return;
  }
  _host.activateBomb(0, rowsDelta, done);
}

void GameOverController::ResumeAfterExplosion(bool waitForTouch) {
  // Undoes the stop made in OnGameOverConditionMet().
  UpdatingGameplay() = true;
  if (waitForTouch && _host.waitForInput) _host.waitForInput(true);
  if (_host.turnController != nullptr) _host.turnController->ResetCurrentTurnTime();
  if (Table* table = _host.table) {
    // The queued end of turn is dropped while input is still off, so dropping it cannot push a
    // row while the rows above the blast are still falling; the resolve ends with the usual check.
    table->inputEnabled = false;
    table->QueueEndOfTurn(false);
    table->inputEnabled = true;
    table->DropdownAndMerge(MergeSource::Auto);
  }
}

// ---------------------------------------------------------------------------------------------
// The end of the game

void GameOverController::SetTableToGameOverState() {
  _offerOpen = false;
  std::weak_ptr<bool> alive = _alive;
  auto afterEnd = [this, alive] {
    if (alive.expired()) return;
    if (_host.hideMainMenuContinue) _host.hideMainMenuContinue();
    // The order of the two files: the saved game is marked ended (on disk, waited for) before
    // the profile is paid (games played, the payout). A kill before the mark leaves a valid
    // save, unpaid: continued, the game ends again and is paid once. A kill in the moment
    // between the mark and the payout's write loses this payout; no order of two files can
    // close that, but this one never leaves a paid game that can be continued and paid again.
    // When the save could neither be rewritten nor set aside, the game can still be
    // continued, so nothing is paid now: it is paid when it ends again.
    const bool ended = !_host.invalidateSave || _host.invalidateSave();
    if (ended) {
      Profile::SetGamesPlayed(engine::SaturatingAdd(Profile::GamesPlayed(), 1));
    } else {
      engine::Log::Error("The game's payout waits until its save can be marked as ended");
    }
    AdManager::Instance().TryShowAd(AdManager::PLACEMENTS::GAME_OVER);
    GameOverForTable(ended);
  };
  if (_host.gameEndPoint) {
    _host.gameEndPoint(afterEnd);
  } else {
    afterEnd();
  }
}

void GameOverController::GameOverForTable(bool pay) {
  if (_host.resetDifficultyScore) _host.resetDifficultyScore();
  GameOverPanel::GameOverData data;
  if (_host.table != nullptr && _host.table->currentTableData != nullptr) {
    const TableData& table = *_host.table->currentTableData;
    data.currentScore = table.score;
    data.timesGoalReached = table.times20reached;
    data.earnedCoins = table.earnedCoins;
    data.gainedNewHighScore = table.gainedNewHighScore;
  }
  // The coins picked up on the board were credited as they were grabbed; this is the game's
  // payout of the same amount on top.
  if (pay) Coins::Add(data.earnedCoins);
  data.bestScore = Profile::HighScore();
  EventLogger::Log(EventLogger::Events::GAME_LOOSE);
  // The game's figures go with the second event, so the event store sees what a game brought in.
  EventLogger::LogValue(EventLogger::Events::GAME_LOSE,
                        std::vector<KeyValue>{{"score", std::to_string(data.currentScore)},
                                              {"times_goal_reached", std::to_string(data.timesGoalReached)},
                                              {"earned_coins", std::to_string(data.earnedCoins)},
                                              {"best_score", std::to_string(data.bestScore)}});
  if (data.bestScore < data.currentScore) Profile::SetHighScore(data.currentScore);
  if (GameOverPanel* panel = _host.gameOverPanel) {
    panel->PopulateView(data);
    panel->Show();
  }
}

void GameOverController::OnPlayButtonPress() {
  std::weak_ptr<bool> alive = _alive;
  // Three steps in a row: the panel hides, the board is cleared, the new game starts. Each one
  // checks again that the controller still exists, since animations may run between them.
  auto startAgain = [this, alive] {
    if (alive.expired()) return;
    SetActive(_host.gameOverPanel, false);
    auto start = [this, alive] {
      if (!alive.expired() && _host.startNewGame) _host.startNewGame();
    };
    if (_host.clearTableAnimated) {
      _host.clearTableAnimated(start);
    } else {
      start();
    }
  };
  if (_host.gameOverPanel == nullptr) {
    startAgain();
    return;
  }
  _host.gameOverPanel->Hide([startAgain](Panel&) { startAgain(); });
}

void GameOverController::OnHomeButtonPress() {
  std::weak_ptr<bool> alive = _alive;
  Transition::Do(
      [this, alive] {
        if (alive.expired()) return;
        SetActive(_host.gameOverPanel, false);
        SetActive(_host.table, false);
        // Nothing waits for this clearing, hence the null completion: the menu is shown right
        // after it starts.
        if (_host.clearTableAnimated) _host.clearTableAnimated(nullptr);
        if (_host.showMainMenu) _host.showMainMenu();
      },
      [this, alive] {
        if (alive.expired()) return;
        if (_host.freeCoinsPanel != nullptr && FreeCoinsPanel::CanShow()) {
          // The timer is reset only when the panel is really shown, so a visit home without it
          // leaves the timer running.
          FreeCoinsPanel::ResetTimer();
          _host.freeCoinsPanel->Show();
        }
      });
}

}  // namespace game
