#pragma once
// A running board (support/BoardScene.h) with the real gameplay controller, its random draws
// scriptable, what merges report recorded, and helpers to play as a player does.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spawning/BaseGameplayController.h"
#include "spawning/GameplayServices.h"
#include "spawning/SpawnTuning.h"
#include "support/BoardInvariants.h"
#include "support/BoardScene.h"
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

class SpawningFixture : public ::testing::Test, protected testsupport::BoardScene<ScriptedController> {
 protected:
  explicit SpawningFixture(std::uint64_t seed = 1234);

  // --- the player ---
  engine::Vec2 CellWorld(int x, int y) const { return table->GridToWorldPosition(x, y).XY(); }
  void PressCell(int x, int y);
  void PointerTo(engine::Vec2 world, int frames);
  void ReleasePointer();
  void SettleAndCheck();

  // What merges told the rest of the game.
  std::vector<std::string> services;

  std::unique_ptr<ControllerPools> pools;
  engine::Vec2 pointerWorld;
};

}  // namespace game::testing
