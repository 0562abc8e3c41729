// Many seeded moves in a row, each checked: whatever the player does, the board's bookkeeping
// holds after every settled move, and a game either goes on or ends with the game-over event.
#include <random>

#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace game::testing {
namespace {

// Plays up to 150 random drags per seed on a board filled from a scripted list of rows. Each move
// presses an occupied cell, glides to a nearby target, waits a little and releases; then the board
// must settle and pass the invariant check before the next move. The run ends early on game over.
class RandomPlay : public BoardFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomPlay, InvariantsHoldAfterEverySettledMove) {
  std::mt19937 rng(GetParam());
  table->enableCornerSnap = GetParam() % 2 == 0;
  // Every 31st entry is a -1, the others run from 1 to 5; so few numbers make merges frequent.
  for (int i = 0; i < 2000; ++i) controller->rowScript.push_back(i % 31 == 30 ? -1 : 1 + static_cast<int>(rng() % 5));
  table->SpawnRows(3);
  ASSERT_TRUE(Settle());
  bool gameOver = false;
  table->GameOverConditionMet.Add([&](Table*) { gameOver = true; });

  int moves = 0;
  for (; moves < 150 && !gameOver; ++moves) {
    std::vector<Vector2Int> occupied;
    for (int x = 0; x < table->Width; ++x) {
      for (int y = 0; y < table->Height; ++y) {
        if (At(x, y) != nullptr) occupied.push_back({x, y});
      }
    }
    ASSERT_FALSE(occupied.empty());
    const Vector2Int from = occupied[rng() % occupied.size()];
    // Up to two columns and one row away, so the target may lie outside the board.
    const int dx = static_cast<int>(rng() % 5) - 2;
    const int dy = static_cast<int>(rng() % 3) - 1;
    PressCell(from.x, from.y);
    PointerGlide(CellWorld(from.x + dx, from.y + dy), 4 + static_cast<int>(rng() % 8));
    Frame(static_cast<int>(rng() % 6));
    ReleasePointer();
    if (rng() % 7 == 0) table->QueueEndOfTurn(true);
    ASSERT_TRUE(Settle()) << "move " << moves << " did not settle";
    ASSERT_TRUE(BoardInvariantsHold(*table, controller.get())) << "after move " << moves;
  }
  // Guards against a run that passes because hardly anything happened.
  EXPECT_GT(moves, 5) << "game over: " << gameOver << ", rows " << controller->rowsSpawned;
  EXPECT_GT(controller->mergeCalls, 0) << moves << " moves, game over: " << gameOver << ", rows "
                                       << controller->rowsSpawned;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace game::testing
