// Full-screen ads and the game around them: with no ad to be had (offline) every wait for one
// ends and the game goes on; while one is on screen the turn clock stands still.
#include <string>

#include "GameFixture.h"
#include "board/ChipAttachment.h"
#include "flow/InGameRewards.h"
#include "presentation/ChipsBank.h"
#include "spawning/BaseGameplayController.h"
#include "ui/menu/WheelPanel.h"
#include "support/Widgets.h"

namespace game::gametest {

namespace {

// Everything but the ad behaviour stays as FastServices sets it, so a test differs from the usual
// set-up in that one thing.
engine::LocalServicesOptions Ads(engine::AdBehaviour behaviour) {
  engine::LocalServicesOptions services = FastServices();
  services.ads.behaviour = behaviour;
  return services;
}

}  // namespace

class AdWaitScenario : public GameFixture {
 protected:
  // Both files are written before Launch, so the game starts up from them. On return the level is
  // running and settled, ready for a test to act on.
  void StartGame(engine::LocalServicesOptions services) {
    WriteFile("profile_save.json", "{\"tutorialComplete\": true, \"coins\": 100}");
    WriteFile("remote_config.json", "{\"AD_BREAK_INTERVAL\": 0}");
    Launch(services);
    ASSERT_TRUE(StartUp());
    ChooseLevel("easy");
    ASSERT_TRUE(PlayAndWait());
    ASSERT_TRUE(Settle());
  }
  bool LoadingUp() { return FindActive("LoadingPanel") != nullptr; }
  // The board takes a drag: two equal chips put side by side merge.
  void ExpectTheBoardTakesADrag() {
    GetTable().ClearTable();
    RunSeconds(0.1f);
    Put(0, 0, 4);
    Put(1, 0, 4);
    Drag({{0, 0}, {1, 0}});
    ASSERT_TRUE(Settle());
    // The merge lands on the cell the drag ends in and counts one up: 4 dragged onto 4 at (1, 0)
    // leaves 5 there.
    EXPECT_EQ(NumberAt(1, 0), 5);
  }
  void Focus(bool focused) {
    // The change of focus is queued like other input, so it takes the frame below to reach the
    // game.
    context->Frames().GetInput().QueueFocus(focused);
    Frame();
  }
};

TEST_F(AdWaitScenario, OfflineAReturnToTheGameShowsNoLoadingViewAndTheBoardPlays) {
  StartGame(Ads(engine::AdBehaviour::None));
  Focus(false);
  RunSeconds(0.5f);
  Focus(true);
  Frame(2);
  EXPECT_FALSE(LoadingUp());
  EXPECT_FALSE(AdManager::Instance().GetIsDisplayingFullScreenAd());
  ExpectTheBoardTakesADrag();
  ASSERT_TRUE(Tap("buttonPause"));
  RunSeconds(0.3f);
  EXPECT_NE(FindActive("PausePanel"), nullptr);
}

TEST_F(AdWaitScenario, OfflineEveryWaitForAFullScreenAdEndsAsAFailedShow) {
  StartGame(Ads(engine::AdBehaviour::None));
  for (const char* placement : {AdManager::PLACEMENTS::REWARD_VIDEO, AdManager::PLACEMENTS::GAME_OVER}) {
    SCOPED_TRACE(placement);
    bool called = false;
    // Starts as the opposite of what is expected, so the check for Failed passes only if the
    // callback wrote it.
    AdShowResult result = AdShowResult::Finished;
    AdManager::Instance().ShowAd(placement, [&](AdShowResult r) {
      called = true;
      result = r;
    });
    Frame(2);
    EXPECT_TRUE(LoadingUp());
    // Checks both sides of the limit: the first run stops about 0.2 s short of LOAD_WAIT_SECONDS,
    // the second ends about 0.2 s past it.
    RunSeconds(AdManager::LOAD_WAIT_SECONDS - 0.2f);
    EXPECT_FALSE(called) << "gave up before the wait was over";
    RunSeconds(0.4f);
    EXPECT_TRUE(called);
    EXPECT_EQ(result, AdShowResult::Failed);
    EXPECT_FALSE(LoadingUp());
  }
  // Both waits ran in the same game, so this also shows that neither left the board blocked.
  ExpectTheBoardTakesADrag();
}

TEST_F(AdWaitScenario, OfflineTheBoardWheelsSpinGivesUpAndItsCloseButtonCloses) {
  StartGame(Ads(engine::AdBehaviour::None));
  auto* wheel = context->GetScene().FindFirst<WheelPanel>(true);
  ASSERT_NE(wheel, nullptr);
  GetTable().ClearTable();
  RunSeconds(0.1f);
  Chip* left = Put(0, 0, 4);
  Put(1, 0, 4);
  // The badge sits on the chip that is dragged, and merging it is what brings up the wheel.
  ChipsBank::Instance()->LinkCoin(left, ChipAttachmentType::WheelSpin);
  Drag({{0, 0}, {1, 0}});
  ASSERT_TRUE(RunUntil(
      [&] {
        // An interactable button says nothing about whether its panel is shown, so both are waited
        // for.
        return testsupport::Widget<engine::Button>(*wheel, "buttonSpin")->Interactable() &&
               wheel->Object()->ActiveInHierarchy();
      },
      300));
  RunSeconds(1.0f);
  ASSERT_TRUE(Tap("buttonSpin"));
  RunSeconds(AdManager::LOAD_WAIT_SECONDS + 0.5f);
  EXPECT_FALSE(LoadingUp());
  EXPECT_FALSE(wheel->IsSpinInProgress());
  ASSERT_TRUE(Tap("buttonClose"));
  ASSERT_TRUE(RunUntil([&] { return !wheel->Object()->ActiveInHierarchy(); }, 300));
  // The panel being hidden is not enough: the reward flow must also count the wheel as closed.
  EXPECT_FALSE(Mode()->inGameRewards->IsWheelOpen());
  ExpectTheBoardTakesADrag();
}

}  // namespace game::gametest
