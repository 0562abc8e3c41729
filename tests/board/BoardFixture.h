#pragma once
// A running board for end-to-end tests (support/BoardScene.h) with the real gameplay controller
// under a counting stand-in. Helpers play as a player does: press on a cell through the pointer
// dispatch, move the pointer frame by frame, release; frames are fixed 1/60 s steps.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardTestController.h"
#include "support/BoardInvariants.h"
#include "support/BoardScene.h"

namespace game::testing {

class BoardFixture : public ::testing::Test, protected testsupport::BoardScene<BoardTestController> {
 protected:
  BoardFixture();

  // Two equal chips side by side in the bottom right corner: they never merge by themselves and
  // keep the board from pushing a new row when a test does not want one.
  void KeepAPair(int number = 19);

  // --- the player ---
  engine::Vec2 ScreenOf(engine::Vec2 world) const;
  engine::Vec2 CellWorld(int x, int y) const;
  void PressCell(int x, int y, engine::PointerButton button = engine::PointerButton::Left);
  // Moves the pointer to `world` and holds it there for `frames` frames.
  void PointerTo(engine::Vec2 world, int frames);
  // Moves the pointer in a straight line to `world` over `frames` frames.
  void PointerGlide(engine::Vec2 world, int frames);
  void ReleasePointer();
  // Press on a cell, pull the pointer to the centre of another, hold, release.
  void Drag(Vector2Int from, Vector2Int to, int holdFrames = 12);

  void Seconds(float seconds);
  // Settle, then check the invariants.
  void SettleAndCheck();

  engine::Vec2 pointerWorld;
};

}  // namespace game::testing
