#pragma once
// A running game's board with everything the abilities touch: the frame loop with its camera and
// interface canvas, the real gameplay controller and chip bank, the turn controller, the
// profile and coin balance in a scratch folder, the remote configuration's defaults, the event
// logger on the local ad network, the target-select mode, the ability controller and the
// gameplay screen's ability corner. The mode's four ability handlers are wired as the game wires
// them. Taps go through the input queue and the frame loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abilities/AbilityController.h"
#include "abilities/TargetSelectMode.h"
#include "board/Table.h"
#include "difficulty/DifficultyController.h"
#include "turns/TurnController.h"
#include "persistence/ProfileContext.h"
#include "platform/EngineContext.h"
#include "platform/core/Current.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Component.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/RemoteConfigService.h"
#include "services/EventLogger.h"
#include "services/RemoteConfig.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"
#include "spawning/GameplayServices.h"
#include "support/BoardInvariants.h"
#include "support/ControllerPools.h"
#include "support/TempFolder.h"
#include "ui/game/GameplayAbilityButtons.h"

namespace game::abilitiestest {

// Calls a function every frame (the mode's per-frame tick of the turn and the abilities).
class FrameDriver final : public engine::Component {
 public:
  std::function<void(float)> tick;

 protected:
  void Update(float dt) override {
    if (tick) tick(dt);
  }
};

class AbilitiesFixture : public ::testing::Test {
 protected:
  // A board of width x height cells; `remoteConfig` is the remote file's text, if any.
  explicit AbilitiesFixture(int width = 6, int height = 8, const std::string& remoteConfigText = "");
  // Frames, each with the remote configuration's update, until `done` holds (its fetch runs on
  // the frame clock and its completion is delivered by the update); at most 3 s of frame time.
  bool WaitForRemote(const std::function<bool()>& done);
  ~AbilitiesFixture() override;

  // --- the board ---
  Chip* PutChip(int x, int y, int number);
  // Rows as the board looks, top row first: a number, 0 empty.
  void Layout(const std::vector<std::vector<int>>& rowsFromTop);
  GridElement* At(int x, int y) const { return table->Grid()(x, y, Table::CHIP_INDEX); }
  int ChipCount() const;
  // Links the chips of the listed cells into one group, each to the next.
  ElementsGroup* MakeGroup(const std::vector<Vector2Int>& cells);

  // --- the player ---
  void TapScreen(engine::Vec2 screen);
  void TapCell(int x, int y);
  void TapWorld(engine::Vec2 world);
  void TapButton(GameplayAbilityButtons::Kind kind);
  void TapStar();
  // Frames of 1/60 s.
  void Frames(int count);
  void RunSeconds(float seconds);
  // Runs until nothing moves any more (no tweens except the endless decorations, no settling).
  bool Settle(float limitSeconds = 10.0f);
  void ExpectBoardSound();

  // Seconds the current turn has run.
  float TurnTimeSpent() const { return turns.CurrentTurn()->timeCurrent; }

  // --- what happened ---
  std::vector<std::string> LoggedEvents() const;
  int CountLogged(const std::string& name) const;

  testsupport::TempFolder data{"merge-abilities"};
  engine::EngineContext context;
  ProfileContext profile;
  engine::LocalRemoteConfigService remoteService{data.Path(), 0.0, context.ServiceJobs()};
  engine::ScopedCurrent<RemoteConfig> remoteConfig{remoteService};
  engine::LocalAdNetwork adNetwork{{}, nullptr, context.ServiceJobs()};
  engine::ScopedCurrent<EventLogger> logger{adNetwork};
  engine::ScopedCurrent<ChipsBank> bank;
  engine::ScopedCurrent<GameplayServiceHooks> hooks;
  engine::ScopedCurrent<DifficultyController> difficulty;
  TurnController turns;
  std::unique_ptr<BaseGameplayController> controller;
  std::unique_ptr<testing::ControllerPools> pools;
  std::unique_ptr<AbilityController> abilities;

  engine::Camera* camera = nullptr;
  engine::SceneObject* canvas = nullptr;
  Table* table = nullptr;
  TargetSelectMode* targetMode = nullptr;
  GameplayAbilityButtons* buttons = nullptr;
  FrameDriver* driver = nullptr;
  // The screen's hooks as seen by the test.
  std::vector<std::string> messages;
  int pauses = 0;
  int unpauses = 0;
  int hourglassBursts = 0;
  int resolves = 0;

 private:
  static engine::EngineOptions Options(const testsupport::TempFolder& folder);
};

}  // namespace game::abilitiestest
