#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/Table.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"
#include "ui/ActionsPanel.h"
#include "ui/BestScoreTodayPanel.h"
#include "ui/GameplayPanel.h"
#include "ui/TimePanel.h"
#include "ui/UiFixture.h"

namespace game {
namespace {

// Records what the screen asks of the reward displays it does not own.
class FakeRewardViews final : public IGainedRewardView {
 public:
  void SetProgress(float value, std::function<void()> onComplete) override {
    calls.push_back("progress " + std::to_string(value).substr(0, 4));
    if (onComplete) onComplete();
  }
  void PlayUnlockAnimation(std::function<void()> onComplete) override {
    calls.push_back("unlock");
    if (onComplete) onComplete();
  }
  void SetAvailable(bool available) override { gainedAvailable = available; }
  void SetVisible(bool visible) override { visibleCalls.push_back(visible); }
  std::vector<std::string> calls;
  std::vector<bool> visibleCalls;
  bool gainedAvailable = false;
};

class FakeVideoButton final : public IRewardVideoView {
 public:
  void SetAvailable(bool value) override { available = value; }
  void SetTimespan(engine::TimeSpan span) override { left = span; }
  void SetVisible(bool visible) override { visibleCalls.push_back(visible); }
  bool available = false;
  engine::TimeSpan left = engine::TimeSpan::Zero();
  std::vector<bool> visibleCalls;
};

class GameplayPanelTest : public testutil::UiFixture {
 protected:
  void Build(bool init = true) {
    panel = GameplayPanel::Create(canvas);
    panel->_gainedRewardPanel = &gained;
    panel->_panelRewardVideo = &video;
    if (init) {
      panel->Init(
          nullptr, [this] { ++pauses; }, [this] { ++unpauses; }, [this](bool wait) { waits.push_back(wait); }, maxActions,
          currentActions);
    }
    panel->Show();
    RunSeconds(0.4f);
  }
  engine::TextLabel* Label(engine::Button* button) {
    return button->Object()->FindChild("countTag/labelCount")->GetComponent<engine::TextLabel>();
  }

  // Nothing in the scene calls these while it is torn down.
  FakeRewardViews gained;
  FakeVideoButton video;
  engine::Event<int> maxActions;
  engine::Event<int> currentActions;
  int pauses = 0;
  int unpauses = 0;
  std::vector<bool> waits;
  GameplayPanel* panel = nullptr;
};

TEST_F(GameplayPanelTest, PreparePanelAndTheValueSetters) {
  Build();
  panel->SetStarFillValue(0.7f);
  panel->SetStarsNumber(2);
  panel->PreparePanel(1200, 300, 2, 0);
  EXPECT_EQ(panel->_labelBestScore->Text(), "1200");
  EXPECT_EQ(panel->_labelTodaysBestScoreValue->Text(), "300");
  EXPECT_EQ(panel->_labelTimesGoalReached->Text(), "x 2");
  EXPECT_EQ(panel->_labelScore->Text(), "0");
  EXPECT_FLOAT_EQ(panel->StarFill(), 0.0f);
  EXPECT_EQ(panel->StarsNumber(), 0);

  panel->SetCurrentScore(4321);
  panel->SetHighScore(5000);
  panel->SetTodaysBestScore(4321);
  panel->SetTimesGoalReachedValue(11);
  panel->SetStarsNumber(3);
  EXPECT_EQ(panel->_labelScore->Text(), "4321");
  EXPECT_EQ(panel->_labelBestScore->Text(), "5000");
  EXPECT_EQ(panel->_labelTodaysBestScoreValue->Text(), "4321");
  EXPECT_EQ(panel->_labelTimesGoalReached->Text(), "x 11");
  EXPECT_EQ(Find("Canvas/GameplayPanel/buttonStar/starsTag/starsNumber")->GetComponent<engine::TextLabel>()->Text(), "3");

  panel->SetReachGoalUIVisible(false);
  panel->SetReachMilestoneUIVisisble(true);
  panel->SetMilestoneLabelValue("35");
  panel->SetTargetImageIcon("chip_20");
  EXPECT_FALSE(panel->_blockReachGoal->ActiveSelf());
  EXPECT_TRUE(panel->_blockReachMilestone->ActiveSelf());
  EXPECT_EQ(panel->_labelMilestoneValue->Text(), "35");
  EXPECT_EQ(panel->_imageTargetIcon->Sprite(), "chip_20");

  panel->NewTodaysBestScoreReached();
  EXPECT_TRUE(panel->_bestScoreTodayPanel->Object()->ActiveSelf());
}

TEST_F(GameplayPanelTest, InitWiresPauseStarActionCountsAndCoins) {
  Coins::SetValue(55);
  Build();
  int pauseClicks = 0;
  int starClicks = 0;
  panel->PauseButtonClick.Add([&](GameplayPanel& p) {
    EXPECT_EQ(&p, panel);
    ++pauseClicks;
  });
  Tap(panel->_buttonPause);
  Tap(panel->_buttonStar);  // no star ability set yet: nothing happens
  panel->SetAbilityImplementation([&] { ++starClicks; }, nullptr, nullptr, nullptr);
  Tap(panel->_buttonStar);
  EXPECT_EQ(pauseClicks, 1);
  EXPECT_EQ(starClicks, 1);

  maxActions.Invoke(3);
  currentActions.Invoke(1);
  engine::SceneObject* pips = panel->_actionsPanel->_root;
  EXPECT_TRUE(pips->Child(2)->ActiveSelf());
  EXPECT_FALSE(pips->Child(3)->ActiveSelf());
  EXPECT_EQ(pips->Child(1)->GetComponent<engine::Image>()->GetColor(), (engine::Color{0.3f, 0.3f, 0.3f, 1.0f}));

  EXPECT_EQ(panel->CoinsLabel()->Text(), "55");
  Coins::Add(20);
  EXPECT_EQ(panel->CoinsLabel()->Text(), "75");
}

TEST_F(GameplayPanelTest, AbilityButtonsShowFreeUsesOrPriceAndTheirLock) {
  Profile::SetBonusTimeLocked(false);
  Profile::SetBonusTimeFreeUses(2);
  Profile::SetScissorsLocked(false);
  Profile::SetScissorsFreeUses(0);
  Profile::SetBombLocked(true);
  Build();
  EXPECT_EQ(Label(panel->_buttonBonusTime)->Text(), "2");
  EXPECT_EQ(Label(panel->_buttonScissors)->Text(), "40") << "the price once the free uses are spent";
  EXPECT_TRUE(panel->_buttonBomb->Object()->FindChild("lock")->ActiveSelf());
  EXPECT_FALSE(panel->_buttonScissors->Object()->FindChild("lock")->ActiveSelf());

  Profile::SetScissorsFreeUses(3);
  EXPECT_EQ(Label(panel->_buttonScissors)->Text(), "3");
  EXPECT_EQ(panel->_buttonScissors->Object()->FindChild("burst")->GetComponent<engine::ParticleEmitter>()->EmittedTotal(),
            20u);

  // What the buttons sell comes later: a tap takes nothing.
  Coins::SetValue(500);
  Tap(panel->_buttonScissors);
  Tap(panel->_buttonBonusTime);
  EXPECT_EQ(Coins::Value(), 500);
  EXPECT_EQ(Profile::ScissorsFreeUses(), 3);
}

TEST_F(GameplayPanelTest, StarFlightFillsTheStarButtonAtOnePointTwoSeconds) {
  Build();
  const engine::Vec3 from{1.0f, 2.0f, 0.0f};
  const double start = Now();
  panel->SetStarFillWithEffect(from, 0.6f);
  engine::SceneObject* effect = panel->Object()->FindChild("vfxStarTrailEffect");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Layer(), "UI");
  EXPECT_NEAR(effect->Position().x, from.x, 1e-4);
  RunSeconds(0.85f);
  const engine::Vec3 star = panel->_buttonStar->Object()->Position();
  EXPECT_NEAR(effect->Position().x, star.x, 1e-3);
  EXPECT_NEAR(effect->Position().y, star.y, 1e-3);
  EXPECT_FLOAT_EQ(panel->StarFill(), 0.0f);
  RunUntil([&] { return panel->StarFill() > 0.0f; });
  EXPECT_NEAR(Now() - start, 1.2, FRAME + 1e-6);
  EXPECT_FLOAT_EQ(panel->StarFill(), 0.6f);
  EXPECT_EQ(Sounds().back(), "merge_stars_finish");
  RunFrames(1);
  EXPECT_EQ(panel->Object()->FindChild("vfxStarTrailEffect"), nullptr) << "the effect is gone";
}

TEST_F(GameplayPanelTest, GoalChipFliesIntoTheGoalLabelThenTheLabelShakes) {
  Build();
  engine::SceneObject* chipObject = Scene().CreateObject("chip");
  chipObject->AddComponent<engine::SpriteRenderer>();
  Chip* chip = chipObject->AddComponent<Chip>();
  chipObject->SetPosition({0.5f, 0.5f, 0.0f});
  double completedAt = -1.0;
  const double start = Now();
  panel->MoveChipFromBoardToLabel(chip, [&] { completedAt = Now() - start; });
  EXPECT_EQ(chipObject->Layer(), "UI");
  RunSeconds(0.25f);
  EXPECT_NEAR(chipObject->LocalScale().x, 3.0f, 0.05f) << "grows by 2";
  RunSeconds(1.3f);
  EXPECT_NEAR(completedAt, 1.5, FRAME + 1e-6);
  const engine::Vec3 label = panel->_labelTimesGoalReached->Object()->Position();
  EXPECT_NEAR(chipObject->Position().x, label.x, 1e-3);
  EXPECT_NEAR(chipObject->Position().y, label.y, 1e-3);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"collect_targetNumberStart", "quick_transition", "collect_targetNumber"}));
  RunSeconds(0.3f);
  EXPECT_NE(panel->_labelTimesGoalReached->Object()->LocalRotation(), 0.0f) << "the label takes the hit";
  RunSeconds(0.8f);
  EXPECT_EQ(chipObject->Layer(), "Default");
  EXPECT_FLOAT_EQ(panel->_labelTimesGoalReached->Object()->LocalRotation(), 0.0f);
}

TEST_F(GameplayPanelTest, RewardVideoButtonIsReadyFromOneSecondBeforeTwoMinutesAfterTheLastVideo) {
  Profile::SetGetTimestampOfLastRewardVideo(clock.UtcNow() - engine::TimeSpan::FromSeconds(110));
  Build();
  EXPECT_FALSE(video.available);
  EXPECT_NEAR(video.left.TotalSeconds(), 10.0, 0.01);
  clock.Advance(engine::TimeSpan::FromSeconds(9));  // 119 s
  RunFrames(1);
  EXPECT_TRUE(video.available);

  Profile::SetGetTimestampOfLastRewardVideo(clock.UtcNow());
  RunFrames(1);
  EXPECT_FALSE(video.available);
  PressKey(engine::Key::T);  // developer key: as if the last video were long ago
  EXPECT_TRUE(video.available);
  PressKey(engine::Key::F6);
  EXPECT_FLOAT_EQ(panel->StarFill(), 1.0f);
}

TEST_F(GameplayPanelTest, WithoutAVideoTheRewardDisplaysStayHiddenAndTheCheckRepeatsEveryTenSeconds) {
  Build();
  EXPECT_EQ(video.visibleCalls, std::vector<bool>{false}) << "Init asks once";
  EXPECT_EQ(gained.visibleCalls, std::vector<bool>{false});
  RunSeconds(9.0f);
  EXPECT_GT(panel->_rewardedVideoCheckTimer, 0.0f);
  RunSeconds(1.0f);
  EXPECT_GT(panel->_rewardedVideoCheckTimer, 9.0f) << "no ad manager, no video: wait another 10 s";
  EXPECT_EQ(video.visibleCalls.size(), 1u);
}

TEST_F(GameplayPanelTest, GainedRewardCallsGoToTheBoxAndCompletionsRunWithoutOne) {
  Build();
  int done = 0;
  panel->SetGainedProgressValue(0.5f, [&] { ++done; });
  panel->PlayGainedRewardUnlockAnimation([&] { ++done; });
  panel->ForceSetGainedRewardAvailable(true);
  EXPECT_TRUE(gained.gainedAvailable);
  panel->PlayGainedRewardLockedAnimation();
  EXPECT_FALSE(gained.gainedAvailable);
  panel->ResetGainedProgress();
  EXPECT_EQ(gained.calls, (std::vector<std::string>{"progress 0.50", "unlock", "progress 0.00"}));
  EXPECT_EQ(done, 2);

  panel->_gainedRewardPanel = nullptr;
  panel->SetGainedProgressValue(0.7f, [&] { ++done; });
  panel->PlayGainedRewardUnlockAnimation([&] { ++done; });
  panel->ResetGainedProgress();
  EXPECT_EQ(done, 4) << "the chain goes on without a box";
}

TEST_F(GameplayPanelTest, FollowsTheBoardsActionCountsAndGroupsAndLetsGoWhenTheBoardGoesFirst) {
  Build(false);
  engine::SceneObject* tableObject = Scene().CreateObject("Table");
  Table* table = tableObject->AddComponent<Table>();
  panel->Init(table, nullptr, nullptr, nullptr, table->UpdateMaxActionCount, table->UpdateCurrentActionCount);
  table->UpdateMaxActionCount.Invoke(2);
  EXPECT_FALSE(panel->_actionsPanel->_root->Child(2)->ActiveSelf());

  engine::SceneObject* highlight = panel->_buttonScissors->Object()->FindChild("highlight");
  GroupManager& groups = table->GroupManager();
  groups.AddGroup(std::make_unique<ElementsGroup>([]() -> engine::SceneObject* { return nullptr; }));
  groups.GroupCountChange.Invoke(&groups);
  EXPECT_FALSE(highlight->ActiveSelf()) << "one group: no highlight";
  groups.AddGroup(std::make_unique<ElementsGroup>([]() -> engine::SceneObject* { return nullptr; }));
  groups.GroupCountChange.Invoke(&groups);
  EXPECT_TRUE(highlight->ActiveSelf());
  groups.Reset();
  EXPECT_FALSE(highlight->ActiveSelf());

  // The board is destroyed before the screen: the screen must not reach into it afterwards.
  Scene().Destroy(tableObject);
  RunFrames(2);
  Scene().Destroy(panel->Object());
  RunFrames(2);
}

}  // namespace
}  // namespace game
