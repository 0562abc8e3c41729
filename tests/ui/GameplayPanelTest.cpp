/*
 * Exercises the gameplay screen as a game mode and the board would: through its setters, its
 * events, taps on its buttons and the saved Profile and Coins values. The fixture creates the
 * screen, hands it two fake reward displays and passes Init callbacks that only count or record.
 * Tests that care about the first display must set Profile, Coins or the last video's time before
 * Build, because the screen reads them while it is being set up. Flights and fills are checked
 * against frame time, so the waits follow the lengths of the animations. The last test uses a real
 * Table and destroys it before the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/Table.h"
#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/headless/SceneQuery.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"
#include "ui/game/ActionsPanel.h"
#include "ui/game/AbilityUnlockPanel.h"
#include "ui/game/BestScoreTodayPanel.h"
#include "ui/game/GameplayAbilityButtons.h"
#include "ui/game/GameplayAbilityPanel.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/GameplayPanel.h"
#include "ui/game/StarButton.h"
#include "ui/game/TimePanel.h"
#include "ui/UiFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

// Records what the screen asks of the reward displays it does not own.
class FakeRewardViews final : public IGainedRewardView {
 public:
  // Logs the value cut to four characters, so 0.5, written out as "0.500000", becomes "progress
  // 0.50". The completion runs inside the call, which lets a test check the chain without running
  // frames.
  void SetProgress(float value, std::function<void()> onComplete) override {
    calls.push_back("progress " + std::to_string(value).substr(0, 4));
    if (onComplete) onComplete();
  }
  void PlayUnlockAnimation(std::function<void()> onComplete) override {
    calls.push_back("unlock");
    if (onComplete) onComplete();
  }
  // Availability keeps only the latest value, while visibility keeps every call, so that a test
  // can also tell how often the screen asked.
  void SetAvailable(bool available) override { gainedAvailable = available; }
  void SetVisible(bool visible) override { visibleCalls.push_back(visible); }
  std::vector<std::string> calls;
  std::vector<bool> visibleCalls;
  bool gainedAvailable = false;
};

// Stands in for the reward video button: it holds the latest availability and time left, and the
// full list of visibility requests.
class FakeVideoButton final : public IRewardVideoView {
 public:
  void SetAvailable(bool value) override { available = value; }
  void SetTimespan(engine::TimeSpan span) override { left = span; }
  void SetVisible(bool visible) override { visibleCalls.push_back(visible); }
  bool available = false;
  engine::TimeSpan left = engine::TimeSpan::Zero();
  std::vector<bool> visibleCalls;
};

// Holds the screen together with everything it is given, so that tests can fire the action events
// by hand and read back the callbacks. GoogleTest makes a new fixture object for each test, so the
// counters and logs start empty.
class GameplayPanelTest : public testutil::UiFixture {
 protected:
  // The reward displays are set before Init because Init already asks them to hide. With init
  // false the screen is shown without Init, and the test must call Init itself, as the board test
  // does with its own table.
  void Build(bool init = true) {
    panel = GameplayPanel::Create(canvas);
    panel->SetRewardViews(&gained, &video);
    if (init) {
      // The null first argument is the board, so these tests run without one. The last two are the
      // fixture's own events, through which a test plays the board's part.
      panel->Init(
          nullptr, [this] { ++pauses; }, [this] { ++unpauses; }, [this](bool wait) { waits.push_back(wait); },
          maxActions, currentActions);
    }
    panel->Show();
    RunSeconds(0.4f);
  }
  // This is the emitter's running total, so a burst shows as a rise against an earlier reading.
  static std::size_t Burst(engine::ParticleEmitter* emitter) { return emitter->EmittedTotal(); }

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
  // Puts stale values in first. On a fresh screen the checks for an empty ring and zero stars
  // could pass even if PreparePanel reset nothing.
  panel->SetStarFillValue(0.7f);
  panel->SetStarsNumber(2);
  panel->PreparePanel(1200, 300, 2, 0);
  RunSeconds(1.0f);  // the ring empties with the star button's fill animation
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelBestScore")->Text(), "1200");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTodaysBestScoreValue")->Text(), "300");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTimesGoalReached")->Text(), "x 2");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelScore")->Text(), "0");
  EXPECT_FLOAT_EQ(panel->StarFill(), 0.0f);
  EXPECT_EQ(panel->StarsNumber(), 0);

  panel->SetCurrentScore(4321);
  panel->SetHighScore(5000);
  panel->SetTodaysBestScore(4321);
  panel->SetTimesGoalReachedValue(11);
  panel->SetStarsNumber(3);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelScore")->Text(), "4321");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelBestScore")->Text(), "5000");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTodaysBestScoreValue")->Text(), "4321");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTimesGoalReached")->Text(), "x 11");
  EXPECT_EQ(panel->StarsNumber(), 3);
  // The charge count must also reach the label on the star button's knob, not only the value that
  // StarsNumber returns.
  EXPECT_EQ(Find("Canvas/GameplayPanel/abilityButtons/buttonStar/starChargesKnob/chargesValueLabel")
                ->GetComponent<engine::TextLabel>()
                ->Text(),
            "3");

  panel->SetReachGoalUIVisible(false);
  panel->SetReachMilestoneUIVisisble(true);
  panel->SetMilestoneLabelValue("35");
  panel->SetTargetImageIcon("chip_20");
  EXPECT_FALSE(testsupport::FindWidget(*panel, "blockReachGoal")->ActiveSelf());
  EXPECT_TRUE(testsupport::FindWidget(*panel, "blockReachMilestone")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelMilestoneValue")->Text(), "35");
  EXPECT_EQ(testsupport::Widget<engine::Image>(*panel, "imageTargetIcon")->Sprite(), "chip_20");

  panel->NewTodaysBestScoreReached();
  EXPECT_TRUE(panel->GetBestScoreTodayPanel()->Object()->ActiveSelf());
}

TEST_F(GameplayPanelTest, InitWiresPauseStarActionCountsAndCoins) {
  // Set before Build, so the 55 checked at the end has to be read during set-up. The 75 after
  // Add(20) has to come from a change notice, as no frame runs in between.
  Coins::SetValue(55);
  Build();
  int pauseClicks = 0;
  int starClicks = 0;
  panel->PauseButtonClick.Add([&](GameplayPanel& p) {
    EXPECT_EQ(&p, panel);
    ++pauseClicks;
  });
  Tap(testsupport::Widget<engine::Button>(*panel, "buttonPause"));
  // The arguments are, in order, the star, scissors, bonus time and bomb actions. A null leaves
  // that ability without an action.
  panel->SetAbilityImplementation([&] { ++starClicks; }, nullptr, nullptr, nullptr);
  Tap(panel->GetButtonStar());  // no charge: the star button takes no tap
  panel->SetStarsNumber(1);
  Tap(panel->GetButtonStar());
  panel->SetAbilityImplementation(nullptr, nullptr, nullptr, nullptr);
  Tap(panel->GetButtonStar());  // the mode has taken its abilities back
  EXPECT_EQ(pauseClicks, 1);
  EXPECT_EQ(starClicks, 1);

  // With a maximum of 3, children 0 to 2 are shown and child 3 is hidden. With a current count of
  // 1, child 1 is already drawn in dark grey.
  maxActions.Invoke(3);
  currentActions.Invoke(1);
  engine::SceneObject* pips = testsupport::FindWidget(*panel->GetActionsPanel(), "root");
  EXPECT_TRUE(pips->Child(2)->ActiveSelf());
  EXPECT_FALSE(pips->Child(3)->ActiveSelf());
  EXPECT_EQ(pips->Child(1)->GetComponent<engine::Image>()->GetColor(), (engine::Color{0.3f, 0.3f, 0.3f, 1.0f}));

  EXPECT_EQ(panel->CoinsLabel()->Text(), "55");
  Coins::Add(20);
  EXPECT_EQ(panel->CoinsLabel()->Text(), "75");
}

TEST_F(GameplayPanelTest, TheScreenHasOneSetOfAbilityButtonsShowingFreeUsesPricesAndLocks) {
  // Sets up one button in each state before the screen is built: bonus time with two free uses,
  // scissors unlocked but with none left, and the bomb locked.
  Profile::SetBonusTimeLocked(false);
  Profile::SetBonusTimeFreeUses(2);
  Profile::SetScissorsLocked(false);
  Profile::SetScissorsFreeUses(0);
  Profile::SetBombLocked(true);
  Build();
  ASSERT_NE(panel->GetAbilityButtons(), nullptr);
  EXPECT_EQ(panel->GetButtonBonusTime(), panel->GetAbilityButtons()->GetButtonBonusTime());
  EXPECT_EQ(panel->GetButtonStar(), panel->GetAbilityButtons()->GetButtonStar());
  // As a script names them: one of each.
  for (const char* name : {"buttonStar", "buttonBonusTime", "buttonScissors", "buttonBomb"}) {
    // Counts active objects only and wants exactly one, since a second match would leave it
    // unclear which button a name means.
    EXPECT_EQ(engine::FindActiveObjects(Scene(), std::string("GameplayPanel/") + name).size(), 1u) << name;
  }
  EXPECT_EQ(Find("Canvas/AbilityUnlockPanel"), panel->GetAbilityUnlockPanel()->Object())
      << "the dialog is on the canvas";

  EXPECT_EQ(panel->GetButtonBonusTime()->FreeUsesText(), "2");
  EXPECT_TRUE(panel->GetButtonScissors()->PriceShown()) << "the price once the free uses are spent";
  EXPECT_EQ(panel->GetButtonScissors()->PriceText(), "40");
  EXPECT_TRUE(panel->GetButtonBomb()->LockedShown());
  EXPECT_FALSE(panel->GetButtonScissors()->LockedShown());

  // Changing the saved value updates the button at once. The total equals one EMIT_COUNT, so the
  // raise from 0 to 3 bursts once and building the screen did not burst at all.
  Profile::SetScissorsFreeUses(3);
  EXPECT_EQ(panel->GetButtonScissors()->FreeUsesText(), "3");
  EXPECT_EQ(Burst(testsupport::Widget<engine::ParticleEmitter>(*panel->GetButtonScissors(), "ps")),
            static_cast<std::size_t>(GameplayAbilityPanel::EMIT_COUNT));
}

TEST_F(GameplayPanelTest, AbilityTapsSellThroughTheModesImplementationAndUseTheScreensPieces) {
  Profile::SetBonusTimeLocked(false);
  Profile::SetBonusTimeFreeUses(1);
  Profile::SetBombLocked(true);
  Coins::SetValue(500);
  Build();
  std::vector<std::string> calls;
  // Bonus time works in two steps: the outer function runs at the tap, and the function it returns
  // runs when the effect has landed. Both write to the local log by reference, so the log has to
  // live as long as abilities can still be tapped.
  panel->SetAbilityImplementation(
      nullptr, nullptr,
      [&] {
        calls.push_back("prepare bonus time");
        return std::function<void()>([&] { calls.push_back("start bonus time"); });
      },
      [&] {
        calls.push_back("bomb");
        return std::make_shared<Ability::UseData>();
      });

  // A locked ability: the screen's message, nothing taken.
  Tap(panel->GetButtonBomb()->GetClickArea());
  EXPECT_TRUE(panel->GetGameplayMessagePanel()->Object()->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel->GetGameplayMessagePanel(), "labelValue")->Text(),
            GameplayAbilityButtons::LOCKED_MESSAGE);
  // The lock is checked before anything else happens: the mode's bomb action is not called and no
  // coins are spent.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Coins::Value(), 500);

  // Bonus time: a free use, then the flight to the turn timer's icon and its hourglass burst.
  const std::size_t hourglass = Burst(testsupport::Widget<engine::ParticleEmitter>(*panel->GetTimePanel(), "timerPS"));
  Tap(panel->GetButtonBonusTime()->GetClickArea());
  // The free use is taken at the tap, before the effect has flown, and is used up before any coins
  // are.
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 0);
  EXPECT_EQ(Coins::Value(), 500);
  EXPECT_EQ(calls, std::vector<std::string>{"prepare bonus time"});
  // The pointer is good only while the effect lives. It is read at 2.0 s, but by the frame after
  // 2.2 s the object is gone, so later checks look it up by name again.
  engine::SceneObject* effect = panel->Object()->FindChild("vfxTimestopEffect");
  ASSERT_NE(effect, nullptr) << "the effect flies in the screen";
  RunSeconds(2.0f);
  const engine::Vec3 icon = panel->GetTimePanel()->TimerIconPosition();
  EXPECT_NEAR(effect->Position().x, icon.x, 0.05f);
  EXPECT_NEAR(effect->Position().y, icon.y, 0.05f);
  // At 2.0 s the effect is at the icon, and by 2.2 s the start function and the hourglass burst
  // must both have followed.
  RunSeconds(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"prepare bonus time", "start bonus time"}));
  EXPECT_GT(Burst(testsupport::Widget<engine::ParticleEmitter>(*panel->GetTimePanel(), "timerPS")), hourglass);
  RunFrames(1);
  EXPECT_EQ(panel->Object()->FindChild("vfxTimestopEffect"), nullptr);

  // The second bonus time is paid with coins at the remote price.
  Tap(panel->GetButtonBonusTime()->GetClickArea());
  // The only free use went on the first tap, so this one costs coins. Taking the price from
  // RemoteConfig keeps the check right if the configured cost changes.
  EXPECT_EQ(Coins::Value(), 500 - RemoteConfig::CostOfBonusTimeAbility());
}

TEST_F(GameplayPanelTest, ANewGameUnlocksAnAbilityWithThePresentationHoldingTheGame) {
  // One game played is what makes PrepareForNewGame unlock bonus time here. It clears the lock,
  // grants two free uses, pauses the game and opens the dialog.
  Profile::SetGamesPlayed(1);
  Build();
  panel->PrepareForNewGame();
  EXPECT_FALSE(Profile::BonusTimeLocked());
  EXPECT_EQ(Profile::BonusTimeFreeUses(), 2);
  EXPECT_EQ(pauses, 1) << "the screen's pause action";
  EXPECT_EQ(panel->GetAbilityUnlockPanel()->AbilityName(), GameplayAbilityButtons::BONUS_TIME_TITLE);
  RunSeconds(0.5f);
  // The game stays held until the player confirms. After the tap the presentation finishes, asks
  // once to wait for input and lifts the pause once.
  Tap(panel->GetAbilityUnlockPanel()->GetButtonGotIt());
  RunSeconds(2.0f);
  EXPECT_EQ(waits, std::vector<bool>{true}) << "the screen's waiting-for-input action";
  EXPECT_EQ(unpauses, 1);
  EXPECT_EQ(panel->GetButtonBonusTime()->FreeUsesText(), "2");

  // By turn, as the mode asks.
  Profile::SetScissorsLocked(false);
  // This path opens the dialog and pauses again without a new game. The count of 2 includes the
  // pause from the first unlock.
  panel->PlayScissorsUnlockAnimation();
  EXPECT_EQ(panel->GetAbilityUnlockPanel()->AbilityName(), GameplayAbilityButtons::SCISSORS_TITLE);
  EXPECT_EQ(pauses, 2);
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
  // At 0.85 s the star has arrived but the ring is still empty, so arriving and filling are
  // separate steps.
  RunSeconds(0.85f);
  const engine::Vec3 star = panel->GetButtonStar()->Object()->Position();
  EXPECT_NEAR(effect->Position().x, star.x, 1e-3);
  EXPECT_NEAR(effect->Position().y, star.y, 1e-3);
  EXPECT_FLOAT_EQ(panel->StarFill(), 0.0f);
  const std::size_t bursts = Burst(testsupport::Widget<engine::ParticleEmitter>(*panel->GetButtonStar(), "ps"));
  // Steps frames until the star button bursts, so the time read next is the moment of the burst to
  // within one frame, hence the tolerance of FRAME around 1.2 s.
  RunUntil([&] { return Burst(testsupport::Widget<engine::ParticleEmitter>(*panel->GetButtonStar(), "ps")) > bursts; });
  EXPECT_NEAR(Now() - start, 1.2, FRAME + 1e-6);
  EXPECT_EQ(Sounds().back(), "merge_stars_finish");
  RunFrames(1);
  EXPECT_EQ(panel->Object()->FindChild("vfxStarTrailEffect"), nullptr) << "the effect is gone";
  RunSeconds(StarButton::FILL_SEQUENCE_TIME);  // the star button's own fill animation
  EXPECT_FLOAT_EQ(panel->StarFill(), 0.6f);
}

TEST_F(GameplayPanelTest, GoalChipFliesIntoTheGoalLabelThenTheLabelShakes) {
  Build();
  engine::SceneObject* chipObject = Scene().CreateObject("chip");
  chipObject->AddComponent<engine::SpriteRenderer>();
  Chip* chip = chipObject->AddComponent<Chip>();
  chipObject->SetPosition({0.5f, 0.5f, 0.0f});
  // A negative time means the completion has not run, so a callback that never comes fails the 1.5
  // s check.
  double completedAt = -1.0;
  const double start = Now();
  panel->MoveChipFromBoardToLabel(chip, [&] { completedAt = Now() - start; });
  EXPECT_EQ(chipObject->Layer(), "UI");
  RunSeconds(0.25f);
  EXPECT_NEAR(chipObject->LocalScale().x, 3.0f, 0.05f) << "grows by 2";
  RunSeconds(0.25f);
  // It flies straight at the counter: every frame on the line from the board to the label and
  // nearer to the label than the last (never swinging back down over the ability bar first).
  const engine::Vec3 label =
      testsupport::Widget<engine::TextLabel>(*panel, "labelTimesGoalReached")->Object()->Position();
  // Taken 0.5 s into the move, after the chip has grown, so the line is measured from where the
  // flight begins. The 60 frames below then cover the remaining second up to 1.5 s.
  const engine::Vec3 from = chipObject->Position();
  // The small slack lets the first frame pass if the chip has not moved yet.
  float lastDistance = engine::Vec2{label.x - from.x, label.y - from.y}.Length() + 1e-4f;
  for (int frame = 0; frame < 60; ++frame) {
    RunFrames(1);
    const engine::Vec3 at = chipObject->Position();
    const float distance = engine::Vec2{label.x - at.x, label.y - at.y}.Length();
    EXPECT_LE(distance, lastDistance) << "frame " << frame;
    EXPECT_GE(at.y, std::min(from.y, label.y) - 1e-3f) << "frame " << frame;
    // The cross product is zero when the chip is on the line from start to label. With a start of
    // (0,0) and a label at (3,4), the point (1.5,2) gives 3 x 2 - 4 x 1.5 = 0, while (1.5,2.1)
    // gives 0.3, which is its distance of 0.06 from the line times the line's length of 5.
    const float cross = (label.x - from.x) * (at.y - from.y) - (label.y - from.y) * (at.x - from.x);
    EXPECT_NEAR(cross, 0.0f, 1e-2f) << "frame " << frame;
    lastDistance = distance;
  }
  RunSeconds(0.1f);
  EXPECT_NEAR(completedAt, 1.5, FRAME + 1e-6);
  EXPECT_NEAR(chipObject->Position().x, label.x, 1e-3);
  EXPECT_NEAR(chipObject->Position().y, label.y, 1e-3);
  EXPECT_EQ(Sounds(),
            (std::vector<std::string>{"collect_targetNumberStart", "quick_transition", "collect_targetNumber"}));
  RunSeconds(0.3f);
  EXPECT_NE(testsupport::Widget<engine::TextLabel>(*panel, "labelTimesGoalReached")->Object()->LocalRotation(), 0.0f)
      << "the label takes the hit";
  // By now the shake is over: the label must be back at exactly zero rotation, and the chip must
  // have left the UI layer it was moved to for the flight.
  RunSeconds(0.8f);
  EXPECT_EQ(chipObject->Layer(), "Default");
  EXPECT_FLOAT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTimesGoalReached")->Object()->LocalRotation(),
                  0.0f);
}

TEST_F(GameplayPanelTest, RewardVideoButtonIsReadyFromOneSecondBeforeTwoMinutesAfterTheLastVideo) {
  // The last video was 110 s ago, so 120 - 110 = 10 s are left. The fake starts with no time left,
  // so the 10 s can only have come from the screen.
  Profile::SetGetTimestampOfLastRewardVideo(clock.UtcNow() - engine::TimeSpan::FromSeconds(110));
  Build();
  EXPECT_FALSE(video.available);
  EXPECT_NEAR(video.left.TotalSeconds(), 10.0, 0.01);
  // Brings the age to 110 + 9 = 119 s, one second short of two minutes, where the button already
  // counts as ready. The frame lets the screen look at the clock again.
  clock.Advance(engine::TimeSpan::FromSeconds(9));  // 119 s
  RunFrames(1);
  EXPECT_TRUE(video.available);

  Profile::SetGetTimestampOfLastRewardVideo(clock.UtcNow());
  RunFrames(1);
  EXPECT_FALSE(video.available);
  ::setenv("MERGE_DEV_MENU", "1", 1);  // the developer keys are the studio's
  // The development switch stays set for both key presses and is removed afterwards, because the
  // environment belongs to the whole process and would carry over into later tests.
  PressKey(engine::Key::T);            // developer key: as if the last video were long ago
  EXPECT_TRUE(video.available);
  PressKey(engine::Key::F5);  // developer key: a full ring, which becomes a charge
  ::unsetenv("MERGE_DEV_MENU");
  RunSeconds(StarButton::FILL_SEQUENCE_TIME);
  EXPECT_EQ(panel->StarsNumber(), 1);
}

TEST_F(GameplayPanelTest, WithoutAVideoTheRewardDisplaysStayHiddenAndTheScreenKeepsLooking) {
  Build();
  EXPECT_EQ(video.visibleCalls, std::vector<bool>{false}) << "Init asks once";
  EXPECT_EQ(gained.visibleCalls, std::vector<bool>{false});
  RunSeconds(10.0f);
  EXPECT_TRUE(panel->GetLookingForVideo()) << "no ad manager, no video: still looking";
  // Ten seconds of searching must not repeat the hide request: the list still holds only the one
  // from Init.
  EXPECT_EQ(video.visibleCalls.size(), 1u);
}

TEST_F(GameplayPanelTest, GainedRewardCallsGoToTheBoxAndCompletionsRunWithoutOne) {
  Build();
  int done = 0;
  // The fake runs completions inside the call, so both are counted without running a frame.
  panel->SetGainedProgressValue(0.5f, [&] { ++done; });
  panel->PlayGainedRewardUnlockAnimation([&] { ++done; });
  panel->ForceSetGainedRewardAvailable(true);
  EXPECT_TRUE(gained.gainedAvailable);
  panel->PlayGainedRewardLockedAnimation();
  EXPECT_FALSE(gained.gainedAvailable);
  // The reset reaches the box as a progress of 0, which is why the log ends with "progress 0.00".
  panel->ResetGainedProgress();
  EXPECT_EQ(gained.calls, (std::vector<std::string>{"progress 0.50", "unlock", "progress 0.00"}));
  EXPECT_EQ(done, 2);

  // Takes away the gained reward box but passes the current video button back in, so only one
  // display changes. The screen must now run both completions itself, taking the count from 2 to
  // 4, and the reset must cope with having no box.
  panel->SetRewardViews(nullptr, panel->GetPanelRewardVideo());
  panel->SetGainedProgressValue(0.7f, [&] { ++done; });
  panel->PlayGainedRewardUnlockAnimation([&] { ++done; });
  panel->ResetGainedProgress();
  EXPECT_EQ(done, 4) << "the chain goes on without a box";
}

TEST_F(GameplayPanelTest, FollowsTheBoardsActionCountsAndGroupsAndLetsGoWhenTheBoardGoesFirst) {
  Build(false);
  engine::SceneObject* tableObject = Scene().CreateObject("Table");
  Table* table = tableObject->AddComponent<Table>();
  // Here the screen gets a real board and that board's own events. The pause, unpause and wait
  // callbacks are null, so nothing in this test may depend on them.
  panel->Init(table, nullptr, nullptr, nullptr, table->UpdateMaxActionCount, table->UpdateCurrentActionCount);
  table->UpdateMaxActionCount.Invoke(2);
  EXPECT_FALSE(testsupport::FindWidget(*panel->GetActionsPanel(), "root")->Child(2)->ActiveSelf());

  GameplayAbilityPanel* scissors = panel->GetButtonScissors();
  GroupManager& groups = table->GroupManager();
  // Only the number of groups matters here, so the element factory returns null. The test fires
  // the count event by hand after each AddGroup. One group gives no highlight and two do.
  groups.AddGroup(std::make_unique<ElementsGroup>([]() -> engine::SceneObject* { return nullptr; }));
  groups.GroupCountChange.Invoke(&groups);
  EXPECT_FALSE(scissors->HighlightShown()) << "one group: no highlight";
  groups.AddGroup(std::make_unique<ElementsGroup>([]() -> engine::SceneObject* { return nullptr; }));
  groups.GroupCountChange.Invoke(&groups);
  EXPECT_TRUE(scissors->HighlightShown());
  // The test fires no event after this, so Reset itself must tell the screen that the groups are
  // gone.
  groups.Reset();
  EXPECT_FALSE(scissors->HighlightShown());

  // The board is destroyed before the screen: the screen must not reach into it afterwards.
  Scene().Destroy(tableObject);
  // The groups reference above belongs to the destroyed board and must not be used from here on.
  RunFrames(2);
  Profile::SetScissorsLocked(false);
  Profile::SetScissorsFreeUses(1);
  // The scissors are unlocked, have a free use and have a working action, so the missing board is
  // the only thing left that can stop the tap from spending the use.
  panel->SetAbilityImplementation(
      nullptr, [] { return std::make_shared<Ability::UseData>(); }, nullptr, nullptr);
  Tap(scissors->GetClickArea());
  EXPECT_EQ(Profile::ScissorsFreeUses(), 1) << "no board, no groups to cut";
  // The screen goes after the board, and the extra frames give anything still bound to either of
  // them a chance to run.
  Scene().Destroy(panel->Object());
  RunFrames(2);
}

}  // namespace
}  // namespace game
