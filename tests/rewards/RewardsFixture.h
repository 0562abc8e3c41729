#pragma once
// A running game for the reward flows: the whole engine (frame loop, tweens, input), a profile
// with its coins, the remote configuration, the real ad manager on the local ad network (short
// delays, on the frame clock as in a scripted run), the board, the abilities, the reward screens
// and the game's own mode linked with them: its gameplay controller, game-over flow and in-game
// rewards are wired as the game wires them. A game of easy is running on an empty board; the
// application's per-frame tick of the mode is left out, so turns pass only when a test says.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "abilities/AbilityController.h"
#include "board/Table.h"
#include "difficulty/DifficultyController.h"
#include "flow/DefaultModeController.h"
#include "flow/GameOverController.h"
#include "flow/InGameRewards.h"
#include "turns/TurnController.h"
#include "persistence/ProfileContext.h"
#include "platform/core/Current.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalConsentManager.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/time/Clock.h"
#include "services/AdManager.h"
#include "services/EventLogger.h"
#include "services/RemoteConfig.h"
#include "spawning/BaseGameplayController.h"
#include "presentation/ChipsBank.h"
#include "spawning/GameplayServices.h"
#include "ui/FrameFixture.h"

namespace game {
class ClaimRewardPanel;
class CongratulationsPanel;
class CoinsPanel;
class ContinueGamePanel;
class FreeCoinsPanel;
class GainedRewardPanel;
class GameOverPanel;
class GameplayPanel;
class RewardVideoPanel;
class GameplayRewardFlows;
class TargetSelectMode;
}  // namespace game

namespace game::rewardstest {

inline engine::LocalAdNetworkOptions FastAds(engine::AdBehaviour behaviour) {
  engine::LocalAdNetworkOptions options;
  options.behaviour = behaviour;
  options.initDelaySeconds = 0.0;
  options.loadDelaySeconds = 0.02;
  options.countdownSeconds = 0.05;
  options.cancelAfterSeconds = 0.02;
  return options;
}

class RewardsFixture : public testutil::FrameFixture {
 protected:
  explicit RewardsFixture(engine::AdBehaviour ads = engine::AdBehaviour::Finish,
                          const std::string& remoteConfigJson = "");
  ~RewardsFixture() override;

  // --- frames ---
  // Frames until `done`, or false after `seconds` of frame time.
  template <typename F>
  bool RunUntilDone(F done, float seconds = 5.0f) {
    RunUntil(done, seconds);
    return done();
  }
  bool WaitForRewardedVideo();
  // Taps the middle of an object (pressed next frame, released the one after).
  void Tap(const engine::SceneObject* object);
  template <typename T>
  void Tap(const T* component) {
    ASSERT_NE(component, nullptr);
    Tap(component->Object());
  }
  void Drag(int fromX, int fromY, int toX, int toY);

  // --- the board ---
  Chip* PutChip(int x, int y, int number);
  GridElement* At(int x, int y) const { return table->Grid()(x, y, Table::CHIP_INDEX); }
  int ChipCount() const;
  // The number of the chip at (x, y), 0 for none.
  int NumberAt(int x, int y) const;
  // Columns 0 and 1 full, each 1..8 from the bottom (side-by-side pairs keep the board from
  // pushing rows of its own), and the end of the turn: the next row no longer fits.
  void FillColumnAndLose();
  // Loses again with whatever is on the board: column 0 filled back up to the top.
  void LoseAgain();
  // Frames until the board is at rest and takes input again.
  bool Settle(float limit = 10.0f);

  // What the mode asked the application: true freezes the game until a touch on a chip.
  std::vector<bool> waits;

  engine::TestClock clock{engine::DateTime(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc)};
  engine::CurrentBinding<engine::Clock> clockBinding{clock};
  ProfileContext profile;
  engine::LocalRemoteConfigService remoteService;
  engine::ScopedCurrent<RemoteConfig> remote;
  engine::LocalAdNetwork network;
  engine::LocalConsentManager consent;
  engine::ScopedCurrent<EventLogger> logger;
  engine::ScopedCurrent<ChipsBank> bank;
  engine::ScopedCurrent<GameplayServiceHooks> hooks;
  engine::ScopedCurrent<DifficultyController> difficulty;
  TurnController turnController;

  AdManager* adManager = nullptr;
  Table* table = nullptr;
  TargetSelectMode* targetMode = nullptr;
  std::unique_ptr<AbilityController> abilities;
  CoinsPanel* coinsPanel = nullptr;
  ClaimRewardPanel* claimPanel = nullptr;
  ContinueGamePanel* continuePanel = nullptr;
  GameOverPanel* gameOverPanel = nullptr;
  FreeCoinsPanel* freeCoinsPanel = nullptr;
  CongratulationsPanel* congratulationsPanel = nullptr;
  GameplayPanel* gameplayPanel = nullptr;
  // The gameplay screen's box, button and flows.
  GainedRewardPanel* gainedPanel = nullptr;
  RewardVideoPanel* rewardVideoPanel = nullptr;
  GameplayRewardFlows* flows = nullptr;
  DefaultModeController mode;
  // The mode's own (made when it was activated).
  BaseGameplayController* controller = nullptr;
  GameOverController* gameOver = nullptr;
  InGameRewards* inGame = nullptr;

 private:
  engine::Vec2 _pointer;
};

}  // namespace game::rewardstest
