/*
 * Drives the two congratulation screens through frames and taps on the UI fixture's canvas, then
 * reads back labels, rotations, scales, confetti totals and sound names. A screen is created,
 * given Init and, in all but the shine test, Show before it is used. Confetti counts are running
 * totals over a screen's life, so a later expectation includes the earlier bursts. Animated
 * changes are checked after enough frame time has run, while immediate ones are checked straight
 * after the call with no frame between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/TextLabel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "ui/UiFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

class CelebrationsTest : public testutil::UiFixture {};

TEST_F(CelebrationsTest, FifteenAndGoalMessagesBurstAndPlayOnRunsTheContinuation) {
  CongratulationsPanel* congratulations = CongratulationsPanel::Create(canvas);
  congratulations->Init();
  congratulations->Show();
  congratulations->ShowMessage(CongratulationsPanel::DisplayMessages::Fifteen);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*congratulations, "labelNumberValue")->Text(), "15");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*congratulations, "labelDescription")->Text(), "You made it to");
  EXPECT_EQ(congratulations->GetPsConfetiGlobal()->EmittedTotal(), 50u);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"confeti_explosion", "congratulations_1"}));

  // The same Play On button is tapped three times: once with no handler waiting, then twice with
  // one. Only the taps after WaitForButtonClick may count.
  RunSeconds(0.4f);
  Tap(testsupport::Widget<engine::Button>(*congratulations, "buttonPlayOn"));  // nothing pending yet: nothing happens
  int first = 0;
  int second = 0;
  // Only one continuation is held, so the second call replaces the first. Using it does not clear
  // it, so two taps give second == 2 while first stays 0.
  congratulations->WaitForButtonClick([&] { ++first; });
  congratulations->WaitForButtonClick([&] { ++second; });
  Tap(testsupport::Widget<engine::Button>(*congratulations, "buttonPlayOn"));
  Tap(testsupport::Widget<engine::Button>(*congratulations, "buttonPlayOn"));
  EXPECT_EQ(first, 0) << "replaced";
  EXPECT_EQ(second, 2) << "stays set after use";

  congratulations->ShowMessage(CongratulationsPanel::DisplayMessages::TargetNumber);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*congratulations, "labelNumberValue")->Text(), "20");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*congratulations, "labelDescription")->Text(), "Keep collecting");
  congratulations->ShowMessage(CongratulationsPanel::DisplayMessages::None);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*congratulations, "labelNumberValue")->Text(), "20")
      << "None leaves the texts";
  // Each ShowMessage adds 50 particles, so Fifteen, TargetNumber and None make 3 x 50 = 150. None
  // therefore still bursts, though it leaves both labels alone.
  EXPECT_EQ(congratulations->GetPsConfetiGlobal()->EmittedTotal(), 150u);
}

TEST_F(CelebrationsTest, ShinesTurnAtTheirOwnPace) {
  CongratulationsPanel* congratulations = CongratulationsPanel::Create(canvas);
  congratulations->Init();
  // Show is not called here, so the shines must turn from Init alone. After 4.5 s shine1 has made
  // half a turn (one turn in 9 s), and shine2 stands at 360 x 4.5 / 16 = 101.25 degrees (one turn
  // in 16 s). The 2 degrees of tolerance are about three frames of shine1's 40 degrees a second.
  RunSeconds(4.5f);
  EXPECT_NEAR(testsupport::FindWidget(*congratulations, "shine1")->LocalRotation(), 180.0f, 2.0f);
  EXPECT_NEAR(testsupport::FindWidget(*congratulations, "shine2")->LocalRotation(), 360.0f * 4.5f / 16.0f, 2.0f);
}

// Gives each test a milestone screen that has already had Init, Show and 0.4 s of frames, so the
// bodies begin with a screen on display. The base fixture is constructed first, which is why
// canvas can be used in this constructor.
class MilestoneTest : public testutil::UiFixture {
 protected:
  MilestoneTest() {
    milestone = MilestoneCongratulationsPanel::Create(canvas);
    milestone->Init();
    milestone->Show();
    RunSeconds(0.4f);
  }
  MilestoneCongratulationsPanel* milestone = nullptr;
};

TEST_F(MilestoneTest, TextsAndTheMainButton) {
  milestone->SetReachedGoal("25");
  milestone->SetNextGoal("30");
  milestone->SetFooter("Next target");
  milestone->SetMainButtonLabelText("Claim");
  milestone->SetRewardImageAndValue("coin", 150);
  EXPECT_EQ(milestone->GetLabelReachedValue()->Text(), "25");
  EXPECT_EQ(milestone->GetLabelNextGoalValue()->Text(), "30");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*milestone, "labelFooter")->Text(), "Next target");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*milestone, "labelMainButton")->Text(), "Claim");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*milestone, "labelRewardValue")->Text(), "150");
  EXPECT_EQ(milestone->RewardIconImage()->Sprite(), "coin");

  int clicks = 0;
  // The event hands over the panel that raised it, and the handler checks that this is the one
  // under test.
  milestone->MainButtonClick.Add([&](Panel& p) {
    EXPECT_EQ(&p, milestone);
    ++clicks;
  });
  // With false as the second argument the button appears without its animation, so it can be
  // tapped straight away with no frames run first.
  milestone->SetMainButtonVisible(true, false);
  Tap(testsupport::Widget<engine::Button>(*milestone, "buttonMain"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(MilestoneTest, ElementsPopInAndOutOverASecondAndHideAllIsImmediate) {
  milestone->HideAllElements();
  // No frame runs between HideAllElements and these checks, so the hiding cannot be a tween.
  // FindWidget also finds inactive objects, which lets the test reach them once they are hidden.
  for (engine::SceneObject* o :
       {testsupport::FindWidget(*milestone, "shine0"), testsupport::FindWidget(*milestone, "shine1"),
        testsupport::FindWidget(*milestone, "shine2"), testsupport::FindWidget(*milestone, "imageReachedGoal"),
        milestone->GetImageRewardIcon(), milestone->GetNextRewardBlock(),
        testsupport::Widget<engine::Button>(*milestone, "buttonMain")->Object()}) {
    EXPECT_FALSE(o->ActiveSelf()) << o->Name();
  }

  // The object is made active at once but at scale 0, then grows. Its activity therefore says
  // nothing about how far the animation has got, and the scale has to be read too.
  milestone->SetReachedGoalVisible(true);
  EXPECT_TRUE(testsupport::FindWidget(*milestone, "imageReachedGoal")->ActiveSelf());
  EXPECT_TRUE(testsupport::FindWidget(*milestone, "shine1")->ActiveSelf());
  EXPECT_FLOAT_EQ(testsupport::FindWidget(*milestone, "imageReachedGoal")->LocalScale().x, 0.0f);
  EXPECT_EQ(milestone->GetPsConfetiGlobal()->EmittedTotal(), 50u);
  // The exact comparison with 1 needs a finished tween, so the wait is the one second of growth
  // plus 0.05 s, about three frames at 60 fps.
  RunSeconds(1.05f);
  EXPECT_FLOAT_EQ(testsupport::FindWidget(*milestone, "imageReachedGoal")->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(testsupport::FindWidget(*milestone, "shine2")->LocalScale().x, 1.0f);

  milestone->SetRewardBlockVisible(true, false);
  EXPECT_TRUE(milestone->GetImageRewardIcon()->ActiveSelf());
  // An animated hide keeps the object active until it has shrunk. At 0.8 s it is still active but
  // smaller than 0.8, and at 0.8 + 0.25 = 1.05 s it has been switched off.
  milestone->SetRewardBlockVisible(false, true);
  RunSeconds(0.8f);
  EXPECT_TRUE(milestone->GetImageRewardIcon()->ActiveSelf()) << "visible while it shrinks";
  EXPECT_LT(milestone->GetImageRewardIcon()->LocalScale().x, 0.8f);
  RunSeconds(0.25f);
  EXPECT_FALSE(milestone->GetImageRewardIcon()->ActiveSelf());

  milestone->SetNextRewardAtBlockVisible(true, false);
  EXPECT_TRUE(milestone->GetNextRewardBlock()->ActiveSelf());
  milestone->SetNextRewardAtBlockVisible(false, false);
  EXPECT_FALSE(milestone->GetNextRewardBlock()->ActiveSelf());
}

}  // namespace
}  // namespace game
