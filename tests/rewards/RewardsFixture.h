#pragma once
// A running game for the reward flows: the whole engine (frame loop, tweens, input), a profile
// with its coins, the remote configuration, the real ad manager on the local ad network (short
// delays; its notices come from its own thread, so waits for ads are real time), the board with
// the real gameplay controller, the reward screens, and the game-over flow wired to a stand-in
// of the mode that records what it was asked to do.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/Table.h"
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
class CoinsPanel;
class ContinueGamePanel;
class FreeCoinsPanel;
class GainedRewardPanel;
class GameOverPanel;
class GameplayPanel;
class RewardVideoPanel;
class GameplayRewardFlows;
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
  // Frames (with a short real sleep each, for the ad network's thread) until `done`, or false
  // after `seconds` of real time.
  template <typename F>
  bool RunUntilReal(F done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      RunFrames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

  // --- the mode's side, recorded ---
  std::vector<std::string> steps;
  std::vector<bool> waits;
  bool isUpdatingGameplay = true;
  bool canWatchAdToContinue = true;
  int bombs = 0;
  std::vector<int> bombRowsDeltas;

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
  TurnController turnController;

  AdManager* adManager = nullptr;
  Table* table = nullptr;
  std::unique_ptr<BaseGameplayController> controller;
  CoinsPanel* coinsPanel = nullptr;
  ClaimRewardPanel* claimPanel = nullptr;
  ContinueGamePanel* continuePanel = nullptr;
  GameOverPanel* gameOverPanel = nullptr;
  FreeCoinsPanel* freeCoinsPanel = nullptr;
  GameplayPanel* gameplayPanel = nullptr;
  // The gameplay screen's box, button and flows.
  GainedRewardPanel* gainedPanel = nullptr;
  RewardVideoPanel* rewardVideoPanel = nullptr;
  GameplayRewardFlows* flows = nullptr;
  std::unique_ptr<GameOverController> gameOver;
  std::unique_ptr<InGameRewards> inGame;

 private:
  engine::Vec2 _pointer;
};

}  // namespace game::rewardstest
