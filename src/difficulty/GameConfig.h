#pragma once
// What a game is played for: one goal number (the standard levels) or a list of milestones
// (the infinity level, goal "reachMilestone").
#include <optional>
#include <string>

namespace game {

struct GameConfig {
  static constexpr const char* GOAL_REACH_SINGLE_NUMBER = "reachSingleNumber";
  static constexpr const char* GOAL_REACH_MILESTONE = "reachMilestone";

  std::optional<std::string> id = std::string("default");  // null when a document says so
  std::string goal = GOAL_REACH_SINGLE_NUMBER;
  int targetNumber = 20;  // the goal number, the largest number a merge can make

  bool IsMilestoneGoal() const { return goal == GOAL_REACH_MILESTONE; }
};

}  // namespace game
