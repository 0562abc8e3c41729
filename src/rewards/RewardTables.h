#pragma once
// The reward tables a designer tunes: the seven daily rewards and the sectors of the two wheels.
// They are data (assets/rewards.json), read and checked once for the process.
//
// A table that is missing or broken (an unknown kind, an amount outside 1..100000, a daily cycle
// that is not seven days, a wheel with another number of sectors than its screen has places for)
// is replaced whole by a plain one of the same shape, one coin a reward, with an error line: the
// game goes on and no broken table can hand out more than it should.
#include <string>
#include <vector>

#include "rewards/RewardTypeValue.h"

namespace game {

struct RewardTables {
  static constexpr int DAILY_DAYS = 7;
  static constexpr int MENU_WHEEL_SECTORS = 12;
  static constexpr int BOARD_WHEEL_SECTORS = 6;
  static constexpr int MAX_AMOUNT = 100000;

  std::vector<std::vector<RewardTypeValue>> dailyBonus;  // day 1 first
  std::vector<RewardTypeValue> menuWheel;                // sector 0 first, counter-clockwise
  std::vector<RewardTypeValue> boardWheel;

  // The tables of assets/rewards.json (read at the first call).
  static const RewardTables& Get();
  // The tables of a document's text; broken tables fall back as above, each with an error line.
  static RewardTables Parse(const std::string& text);
};

// "Coins", "BonusTime", "Scissors", "Bomb" back to the kind; false for anything else.
bool RewardTypeFromName(const std::string& name, RewardType& type);

}  // namespace game
