/*
 * Runs the loading bar and the screen transition frame by frame and compares the moments of their
 * events with the expected times. The two fixtures record times through callbacks: the bar's
 * finish event, and clicks on a button standing in for the game. Times are compared within a frame
 * or two, because a change shows only when a frame runs. The last test needs no frames, as it
 * covers a scene that has no transition object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flow/Loading.h"
#include "flow/Transition.h"
#include "platform/core/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/EventSystem.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "ui/FrameFixture.h"

namespace game {
namespace {

class LoadingTest : public testutil::FrameFixture {
 protected:
  LoadingTest() {
    bar = FullScreenObject("loadingBarTop")->GetComponent<engine::Image>();
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    // The bar continues from its current fill, so the timed tests need it to start empty.
    bar->SetFillAmount(0.0f);
    loading = Scene().CreateObject("Loading")->AddComponent<Loading>();
    loading->SetLoadingBarTop(bar);
    loading->LoadingAnimationFinish.Add([this] { finishedAt.push_back(Now()); });
  }
  engine::Image* bar = nullptr;
  Loading* loading = nullptr;
  std::vector<double> finishedAt;
};

TEST_F(LoadingTest, FillingFromEmptyTakesAboutOnePointOneSecondsThenFinishesHalfASecondLater) {
  loading->SetValue(1.0f);
  const double filled = RunUntil([&] { return bar->FillAmount() >= 1.0f; });
  // The bar fills at 0.9 per second, so a full run takes 1 / 0.9, about 1.11 seconds.
  EXPECT_NEAR(filled, 1.0 / 0.9, FRAME + 1e-6);
  // A full bar is not yet the finish: the event follows half a second later, which leaves the full
  // bar visible for a moment.
  EXPECT_TRUE(finishedAt.empty());
  RunSeconds(1.0f);
  ASSERT_EQ(finishedAt.size(), 1u);
  EXPECT_NEAR(finishedAt[0] - filled, 0.5, FRAME + 1e-6);
}

TEST_F(LoadingTest, PartialStepsFollowTheirSpeedAndRaiseNothing) {
  loading->SetValue(0.5f);
  RunSeconds(0.25f);
  const float halfway = bar->FillAmount();
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 0.5f);
  const double filled = RunUntil([&] { return bar->FillAmount() >= 0.5f; });
  // Half the distance takes half the time, 0.5 / 0.9 or about 0.56 seconds: the speed is fixed,
  // not the duration.
  EXPECT_NEAR(filled, 0.5 / 0.9, FRAME + 1e-6);
  // Far longer than the half second after which a full bar would raise the event, so a partial
  // value raises none at all.
  RunSeconds(2.0f);
  EXPECT_TRUE(finishedAt.empty());

  // A new value stops the running animation and goes on from where the bar is.
  loading->SetValue(1.0f);
  // Adds about 0.9 * 0.2 = 0.18, which brings the bar to about 0.68. That is still below the 0.75
  // asked for next, and the replaced run to 1.0 must neither fill the bar nor raise the event.
  RunSeconds(0.2f);
  loading->SetValue(0.75f);
  RunSeconds(2.0f);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.75f);
  EXPECT_TRUE(finishedAt.empty());
}

class TransitionTest : public testutil::FrameFixture {
 protected:
  TransitionTest() {
    auto* game = FullScreenObject("game")->AddComponent<engine::Button>();
    game->Click.Add([this] { clicksAt.push_back(Now()); });
    transition = Transition::Create(canvas);
  }
  Transition* transition = nullptr;
  std::vector<double> clicksAt;
};

TEST_F(TransitionTest, CoversAfterOneSecondUncoversAfterThreeAndTakesTouchesOnceTheCoverLifts) {
  double midpoint = -1.0;
  double complete = -1.0;
  float alphaAtMidpoint = 0.0f;
  // A tap before the transition proves that the button works; otherwise the missing clicks later
  // would prove nothing.
  TapCentre();
  RunFrames(2);
  ASSERT_EQ(clicksAt.size(), 1u) << "the game takes taps before the transition";
  clicksAt.clear();

  const double start = Now();
  Transition::Do(
      [&] {
        midpoint = Now();
        // Read inside the callback, because the loop below only sees the cover some frames later.
        alphaAtMidpoint = transition->Cover()->Alpha();
      },
      [&] { complete = Now(); });
  EXPECT_EQ(Transition::INST(), transition);
  // Input is already off when Do returns, before a single frame has run.
  EXPECT_FALSE(engine::EventSystem::Get().Enabled());
  // Keeps tapping every 6 frames. The limit of 4 seconds ends the loop if the transition never
  // completes, and the check on complete then fails.
  while (complete < 0.0 && Now() - start < 4.0) {
    TapCentre();
    RunFrames(6);
  }
  EXPECT_NEAR(midpoint - start, 1.0, FRAME + 1e-6);
  EXPECT_EQ(alphaAtMidpoint, 1.0f);
  EXPECT_NEAR(complete - start, 3.0, FRAME + 1e-6);
  // Nothing gets through while the screen closes and holds; the screen showing through the
  // lifting cover takes its taps (the last second).
  ASSERT_FALSE(clicksAt.empty()) << "no tap taken while the cover lifted";
  EXPECT_GE(clicksAt.front() - start, 2.0 - FRAME) << "a tap got through while covered";
  // The cover starts to lift at 2 seconds. With taps 6 frames apart, the first one taken can come
  // up to 6 frames later, plus one frame of tolerance.
  EXPECT_LE(clicksAt.front() - start, 2.0 + 7 * FRAME);
  EXPECT_EQ(transition->Cover()->Alpha(), 0.0f);

  clicksAt.clear();
  TapCentre();
  RunFrames(2);
  EXPECT_EQ(clicksAt.size(), 1u) << "taps reach the game again afterwards";
}

TEST_F(TransitionTest, ATransitionAskedForWhileTheCoverLiftsCoversTheScreenOnceItIsClear) {
  double firstDone = -1.0;
  double secondMidpoint = -1.0;
  double secondDone = -1.0;
  const double start = Now();
  Transition::Do(nullptr, [&] { firstDone = Now(); });
  // The first cover lifts from 2 to 3 seconds, so at 2.5 it is half clear.
  RunSeconds(2.5f);  // the cover lifts: a tap there (Play on the menu) asks for the next one
  Transition::Do([&] { secondMidpoint = Now(); }, [&] { secondDone = Now(); });
  EXPECT_FALSE(engine::EventSystem::Get().Enabled()) << "no second tap meanwhile";
  while (secondDone < 0.0 && Now() - start < 8.0) {
    RunFrames(1);
    // One cover, lifting or closing, never both at once.
    if (firstDone < 0.0) {
      // From here the first cover can only get clearer. If the second one began to close before
      // the first was done, the opacity would climb above 0.5.
      EXPECT_LE(transition->Cover()->Alpha(), 0.5f);
    }
  }
  EXPECT_NEAR(firstDone - start, 3.0, FRAME + 1e-6);
  // The second transition is timed from the end of the first, not from the moment it was asked
  // for. The extra frame allows for the handover between the two.
  EXPECT_NEAR(secondMidpoint - firstDone, 1.0, 2 * FRAME + 1e-6);
  EXPECT_NEAR(secondDone - firstDone, 3.0, 2 * FRAME + 1e-6);
  EXPECT_TRUE(engine::EventSystem::Get().Enabled());
  EXPECT_FALSE(transition->IsRunning());
}

class OwnCanvasTransitionTest : public testutil::FrameFixture {};

TEST_F(OwnCanvasTransitionTest, OnItsOwnCanvasTheClearCoverLetsTapsThroughAndEmptyCallbacksAreFine) {
  int clicks = 0;
  FullScreenObject("game")->AddComponent<engine::Button>()->Click.Add([&] { ++clicks; });
  // Without a canvas the transition makes its own, which the parent's name below confirms.
  Transition* transition = Transition::Create(nullptr);
  EXPECT_EQ(transition->Object()->Parent()->Name(), "TransitionCanvas");
  Transition::Do(nullptr, nullptr);
  // Just past the 3 seconds of a whole transition; both empty callbacks have had their turn by
  // then.
  RunSeconds(3.2f);
  EXPECT_TRUE(engine::EventSystem::Get().Enabled());
  EXPECT_FALSE(transition->IsRunning());
  TapCentre();
  RunFrames(2);
  EXPECT_EQ(clicks, 1);
}

// Without a transition object both callbacks still run, in order and before Do returns, so a
// caller that switches screens in them is not left waiting.
TEST(TransitionWithoutSceneObjectTest, RunsBothCallbacksAtOnceWithAnErrorLine) {
  engine::ScopedCurrent<engine::Scene> scene;
  std::vector<int> order;
  engine::LogCapture log;
  Transition::Do([&] { order.push_back(1); }, [&] { order.push_back(2); });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("No transition in the scene; switching without a fade"));
}

}  // namespace
}  // namespace game
