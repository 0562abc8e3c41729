#pragma once
// A board in a scene of its own, as the game builds it (presentation/BoardScene.h), for the
// board's test fixtures and the benchmarks: the frame loop and the tween engine at fixed 1/60 s
// steps, a seeded random factory, the default chip bank, gameplay hooks that go nowhere, the
// camera framing a 6 x 8 board, and the board run by a gameplay controller of the owner's type.
// Header-only and free of the test framework, so a benchmark can hold one too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/GridElement.h"
#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Camera.h"
#include "platform/scene/FixedStepClock.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/BoardScene.h"
#include "presentation/ChipsBank.h"
#include "spawning/BaseGameplayController.h"
#include "spawning/GameplayServices.h"

namespace testsupport {

// Merges report coins, analytics and sounds; a board on its own only needs them to go nowhere.
inline void SilenceGameplayHooks(game::GameplayServiceHooks& hooks) {
  hooks.addCoins = [](int) {};
  hooks.logNumberReach = [](int, int) {};
  hooks.logInfinityReach = [](int, int) {};
  hooks.playMergeSfx = [] {};
  hooks.playSfx = [](const std::string&) {};
}

template <typename Controller = game::BaseGameplayController>
class BoardScene {
 public:
  // The board is handed to its controller and its grid made; Start lays it out empty.
  explicit BoardScene(std::uint64_t seed, game::ITimeProvider* clock = nullptr) : random(seed) {
    runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
    bankLoaded = bank->Load("default");
    SilenceGameplayHooks(hooks.Value());
    engine::SceneObject* cameraObject = runtime.GetScene().CreateObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(6.0f);
    cameraObject->SetPosition(engine::Vec3(2.75f, 3.85f, 0.0f));
    table = game::CreateBoard(runtime.GetScene(), bank.Value());
    controller = std::make_unique<Controller>(&bank.Value(), table, clock, [](int) { return 1; });
    table->SetGridElementProcessor(controller.get());
    table->Init();
  }
  ~BoardScene() {
    table->SetGridElementProcessor(nullptr);
    runtime.GetScene().Clear();
    runtime.tweenHook = nullptr;
  }
  BoardScene(const BoardScene&) = delete;
  BoardScene& operator=(const BoardScene&) = delete;

  // The empty grid laid out, taking input (after the owner's subscriptions to the board).
  void Start() {
    table->SetupTable();
    table->inputEnabled = true;
  }

  game::Chip* PutChip(int x, int y, int number) {
    ++game::Table::GRID_ELEMENT_ID_COUNTER;
    game::Chip* chip = controller->SpawnNumber(number);
    table->Place(chip, {x, y});
    return chip;
  }
  game::Star* PutStar(int x, int y) {
    ++game::Table::GRID_ELEMENT_ID_COUNTER;
    game::Star* star = controller->SpawnStar();
    table->Place(star, {x, y});
    return star;
  }
  // Rows as the board looks, top row first: a number, 0 empty, -1 a star.
  void Layout(const std::vector<std::vector<int>>& rowsFromTop) {
    const int rows = static_cast<int>(rowsFromTop.size());
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < static_cast<int>(rowsFromTop[i].size()); ++j) {
        const int v = rowsFromTop[i][j];
        if (v > 0) PutChip(j, rows - 1 - i, v);
        if (v < 0) PutStar(j, rows - 1 - i);
      }
    }
  }
  game::GridElement* At(int x, int y, int layer = game::Table::CHIP_INDEX) const { return table->Grid()(x, y, layer); }
  // The number of the chip at (x, y), 0 when empty or not a chip.
  int NumberAt(int x, int y) const {
    const game::GridElement* e = At(x, y);
    return e != nullptr && e->IsChip() ? e->AsChip()->number : 0;
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) runtime.Frame(engine::FixedStepClock::STEP);
  }
  // Frames until no tween is left and the board is idle (or `maxFrames` pass).
  bool Settle(int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (tweens->Count() == 0 && !table->RecursiveDropdownActive() && table->SelectedElements().empty()) return true;
      Frame();
    }
    return false;
  }

  engine::ScopedCurrent<engine::RandomFactory> random;
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::ScopedCurrent<game::ChipsBank> bank;
  engine::ScopedCurrent<game::GameplayServiceHooks> hooks;
  bool bankLoaded = false;
  engine::Camera* camera = nullptr;
  game::Table* table = nullptr;
  std::unique_ptr<Controller> controller;
};

}  // namespace testsupport
