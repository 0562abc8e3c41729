// Seeded random play through the whole game: a bot drags chips, rows are pushed, the pause screen
// is opened and left every way it can be, games are lost, restarted and reloaded from the saved
// game. After every settled move the board's bookkeeping must hold, and the saved game must be
// valid exactly while a game runs.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "flow/GameOverController.h"
#include "spawning/BaseGameplayController.h"
#include "support/BoardInvariants.h"
#include "support/ControllerPools.h"

namespace game::gametest {

namespace {

constexpr unsigned SEED = 20261225;
constexpr int GAMES = 60;
constexpr int MOVES_PER_GAME = 40;

}  // namespace

class RandomPlaySoak : public GameFixture {
 protected:
  engine::LocalServicesOptions Services() {
    engine::LocalServicesOptions services = FastServices();
    services.ads.behaviour = engine::AdBehaviour::None;
    return services;
  }
  int Draw(int below) { return std::uniform_int_distribution<int>(0, below - 1)(_rng); }
  bool SaveValid() {
    std::optional<engine::Json> save = ReadJson("table_save.json");
    return save && save->value("isValid", false);
  }
  bool Running() { return Mode()->GameRunning(); }
  bool Shown(const char* name) { return FindActive(name) != nullptr; }

  // From the menu: the saved game when there is one (mostly), else a free level.
  bool StartFromMenu() {
    if (Mode()->gameStartSettings.loadLastSave && Draw(4) != 0) {
      _savedThisGame = true;
    } else {
      ChooseLevel(Draw(3) == 0 ? "infinity" : "easy");
      _savedThisGame = false;
    }
    ++_games;
    if (!_savedThisGame && SaveValid()) {
      // A new level over the saved game: the player is asked, and means it.
      PressPlay();
      if (!ConfirmDiscard()) return false;
      return RunUntil([this] { return Mode()->isUpdatingGameplay && !Transitioning(); }, 600);
    }
    return PlayAndWait();
  }
  void Reload() {
    Close();
    Launch(Services());
    ASSERT_TRUE(StartUp());
  }

  // A drag of a random chip: onto an equal one when there is one, else to a neighbouring cell.
  void BotMove() {
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 8; ++y)
        if (GetTable().Grid()(x, y, Table::CHIP_INDEX) != nullptr) cells.emplace_back(x, y);
    if (cells.empty()) return;
    const auto [x, y] = cells[static_cast<std::size_t>(Draw(static_cast<int>(cells.size())))];
    const int number = NumberAt(x, y);
    std::vector<std::pair<int, int>> equal;
    for (const auto& cell : cells)
      if (cell != std::make_pair(x, y) && number > 0 && NumberAt(cell.first, cell.second) == number)
        equal.push_back(cell);
    std::pair<int, int> target{std::clamp(x + Draw(3) - 1, 0, 5), std::clamp(y + Draw(3) - 1, 0, 7)};
    if (!equal.empty() && Draw(3) != 0) target = equal[static_cast<std::size_t>(Draw(static_cast<int>(equal.size())))];
    Drag({{static_cast<float>(x), static_cast<float>(y)},
          {static_cast<float>(x), static_cast<float>(target.second)},
          {static_cast<float>(target.first), static_cast<float>(target.second)}});
  }
  void PushRow() {
    Turns()->TimeoutTurn();
    RunSeconds(0.7f);
    _savedThisGame = true;
  }
  bool Pause(const char* button) {
    if (!Tap("buttonPause")) return false;
    RunSeconds(0.3f);
    if (!Tap(button)) return false;
    // Restart and Menu throw the game away: the question comes first, and the player means it.
    if (std::string(button) != "closeButton" && !ConfirmDiscard()) return false;
    RunSeconds(0.4f);
    return true;
  }

  // A lost game: the continue offer when there is one, then the game-over screen's two ways on.
  void HandleGameOver() {
    GameOverController& over = *Mode()->gameOverController;
    if (over.IsOfferOpen()) {
      RunSeconds(0.5f);
      Tap(Draw(2) == 0 ? "payCoinsButton" : "declineButton");
      RunSeconds(1.0f);
      if (over.IsOfferOpen()) over.OnDecline();
      RunSeconds(1.0f);
    }
    if (!RunUntil([this] { return Shown("GameOverPanel") || Running(); }, 600)) return;
    if (Running()) return;  // continued
    ++_gameOvers;
    EXPECT_FALSE(SaveValid()) << "a lost game left a valid save";
    RunSeconds(1.0f);
    if (Draw(2) == 0) {
      Tap("buttonPlay");
      RunUntil([this] { return Running() && !Transitioning(); }, 600);
      ++_games;
      _savedThisGame = false;
    } else {
      Tap("buttonHome");
      RunUntil([this] { return Shown("MainPanel") && !Transitioning(); }, 600);
    }
  }

  // After every settled move.
  void Check(const std::string& what) {
    if (Running()) {
      testing::ControllerPools pools(*Mode()->gameplayController);
      EXPECT_TRUE(testing::BoardInvariantsHold(GetTable(), &pools)) << what;
      if (_savedThisGame) {
        EXPECT_TRUE(SaveValid()) << what << ": a running game without a valid save";
      }
    } else if (!Mode()->gameOverController->IsOfferOpen()) {
      EXPECT_FALSE(SaveValid()) << what << ": an ended game left a valid save";
      EXPECT_FALSE(GetTable().RecursiveDropdownActive()) << what;
    }
  }

  std::mt19937 _rng{SEED};
  bool _savedThisGame = false;
  int _games = 0;
  int _gameOvers = 0;
};

TEST_F(RandomPlaySoak, SeededGamesKeepTheBoardWholeAndTheSaveValidExactlyWhileAGameRuns) {
  WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 0}");
  WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
  Launch(Services());
  ASSERT_TRUE(StartUp());
  int pauseEnds = 0, restarts = 0, reloads = 0;
  while (_games < GAMES) {
    if (!Running()) {
      ASSERT_TRUE(StartFromMenu()) << "game " << _games;
    }
    for (int move = 0; move < MOVES_PER_GAME && Running(); ++move) {
      const int roll = Draw(100);
      std::string what = "game " + std::to_string(_games) + " move " + std::to_string(move) + ": ";
      if (roll < 55) {
        what += "drag";
        BotMove();
      } else if (roll < 78) {
        what += "row";
        PushRow();
      } else if (roll < 84) {
        what += "rows until lost";
        for (int i = 0; i < 10 && Running() && !Mode()->gameOverController->IsOfferOpen(); ++i) {
          PushRow();
          Settle();
        }
      } else if (roll < 88) {
        what += "pause and back";
        Pause("closeButton");
      } else if (roll < 92) {
        what += "pause, menu";
        if (Pause("mainButton")) {
          ++pauseEnds;
          RunUntil([this] { return Shown("MainPanel") && !Transitioning(); }, 600);
        }
      } else if (roll < 95) {
        what += "pause, restart";
        if (Pause("restartButton")) {
          ++restarts;
          ++_games;
          RunUntil([this] { return Running() && !Transitioning(); }, 600);
          RunSeconds(1.2f);
          _savedThisGame = false;
        }
      } else {
        what += "reload";
        ++reloads;
        Reload();
        if (!Mode()->gameStartSettings.loadLastSave) break;
        ASSERT_TRUE(StartFromMenu());
      }
      ASSERT_TRUE(Settle()) << what;
      if (!Running() &&
          (Mode()->gameOverController->IsOfferOpen() || Shown("ContinueGamePanel") || Shown("GameOverPanel"))) {
        HandleGameOver();
        Settle();
      }
      Check(what);
      if (HasFailure()) return;
    }
    // Back on the menu for the next game (a game still running is ended from the pause screen).
    if (Running() && Pause("mainButton")) RunUntil([this] { return Shown("MainPanel") && !Transitioning(); }, 600);
    if (!Running() && Shown("GameOverPanel")) HandleGameOver();
    Check("between games");
  }
  RecordProperty("games", _games);
  RecordProperty("gameOvers", _gameOvers);
  std::printf("soak: %d games, %d lost, %d ended from the pause screen, %d restarts, %d reloads\n", _games, _gameOvers,
              pauseEnds, restarts, reloads);
  EXPECT_GT(_gameOvers, 0);
  EXPECT_GT(pauseEnds, 0);
  EXPECT_GT(reloads, 0);
}

}  // namespace game::gametest
