#pragma once
// A running board for end-to-end tests: the frame loop, the tween engine, the default chip bank,
// a seeded random factory, a camera, the table and the real gameplay controller. Helpers play as a player does: press on a cell through the pointer dispatch,
// move the pointer frame by frame, release; frames are fixed 1/60 s steps.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardTestController.h"
#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/ChipsBank.h"
#include "spawning/GameplayServices.h"
#include "support/BoardInvariants.h"

namespace game::testing {

class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture();
  ~BoardFixture() override;

  // Rows written as the board looks: first row is the top one, 0 empty, -1 a star.
  void Layout(const std::vector<std::vector<int>>& rowsFromTop);
  Chip* PutChip(int x, int y, int number);
  // Two equal chips side by side in the bottom right corner: they never merge by themselves and
  // keep the board from pushing a new row when a test does not want one.
  void KeepAPair(int number = 19);
  Star* PutStar(int x, int y);
  GridElement* At(int x, int y, int layer = Table::CHIP_INDEX) const;
  int NumberAt(int x, int y) const;  // 0 when empty or not a chip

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

  void Frame(int count = 1);
  void Seconds(float seconds);
  // Runs frames until no tween is left and the board is idle (or `maxFrames` pass).
  bool Settle(int maxFrames = 1200);
  // Settle, then check the invariants.
  void SettleAndCheck();

  engine::ScopedCurrent<engine::RandomFactory> random{std::uint64_t{1234}};
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<ChipsBank> bank;
  engine::ScopedCurrent<GameplayServiceHooks> hooks;
  engine::Camera* camera = nullptr;
  Table* table = nullptr;
  std::unique_ptr<BoardTestController> processor;
  engine::Vec2 pointerWorld;
};

}  // namespace game::testing
