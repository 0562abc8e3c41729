#pragma once
// A running board with the real gameplay controller: the frame loop and tween engine at 60
// frames a second, the default chip bank, a seeded random factory, a camera, and helpers to lay
// out chips and play as a player does.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"
#include "spawning/GameplayServices.h"
#include "spawning/SpawnTuning.h"
#include "support/BoardInvariants.h"
#include "support/ControllerPools.h"

namespace game::testing {

// A controller whose random draws can be scripted: queued values are answered first (each must
// lie in the asked range), then the seeded generator takes over.
class ScriptedController final : public BaseGameplayController {
 public:
  using BaseGameplayController::BaseGameplayController;
  std::deque<int> draws;
  std::deque<int> badgeDraws;
  void SetNumbersEnabled(bool enabled) { _enableNumbers = enabled; }
  void SetStarsEnabled(bool enabled) { _enableStars = enabled; }
  void SetAttachmentsEnabled(bool enabled) { _enableAttachments = enabled; }

 protected:
  int Draw(int minInclusive, int maxExclusive) override;
  int DrawBadge(int minInclusive, int maxExclusive) override;
};

class SpawningFixture : public ::testing::Test {
 protected:
  explicit SpawningFixture(std::uint64_t seed = 1234);
  ~SpawningFixture() override;

  Chip* PutChip(int x, int y, int number);
  Star* PutStar(int x, int y);
  GridElement* At(int x, int y, int layer = Table::CHIP_INDEX) const { return table->Grid()(x, y, layer); }
  int NumberAt(int x, int y) const;
  // Rows as the board looks, top row first: a number, 0 empty, -1 a star.
  void Layout(const std::vector<std::vector<int>>& rowsFromTop);

  // --- the player ---
  engine::Vec2 CellWorld(int x, int y) const { return table->GridToWorldPosition(x, y).XY(); }
  void PressCell(int x, int y);
  void PointerTo(engine::Vec2 world, int frames);
  void ReleasePointer();
  void Frame(int count = 1);
  bool Settle(int maxFrames = 1200);
  void SettleAndCheck();

  // What merges told the rest of the game.
  std::vector<std::string> services;

  engine::ScopedCurrent<engine::RandomFactory> random;
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<ChipsBank> bank;
  engine::ScopedCurrent<GameplayServiceHooks> hooks;
  engine::Camera* camera = nullptr;
  Table* table = nullptr;
  std::unique_ptr<ScriptedController> controller;
  std::unique_ptr<ControllerPools> pools;
  engine::Vec2 pointerWorld;
};

}  // namespace game::testing
