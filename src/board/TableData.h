#pragma once
// The running game's data: held by the board, replaced at each new game or load, saved whole.
// Fields in the order the save file writes them (alphabetical).
#include <optional>
#include <string>
#include <vector>

namespace game {

struct TableData {
  int availableStars = 0;               // star charges collected and not yet spent
  int averageNumber = 3;                // upper (exclusive) bound of the numbers new rows draw
  bool canShowTodaysBestScore = false;  // true at a new game, cleared once today's best is beaten
  int earnedCoins = 0;                  // coins picked up on the board, paid out at game over
  bool gainedNewHighScore = false;
  float gainRewardProgress = 0.0f;  // 0..1 fill of the in-game reward meter
  std::optional<std::string> mode;  // start mode ("easy", "medium", ...); null in a fresh record
  bool reached15AtLeastOnce = false;
  int score = 0;
  std::optional<std::string> seasonalEventId;
  float starCompleteValue = 0.0f;  // star meter, 0..1 in steps of 0.25
  int targetMilestoneIndex = 0;
  int times20reached = 0;               // how many times the goal number was made
  std::vector<int> uniqueNumberMerged;  // each number produced by a merge, once, in order reached
};

}  // namespace game
