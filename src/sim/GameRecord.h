#pragma once
// What one simulated game did: one JSON line of the simulator's output.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::sim {

struct GameRecord {
  long game = 0;  // the game's index in the run (its seed is the run's seed + index)
  std::uint64_t seed = 0;
  std::string config;  // the remote configuration's name ("default" without one)
  std::string level;   // the level the game played
  std::string bot;
  std::string ads;  // the ad network's behaviour ("finish", "cancel", "fail", "none")
  int score = 0;
  int turns = 0;
  int moves = 0;
  double gameSeconds = 0.0;  // from Play to the game-over screen, game time
  int highestNumber = 0;
  int merges = 0;
  int combos = 0;  // merges that scored as part of a cascade
  int stars = 0;   // stars collected
  int abilitiesUsed = 0;
  int abilitiesBought = 0;
  int continuesOffered = 0;
  int continuesTaken = 0;
  long coinsEarned = 0;
  long coinsGranted = 0;  // handed to the player on the menu for a level's start price
  long coinsSpent = 0;
  int adsShown = 0;              // full-screen ads the network opened
  std::string end;               // "game_over", "time_limit", "stuck", "soak_failure"
  std::string detail;            // what went wrong, for the last three
  std::vector<int> scoreByTurn;  // the score as each turn began (turn 1 first)

  std::string ToJsonLine() const;
  // The same figures as one comma-separated row (the per-turn scores left out), under CsvHeader().
  std::string ToCsvRow() const;
  static std::string CsvHeader();
  static std::optional<GameRecord> FromJsonLine(const std::string& line, std::string* error = nullptr);
};

}  // namespace game::sim
