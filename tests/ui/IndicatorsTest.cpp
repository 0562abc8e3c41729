/*
 * Checks the small indicators shown during play by changing a panel and reading back the widgets a
 * player would see. Each test creates its own panel on the fixture's canvas, calls its setters or
 * Show and Hide, then moves time on with RunSeconds or RunFrames before looking again. Checks made
 * before time moves pin down what a call does at once; those made after it pin down the animations
 * and timers. Deadlines are usually bracketed by one look just before and one just after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TextLabel.h"
#include "ui/game/ActionsPanel.h"
#include "ui/game/BestScoreTodayPanel.h"
#include "ui/game/FeverMeterPanel.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/TableHighlightPanel.h"
#include "ui/game/TimePanel.h"
#include "ui/UiFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

class IndicatorsTest : public testutil::UiFixture {};

TEST_F(IndicatorsTest, ActionPipsShowTheTurnsMovesAndGreyTheSpentOnes) {
  ActionsPanel* actions = ActionsPanel::Create(canvas, 5);
  actions->SetActionCountMax(3);
  std::vector<bool> shown;
  // Relies on the pips being the first five children of "root", in display order.
  for (std::size_t i = 0; i < 5; ++i)
    shown.push_back(testsupport::FindWidget(*actions, "root")->Child(i)->ActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false}));
  // One move left of three: pip 0 stays white, while pips 1 and 2 turn grey but stay opaque.
  actions->SetActionCountCurrent(1);
  auto color = [&](std::size_t i) {
    return testsupport::FindWidget(*actions, "root")->Child(i)->GetComponent<engine::Image>()->GetColor();
  };
  EXPECT_EQ(color(0), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(color(1), (engine::Color{0.3f, 0.3f, 0.3f, 1.0f}));
  EXPECT_EQ(color(2), (engine::Color{0.3f, 0.3f, 0.3f, 1.0f}));
}

TEST_F(IndicatorsTest, ASecondMessageGetsItsFullTimeAfterTheSecondCall) {
  GameplayMessagePanel* message = GameplayMessagePanel::Create(canvas);
  message->ViewText("first");
  // Shorter than the 1.5 s a message stays, so the first timer is still pending when the second
  // text arrives. Left running, it would hide that text after only about 0.5 s.
  RunSeconds(1.0f);
  const double second = Now();
  message->ViewText("Unlocks after next <b>Play</b>");
  EXPECT_EQ(message->ShownText(), "Unlocks after next <b>Play</b>");
  double hiddenAt = -1.0;
  // Stops at the first frame that finds the panel hidden. If that never happens, hiddenAt stays at
  // -1 and the check below fails instead of the loop running forever.
  for (int frame = 0; frame < 150 && hiddenAt < 0.0; ++frame) {
    RunFrames(1);
    if (!message->IsShown()) hiddenAt = Now();
  }
  EXPECT_NEAR(hiddenAt - second, 1.5, 2 * FRAME) << "the first timer no longer counts";
}

// The slot shows one message, the most urgent; one that gave way comes back when the one in
// front of it goes.
TEST_F(IndicatorsTest, TheHintSlotShowsTheMostUrgentMessageOnly) {
  using Channel = GameplayMessagePanel::Channel;
  GameplayMessagePanel* slot = GameplayMessagePanel::Create(canvas);
  EXPECT_FALSE(slot->IsShown());
  slot->SetMessage(Channel::Waiting, "Touch a chip to go on");
  EXPECT_EQ(slot->ShownText(), "Touch a chip to go on");
  slot->SetMessage(Channel::Tutorial, "Drag to free space.");
  slot->SetMessage(Channel::Aim, "Tap a row: clears 3 rows");
  EXPECT_EQ(slot->ShownText(), "Tap a row: clears 3 rows");
  // A timed text goes in front of all three channels without clearing them, so the aim hint is
  // back once its time is up.
  slot->ViewText("Unlocks after next <b>Play</b>");
  EXPECT_EQ(slot->ShownText(), "Unlocks after next <b>Play</b>");
  RunSeconds(GameplayMessagePanel::DEFAULT_TIME + 0.1f);
  EXPECT_EQ(slot->ShownText(), "Tap a row: clears 3 rows");
  // The tutorial text was set before the aim hint and kept behind it, so it shows now without
  // being set again.
  slot->ClearMessage(Channel::Aim);
  EXPECT_EQ(slot->ShownText(), "Drag to free space.");
  slot->ClearMessage(Channel::Tutorial);
  slot->ClearMessage(Channel::Waiting);
  EXPECT_FALSE(slot->IsShown());
  EXPECT_EQ(slot->ShownText(), "");
}

TEST_F(IndicatorsTest, HighlightBarFillsInNineTenthsOfASecondAndReportsItOnce) {
  TimePanel* time = TimePanel::Create(canvas);
  int reached = 0;
  double reachedAt = -1.0;
  time->HighlightFillReachValueMaxValue = [&] {
    ++reached;
    reachedAt = Now();
  };
  time->SetHighlightProgress(0.0f);
  time->SetHighlightProgressAnimated(1.0f);
  const double start = Now();
  // Keeps going after the bar is full, so a second report would show up in the count.
  for (int frame = 0; frame < 120; ++frame) {
    RunFrames(1);
    // The panel is ticked by hand with the same step that RunFrames has just put on the clock,
    // which keeps the fill and Now() together.
    time->Tick(static_cast<float>(FRAME));
  }
  EXPECT_EQ(reached, 1);
  // The end can only be noticed on a frame, hence one frame of tolerance; the tiny extra absorbs
  // rounding.
  EXPECT_NEAR(reachedAt - start, 0.9, FRAME + 1e-6);
  EXPECT_FLOAT_EQ(time->HighlightImageFillValue(), 1.0f);
  const engine::Vec3 end = time->HighlightFillPosition();
  EXPECT_FLOAT_EQ(end.x,
                  testsupport::Widget<engine::Image>(*time, "highlightImage")->Object()->GetRectTransform()->Size().x);
  EXPECT_EQ(time->GetHighlightPS()->AnchoredPosition(), (engine::Vec2{end.x, end.y}))
      << "the effect sits at the bar's end";
}

TEST_F(IndicatorsTest, TimerBarsAndHourglass) {
  TimePanel* time = TimePanel::Create(canvas);
  time->SetTimeProgress(0.25f);
  time->SetBonusProgress(0.5f);
  EXPECT_FLOAT_EQ(testsupport::Widget<engine::Image>(*time, "progressImage")->FillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(testsupport::Widget<engine::Image>(*time, "bonusProgressImage")->FillAmount(), 0.5f);
  // Any progress above zero, even a tenth, must turn the emitter on; exactly zero turns it off.
  time->SetFeverProgress(0.1f);
  EXPECT_TRUE(testsupport::FindWidget(*time, "feverEmitter")->ActiveSelf());
  time->SetFeverProgress(0.0f);
  EXPECT_FALSE(testsupport::FindWidget(*time, "feverEmitter")->ActiveSelf());
  time->EmitFromHourglass();
  EXPECT_EQ(testsupport::Widget<engine::ParticleEmitter>(*time, "timerPS")->EmittedTotal(), 20u);
  EXPECT_EQ(time->TimerIconPosition(), time->GetTimerRect()->Object()->Position());
}

TEST_F(IndicatorsTest, FeverBarWidthIsClampedAndTheHeaderLeavesByItself) {
  FeverMeterPanel* fever = FeverMeterPanel::Create(canvas);
  fever->Init();
  fever->Show();
  // A full line is 600 wide: 1.7 is held to 1 and gives 600, -1 is held to 0 and gives 0, and 0.5
  // gives 300.
  for (const auto& [value, width] :
       std::vector<std::pair<float, float>>{{1.7f, 600.0f}, {-1.0f, 0.0f}, {0.5f, 300.0f}}) {
    fever->SetProgress(value);
    EXPECT_FLOAT_EQ(fever->GetFillLine()->Size().x, width) << value;
  }
  EXPECT_FALSE(testsupport::Widget<engine::TextLabel>(*fever, "labelComboFever")->Object()->ActiveSelf());
  fever->ShowHeader(true);
  // No frame has run yet, so this is the entrance's starting scale; it shrinks from 4 to 1 within
  // the next 0.35 s.
  EXPECT_FLOAT_EQ(testsupport::Widget<engine::TextLabel>(*fever, "labelComboFever")->Object()->LocalScale().x, 4.0f);
  RunSeconds(0.35f);
  EXPECT_FLOAT_EQ(testsupport::Widget<engine::TextLabel>(*fever, "labelComboFever")->Object()->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(testsupport::Widget<engine::TextLabel>(*fever, "labelComboFever")->Alpha(), 1.0f);
  // 3.85 s after ShowHeader, still inside the 4 s stay. The next 0.6 s leads to 4.45 s, past the
  // end of the exit at 4.3 s.
  RunSeconds(3.5f);
  EXPECT_TRUE(testsupport::Widget<engine::TextLabel>(*fever, "labelComboFever")->Object()->ActiveSelf());
  RunSeconds(0.6f);
  EXPECT_FALSE(testsupport::Widget<engine::TextLabel>(*fever, "labelComboFever")->Object()->ActiveSelf())
      << "4 s, then a 0.3 s exit";

  fever->ShowBackground(true);
  RunSeconds(0.35f);
  EXPECT_FLOAT_EQ(fever->GetFeverBackgground()->LocalScale().x, FeverMeterPanel::BACKGROUND_SCALE);
  fever->ShowBackground(false);
  RunSeconds(0.35f);
  EXPECT_FALSE(fever->GetFeverBackgground()->ActiveSelf());
}

TEST_F(IndicatorsTest, TableHighlightShowsAtOnceAndFadesOutWithoutTheBaseEvents) {
  TableHighlightPanel* highlight = TableHighlightPanel::Create(canvas);
  int baseEvents = 0;
  // Both handlers are added before the first Show, so an event from either direction would be
  // counted.
  highlight->ShowAnimationEnd.Add([&](Panel&) { ++baseEvents; });
  highlight->HideAnimationEnd.Add([&](Panel&) { ++baseEvents; });
  bool shown = false;
  highlight->Show([&](Panel&) { shown = true; });
  // The callback has to run inside Show itself, since no frame has passed.
  EXPECT_TRUE(shown);
  EXPECT_FLOAT_EQ(highlight->Group()->Alpha(), 1.0f);
  highlight->SetHeader("Merge the two 2s");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*highlight, "labelHeader")->Text(), "Merge the two 2s");
  double hiddenAt = -1.0;
  const double start = Now();
  highlight->Hide([&](Panel&) { hiddenAt = Now(); });
  RunSeconds(0.6f);
  EXPECT_NEAR(hiddenAt - start, 0.5, FRAME + 1e-6);
  EXPECT_FALSE(highlight->Object()->ActiveSelf());
  EXPECT_EQ(baseEvents, 0);
}

TEST_F(IndicatorsTest, BestScoreRevealPopsBurstsSweepsAndHidesItself) {
  BestScoreTodayPanel* best = BestScoreTodayPanel::Create(canvas);
  const double start = Now();
  best->Show();
  EXPECT_FLOAT_EQ(best->GetTrophy()->LocalScale().x, 0.0f);
  EXPECT_FLOAT_EQ(best->GetText()->LocalScale().x, 0.0f);
  // 0.97 s and then 1.02 s bracket the moment the text lands; the burst of 50 particles must fall
  // between the two looks.
  RunSeconds(0.97f);
  EXPECT_LT(best->GetText()->LocalScale().x, 1.0f);
  EXPECT_EQ(testsupport::Widget<engine::ParticleEmitter>(*best, "psExplode")->EmittedTotal(), 0u);
  RunSeconds(0.05f);
  EXPECT_FLOAT_EQ(best->GetText()->LocalScale().x, 1.0f) << "the text is in by 1.0 s";
  EXPECT_EQ(testsupport::Widget<engine::ParticleEmitter>(*best, "psExplode")->EmittedTotal(), 50u);
  EXPECT_EQ(Sounds(), std::vector<std::string>{best->GetSpawnSFX()});
  RunSeconds(0.7f);  // 1.72 s
  EXPECT_FLOAT_EQ(best->GetTrophy()->LocalScale().x, 1.0f) << "the trophy is in by 1.7 s";
  EXPECT_FLOAT_EQ(best->OverlayOffset(), 2.0f);
  RunSeconds(1.03f);  // 2.75 s: half the sweep's time, three quarters of its way (default ease)
  // The sweep goes from 2 to -2, so three quarters of the way is 2 - 0.75 * 4 = -1.
  EXPECT_NEAR(best->OverlayOffset(), -1.0f, 0.1f);
  double hiddenAt = -1.0;
  best->HideAnimationEnd.Add([&](Panel&) { hiddenAt = Now() - start; });
  // Ends 4.25 s after Show, just past the hide expected at 4.1 s.
  RunSeconds(1.5f);
  EXPECT_FLOAT_EQ(best->OverlayOffset(), -2.0f);
  EXPECT_FLOAT_EQ(best->GetTrophy()->LocalScale().x, 0.0f);
  EXPECT_NEAR(hiddenAt, 4.1, 2 * FRAME);
  EXPECT_FALSE(best->Object()->ActiveSelf());

  // Shown again while a reveal runs: it starts over.
  best->Show();
  RunSeconds(2.0f);
  best->Show();
  EXPECT_FLOAT_EQ(best->GetTrophy()->LocalScale().x, 0.0f);
  // 5 s after the first of these two calls, whose hide would have come at 4.1 s, but only 3 s into
  // the second reveal, which must still be up.
  RunSeconds(3.0f);
  EXPECT_TRUE(best->Object()->ActiveSelf()) << "the first reveal's hide no longer applies";
}

}  // namespace
}  // namespace game
