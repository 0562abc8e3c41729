#pragma once
// What happens when the board cannot take the next row: the continue offer (once per game for a
// video, any number of times for coins, each blowing up the bottom rows and resuming the same
// turn), or the end of the game with the game-over screen, play again and home.
//
// The mode owns one, fills in `GameOverController::Host` with its board, panels and its own steps
// (the end point of a game, starting a new one, the main menu), calls Activate() when it
// activates, OnGameOverConditionMet() from the board's GameOverConditionMet, and Deactivate()
// when it deactivates.
#include <functional>
#include <memory>

namespace game {

class ContinueGamePanel;
class FreeCoinsPanel;
class GameOverPanel;
class Table;
class TurnController;

class GameOverController final {
 public:
  // Everything the flow borrows from the mode. Pointers may be null (a piece not in the scene);
  // an unset step is skipped, except where noted.
  struct Host {
    Table* table = nullptr;
    TurnController* turnController = nullptr;
    ContinueGamePanel* continueGamePanel = nullptr;
    GameOverPanel* gameOverPanel = nullptr;
    FreeCoinsPanel* freeCoinsPanel = nullptr;
    // The mode's flags (null: the controller keeps its own).
    bool* isUpdatingGameplay = nullptr;
    bool* canWatchAdToContinue = nullptr;
    // The application's waiting-for-input flag.
    std::function<void(bool)> waitForInput;
    // The bomb on a row without target selection: Bomb.Activate(pivotY, rowsDelta, onComplete).
    // Unset: an error line, and the continue goes on without clearing rows.
    std::function<void(int pivotY, int rowsDelta, std::function<void()> onComplete)> activateBomb;
    // The mode's end of a game (gameplay stops, best-score date, save invalidated, bonus time off),
    // then its completion. Unset: the completion runs at once.
    std::function<void(std::function<void()> onComplete)> gameEndPoint;
    // A check, made now, that the game running now is still the one running (see the mode).
    std::function<std::function<bool()>()> thisGame;
    // The main menu's continue choice hidden ("easy" selected there).
    std::function<void()> hideMainMenuContinue;
    // The saved game marked invalid.
    // Marks the saved game ended, on disk; false when it could not (see GameSaveManager).
    std::function<bool()> invalidateSave;
    // The difficulty fed a score of 0.
    std::function<void()> resetDifficultyScore;
    // The board cleared with its animation, then the completion. Unset: the completion at once.
    std::function<void(std::function<void()> onCleared)> clearTableAnimated;
    // A new game with the current start settings (the level chosen on the game-over screen).
    std::function<void()> startNewGame;
    // At the home transition's midpoint, after the game-over panel and the board are put away and
    // the board's clearing has started: the main menu shown (the gameplay screen and the board
    // deactivated).
    std::function<void()> showMainMenu;
  };

  static constexpr int VIDEO_CONTINUE_ROWS_DELTA = 1;  // rows 0..2
  static constexpr int COINS_CONTINUE_ROWS_DELTA = 2;  // rows 0..4

  GameOverController() = default;
  explicit GameOverController(Host host) : _host(std::move(host)) {}
  ~GameOverController();
  GameOverController(const GameOverController&) = delete;
  GameOverController& operator=(const GameOverController&) = delete;

  Host& GetHost() { return _host; }
  void SetHost(Host host) { _host = std::move(host); }

  // Subscribes to the continue offer's and the game-over screen's buttons.
  void Activate();
  void Deactivate();

  // The board raised GameOverConditionMet.
  void OnGameOverConditionMet();

  // The steps of the flow, public for the host's tools and for tests.
  void OnWatchAd();
  void OnPayCoins();
  void OnDecline();
  void SetTableToGameOverState();
  // Shows the game-over panel; `pay`: the game's coins are paid out now.
  void GameOverForTable(bool pay);
  void OnPlayButtonPress();
  void OnHomeButtonPress();

  // Whether a continue for a video is possible now (the flag and a loaded video).
  bool CanContinueWithVideo() const;
  // The continue price now ("continue_game_coin_cost").
  static int ContinueCost();

  bool IsOfferOpen() const { return _offerOpen; }
  bool OwnUpdatingGameplay() const { return _ownUpdatingGameplay; }
  bool OwnCanWatchAdToContinue() const { return _ownCanWatchAdToContinue; }
  void SetOwnCanWatchAdToContinue(bool value) { _ownCanWatchAdToContinue = value; }

 private:
  bool& UpdatingGameplay() { return _host.isUpdatingGameplay ? *_host.isUpdatingGameplay : _ownUpdatingGameplay; }
  bool& CanWatchAdToContinue() const {
    return _host.canWatchAdToContinue ? *_host.canWatchAdToContinue : _ownCanWatchAdToContinue;
  }
  void ResumeAfterExplosion(bool waitForTouch);
  void Explode(int rowsDelta, std::function<void()> onDone);

  // Whether the continue offer is waiting for its answer (the first answer wins: a tap during
  // the offer's fade-out, or the countdown running out as a button is tapped, changes nothing).
  bool _offerOpen = false;
  Host _host;
  // Ad results and timed steps check it, so none arrives after the controller is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _ownUpdatingGameplay = false;
  mutable bool _ownCanWatchAdToContinue = true;
  bool _active = false;
};

}  // namespace game
