/*
 * The constructor wires a live table to its controller and pools, and the destructor unhooks them
 * again. In between, tests put elements into cells with ids of their own choosing, link them into
 * groups, run frames and save. Save reads the fixture's own turn, difficulty, clock and config
 * members, so a test sets those first. BoardIsConsistent is the common check after a load or a
 * clear, and it names each broken rule in its failure text.
 */
#pragma once
// A board with the real gameplay controller over a fresh data directory, for saving, loading and
// clearing games: the frame loop and tween engine at 60 frames a second, the default chip bank,
// a seeded random factory, a turn controller and a play clock.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "board/GroupManager.h"
#include "board/Table.h"
#include "difficulty/DifficultyController.h"
#include "difficulty/GameConfig.h"
#include "turns/ITimeProvider.h"
#include "turns/TurnController.h"
#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/BoardScene.h"
#include "presentation/ChipsBank.h"
#include "spawning/GameplayServices.h"
#include "support/BoardInvariants.h"
#include "support/BoardScene.h"
#include "support/ControllerPools.h"

namespace savetest {

class FixedPlayClock final : public game::ITimeProvider {
 public:
  float seconds = 0.0f;
  float GetSeconds() const override { return seconds; }
  int GetMinutes() const override { return static_cast<int>(seconds / 60.0f); }
};

class BoardSaveTest : public SaveTest {
 protected:
  BoardSaveTest() : random(77) {
    runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
    EXPECT_TRUE(bank->Load("default"));
    testsupport::SilenceGameplayHooks(hooks.Value());
    table = game::CreateBoard(runtime.GetScene(), bank.Value());
    // The last argument answers 1 whatever number it is given.
    controller =
        std::make_unique<game::BaseGameplayController>(&bank.Value(), table, &playClock, [](int) { return 1; });
    pools = std::make_unique<game::testing::ControllerPools>(*controller);
    table->SetGridElementProcessor(controller.get());
    table->Init();
    table->SetupTable();
    table->inputEnabled = true;
    // The counter is static and so outlives a single test; resetting it after set-up gives each
    // test the same start.
    game::Table::GRID_ELEMENT_ID_COUNTER = 0;
  }
  ~BoardSaveTest() override {
    // This body runs while all members are still alive. The processor is detached before the scene
    // is cleared, and the hook goes because it captures this.
    table->SetGridElementProcessor(nullptr);
    runtime.GetScene().Clear();
    runtime.tweenHook = nullptr;
  }

  // The id is the caller's and GRID_ELEMENT_ID_COUNTER is not raised here, so a test that needs
  // the counter ahead of its ids sets it itself.
  game::Chip* PutChip(int x, int y, int number, int id) {
    game::Chip* chip = controller->SpawnNumber(number);
    chip->SetId(id);
    table->Place(chip, {x, y});
    return chip;
  }
  game::Star* PutStar(int x, int y, int id) {
    game::Star* star = controller->SpawnStar();
    star->SetId(id);
    table->Place(star, {x, y});
    return star;
  }
  game::Infinity* PutInfinity(int x, int y, int id, int timesMerged) {
    game::Infinity* block = controller->SpawnInfinityBlock();
    block->SetId(id);
    block->timesMerged = timesMerged;
    table->Place(block, {x, y});
    return block;
  }
  // The group is moved into the manager before it is linked, so the returned reference is to the
  // manager's group.
  game::ElementsGroup& Link(std::vector<std::pair<game::GridElement*, game::GridElement*>> links) {
    auto group = std::make_unique<game::ElementsGroup>(controller->ConnectionTemplate());
    game::ElementsGroup& added = table->GroupManager().AddGroup(std::move(group));
    for (auto [from, to] : links) table->GroupManager().Connect(added, from, to);
    return added;
  }
  game::GridElement* At(int x, int y, int layer = game::Table::CHIP_INDEX) const { return table->Grid()(x, y, layer); }

  bool Save() { return game::GameSaveManager::Save(config, *table, turns, difficulty, playClock); }
  // Frame(12) advances 12/60 = 0.2 s.
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) runtime.Frame(1.0f / 60.0f);
  }

  // The board's bookkeeping and its groups: every link joins two elements of the chip layer,
  // no element is in two groups, no group is without links, and no two elements share an id.
  ::testing::AssertionResult BoardIsConsistent() const {
    ::testing::AssertionResult board = game::testing::BoardInvariantsHold(*table, pools.get());
    if (!board) return board;
    std::unordered_set<int> ids;
    std::unordered_set<const game::GridElement*> onBoard;
    std::string problems;
    table->ForEachGridElement([&](game::GridElement* e) {
      onBoard.insert(e);
      if (!ids.insert(e->id).second) problems += " id " + std::to_string(e->id) + " repeats;";
    });
    std::unordered_set<const game::GridElement*> grouped;
    // The grouped set spans all groups, so the second group to list an element is the one
    // reported. This relies on GetElements giving an element once per group, even one that has two
    // links.
    for (const auto& group : table->GroupManager().groups) {
      if (group->Count() == 0) problems += " a group without links;";
      for (const game::GridElement* e : group->GetElements()) {
        if (!onBoard.contains(e)) problems += " a link to an element off the board;";
        if (!grouped.insert(e).second) problems += " an element in two groups;";
      }
    }
    if (problems.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems;
  }

  // Declaration order matters: members are destroyed in reverse, so the pools go before the
  // controller they were built from, and the runtime goes before the tween engine its hook used.
  engine::ScopedCurrent<engine::RandomFactory> random;
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<game::ChipsBank> bank;
  engine::ScopedCurrent<game::GameplayServiceHooks> hooks;
  FixedPlayClock playClock;
  game::TurnController turns;
  game::DifficultyController difficulty;
  game::GameConfig config;
  game::Table* table = nullptr;
  std::unique_ptr<game::BaseGameplayController> controller;
  std::unique_ptr<game::testing::ControllerPools> pools;
};

}  // namespace savetest
