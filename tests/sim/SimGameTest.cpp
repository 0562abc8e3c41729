// The simulator plays whole games of the real game.
#include <gtest/gtest.h>

#include <iostream>

#include "sim/SimGame.h"
#include "support/TempFolder.h"

namespace game::sim {

TEST(SimGame, PlaysAGreedyGameToTheEnd) {
  testsupport::TempFolder data{"merge-sim"};
  SimOptions options;
  std::vector<std::string> log;
  options.moveLog = &log;
  const GameRecord record = PlayGame(0, 1, data.Path(), options);
  std::cout << record.ToJsonLine() << "\n";
  for (std::size_t i = 0; i < std::min<std::size_t>(log.size(), 5); ++i) std::cout << log[i] << "\n";
  EXPECT_EQ(record.end, "game_over") << record.detail;
}

}  // namespace game::sim
