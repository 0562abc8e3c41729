/*
 * Checks the reward wheel at three levels: the arithmetic that turns an angle into a winning
 * sector, the parser that swaps a broken reward table for a plain one, and the panel that draws
 * and spins the wheel. The panel tests share a fixture whose handlers record when each spin starts
 * and ends, what it paid and at which angle. A test sets a layout, shows the panel, runs frames
 * and then compares those records, the played sounds and the scene objects with the expected
 * values. Widgets are looked up by name or path, so renaming an object in the panel breaks these
 * tests.
 */
#include "ui/menu/WheelPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "rewards/RewardTables.h"
#include "rewards/WheelPopulationData.h"
#include "ui/widgets/TextImageEntry.h"
#include "WheelFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using R = RewardType;

// The wheel turns clockwise by lowering its angle, so the winner is (360 - z) divided by the
// sector width, rounded and wrapped to the sector count. On 12 sectors, 330 gives 30 / 30 = 1. A
// tie goes to the lower index: 345 gives 0.5 and stays at 0, while 344.9 passes the half and gives
// 1; likewise 15 gives 11.5 and so 11. Angles outside one turn wrap too: -30 counts as 330.
TEST(WheelResultTest, TheSectorWithinHalfASectorOfThePointerWins) {
  struct Case {
    float z;
    int sectors;
    int expected;
  };
  const std::vector<Case> cases = {
      {0.0f, 12, 0},   {330.0f, 12, 1}, {346.0f, 12, 0}, {345.0f, 12, 0},  {344.9f, 12, 1},
      {15.0f, 12, 11}, {14.9f, 12, 0},  {30.0f, 12, 11}, {359.99f, 12, 0}, {-30.0f, 12, 1},
      {720.0f, 12, 0}, {300.0f, 6, 1},  {0.0f, 6, 0},    {60.0f, 6, 5},    {180.0f, 6, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WheelPopulationData::ResultIndex(c.z, c.sectors), c.expected) << c.z << " on " << c.sectors;
  }
  // With no sectors there is no width to divide by; the answer is index 0, which a caller must not
  // use on an empty list.
  EXPECT_EQ(WheelPopulationData::ResultIndex(10.0f, 0), 0);
}

TEST(WheelResultTest, EverySectorOfBothWheelsCanBeWonAndLogsItsReward) {
  const WheelPopulationData daily = WheelPopulationData::Daily();
  const WheelPopulationData board = WheelPopulationData::Gameplay();
  ASSERT_EQ(daily.entries.size(), 12u);
  ASSERT_EQ(board.entries.size(), 6u);
  // Both wheels go through the same checks, each with its own sector count, so a change to one
  // population is not hidden by the other.
  for (const WheelPopulationData* wheel : {&daily, &board}) {
    const int sectors = static_cast<int>(wheel->entries.size());
    std::vector<int> hits(sectors, 0);
    // Steps of a tenth of a degree cover the full turn, giving about 300 samples for each of 12
    // sectors or 600 for each of 6. The result indexes the vector unchecked, so ResultIndex has to
    // stay between 0 and sectors - 1.
    for (int tenth = 0; tenth < 3600; ++tenth) ++hits[WheelPopulationData::ResultIndex(tenth / 10.0f, sectors)];
    for (int i = 0; i < sectors; ++i) {
      EXPECT_GT(hits[i], 0) << "sector " << i << " of " << sectors << " can never be won";
      EXPECT_GT(wheel->entries[i].value, 0);
    }
  }
  // The log's form: the amount, then the kind.
  const WheelPopulationData::EntryData coins(R::Coins, 120);
  EXPECT_EQ(coins.ToString(), "120 Coins");
  EXPECT_EQ(WheelPopulationData::EntryData(R::BonusTime, 1).ToString(), "1 BonusTime");
}

// Each table is judged by itself: one that is absent, has the wrong length or holds a bad entry is
// replaced, while a good one beside it is kept. The replacement has the normal length with 1 coin
// in place of the rewards, so code that indexes seven days, 12 menu sectors or 6 board sectors
// still works.
TEST(RewardTablesTest, ABrokenTableIsReplacedByAPlainOneOfTheSameShape) {
  struct Case {
    const char* what;
    std::string text;
    bool dailyPlain, menuPlain, boardPlain;
  };
  // A valid seven-day table, written without the outer braces so that a case can add another table
  // after it. The last day differs from 1 coin, which is how the check on day index 6 tells a kept
  // table from a replaced one.
  const std::string goodDaily = R"("dailyBonus": [[{"type": "Coins", "value": 5}], [{"type": "Coins", "value": 5}],
      [{"type": "Coins", "value": 5}], [{"type": "Coins", "value": 5}], [{"type": "Coins", "value": 5}],
      [{"type": "Coins", "value": 5}], [{"type": "Bomb", "value": 2}]])";
  // Six valid sectors fit the board's wheel but not the menu's, so the same text serves as a good
  // table in one case and a broken one in another.
  std::string sixSectors = R"([)";
  for (int i = 0; i < 6; ++i) sixSectors += std::string(i ? "," : "") + R"({"type": "Scissors", "value": 2})";
  sixSectors += "]";
  // The three flags say which tables should come out plain. Text that is not a JSON object makes
  // all three plain. In the later cases a table the text does not mention is plain as well, which
  // is why the unknown kind on the board also expects a plain menu wheel.
  const std::vector<Case> cases = {
      {"not JSON", "{", true, true, true},
      {"not an object", "[]", true, true, true},
      {"six days", R"({"dailyBonus": [[{"type": "Coins", "value": 5}]], "boardWheel": )" + sixSectors + "}", true, true,
       false},
      {"an unknown kind", "{" + goodDaily + R"(, "boardWheel": [{"type": "Gems", "value": 1}]})", false, true, true},
      {"a negative amount", "{" + goodDaily + R"(, "menuWheel": [{"type": "Coins", "value": -1000000}]})", false, true,
       true},
      {"six sectors on the menu's wheel", "{" + goodDaily + R"(, "menuWheel": )" + sixSectors + "}", false, true, true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    const RewardTables tables = RewardTables::Parse(c.text);
    // The sizes are asserted first because the comparisons below index day 6 and sector 0
    // directly.
    ASSERT_EQ(tables.dailyBonus.size(), 7u) << c.what;
    ASSERT_EQ(tables.menuWheel.size(), 12u) << c.what;
    ASSERT_EQ(tables.boardWheel.size(), 6u) << c.what;
    const RewardTypeValue plain(R::Coins, 1);
    // The comparison itself gives a bool, so one line covers both directions: a broken table must
    // equal the plain one and a good table must differ from it.
    EXPECT_EQ(tables.dailyBonus[6] == std::vector<RewardTypeValue>{plain}, c.dailyPlain) << c.what;
    EXPECT_EQ(tables.menuWheel[0] == plain, c.menuPlain) << c.what;
    EXPECT_EQ(tables.boardWheel[0] == plain, c.boardPlain) << c.what;
    EXPECT_TRUE(log.ContainsSubstring("is broken")) << c.what;
  }
}

// Builds an initialised panel for each test and listens to its spin events. The handlers capture
// this, so they may run only while the fixture is alive.
class WheelPanelTest : public wheeltest::WheelFixture {
 protected:
  WheelPanelTest() {
    panel = WheelPanel::Create(canvas);
    panel->Init();
    panel->SpinStart.Add([this](Panel&) { starts.push_back(Now()); });
    // The angle is read inside the handler, at the moment the reward is paid, so a test can work
    // out the expected sector from the same angle the panel used.
    panel->SpinEnd.Add([this](RewardType type, int value) {
      ends.push_back({type, value});
      endTimes.push_back(Now());
      endAngles.push_back(panel->WheelRotation());
    });
  }

  // Takes the full path from the panel's root. A path that finds nothing fails the test and gives
  // an empty text instead of following a null pointer; an object that is found must carry a
  // TextLabel.
  std::string Text(const char* path) {
    engine::SceneObject* object = panel->Object()->FindChild(path);
    EXPECT_NE(object, nullptr) << path;
    return object != nullptr ? object->GetComponent<engine::TextLabel>()->Text() : std::string();
  }
  std::vector<bool> Lights() {
    std::vector<bool> on;
    for (int k = 0; k < WheelPanel::LIGHT_COUNT; ++k) on.push_back(panel->IsLightOn(k));
    return on;
  }

  std::vector<double> starts;
  // Filled together with endTimes and endAngles, so the same index in all three describes one
  // finished spin.
  std::vector<std::pair<RewardType, int>> ends;
  std::vector<double> endTimes;
  std::vector<float> endAngles;
  WheelPanel* panel = nullptr;
};

TEST_F(WheelPanelTest, BuildsItsNamedObjectsAndTwelveHiddenSectorLabels) {
  EXPECT_EQ(panel->Object()->Name(), "WheelPanel");
  EXPECT_FALSE(panel->Object()->ActiveSelf());
  // The paths are checked from the root, so they fix the nesting as well as the names. Finding
  // sector11 shows that the twelfth sector exists, as numbering starts at 0.
  for (const char* path :
       {"fadeGroup/buttonClose", "fadeGroup/buttonSpin", "fadeGroup/timerPill/labelTimer",
        "fadeGroup/panelHeaderSpins/labelSpins", "fadeGroup/panelHeaderAd",
        "fadeGroup/buttonSpin/containerSpinCost/labelSpinCost", "fadeGroup/buttonSpin/containerSpinAd",
        "wheelGroup/rotatingSprite", "wheelGroup/entriesRoot/sector11", "wheelGroup/lightsRoot/light0"}) {
    EXPECT_NE(panel->Object()->FindChild(path), nullptr) << path;
  }
  ASSERT_EQ(panel->GetSectorInstances().size(), 12u);
  for (TextImageEntry* entry : panel->GetSectorInstances()) EXPECT_FALSE(entry->Object()->ActiveSelf());
}

TEST_F(WheelPanelTest, PopulatingLaysTheSectorsCounterClockwiseAndPicksTheImageAndScale) {
  // An odd angle is set first so that the zero below proves that populating resets the wheel.
  panel->SetWheelRotation(123.0f);
  panel->SetDailyState();
  EXPECT_EQ(panel->WheelRotation(), 0.0f);
  EXPECT_EQ(testsupport::Widget<engine::Image>(*panel, "rotatingSprite")->Sprite(), panel->Get12sectors());
  const engine::Vec3 base = panel->GetSectorInstances()[0]->Object()->LocalPosition();
  for (int i = 0; i < 12; ++i) {
    engine::SceneObject* sector = panel->GetSectorInstances()[i]->Object();
    SCOPED_TRACE(i);
    EXPECT_TRUE(sector->ActiveSelf());
    // Twelve sectors share 360 degrees, so each stands 30 degrees after the one before.
    EXPECT_FLOAT_EQ(sector->LocalRotation(), 30.0f * i);
    EXPECT_FLOAT_EQ(sector->LocalScale().x, 1.0f);
    EXPECT_EQ(panel->GetSectorInstances()[i]->Label()->Text(),
              std::to_string(WheelPopulationData::Daily().entries[i].value));
  }
  // Sector 3 stands a quarter turn counter-clockwise from sector 0 (left of the centre).
  const engine::Vec3 quarter = panel->GetSectorInstances()[3]->Object()->LocalPosition();
  // A quarter turn counter-clockwise maps (x, y) to (-y, x). Sector 3 stands at 3 * 30 = 90
  // degrees, so its position follows from that of sector 0 without knowing the radius.
  EXPECT_NEAR(quarter.x, -base.y, 1e-3f);
  EXPECT_NEAR(quarter.y, base.x, 1e-3f);
  EXPECT_EQ(panel->GetSectorInstances()[3]->SpriteImage()->Sprite(), "icon_reward_bomb");
  EXPECT_EQ(Text("fadeGroup/buttonSpin/labelSpinButton"), "Press to spin");
  EXPECT_TRUE(testsupport::FindWidget(*panel, "panelHeaderSpins")->ActiveSelf());
  EXPECT_FALSE(testsupport::FindWidget(*panel, "panelHeaderAd")->ActiveSelf());

  panel->SetGameplayWheelSpinState();
  EXPECT_EQ(testsupport::Widget<engine::Image>(*panel, "rotatingSprite")->Sprite(), panel->Get4sectors());
  for (int i = 0; i < 12; ++i) {
    engine::SceneObject* sector = panel->GetSectorInstances()[i]->Object();
    // The twelve sector objects are reused, not rebuilt: a six-sector wheel hides the last six and
    // spreads the rest 60 degrees apart at a larger scale.
    EXPECT_EQ(sector->ActiveSelf(), i < 6) << i;
    if (i < 6) {
      EXPECT_FLOAT_EQ(sector->LocalRotation(), 60.0f * i);
      EXPECT_FLOAT_EQ(sector->LocalScale().x, 1.2f);
    }
  }
  EXPECT_EQ(Text("fadeGroup/buttonSpin/labelSpinButton"), "TAP TO STOP");
  EXPECT_TRUE(testsupport::FindWidget(*panel, "panelHeaderAd")->ActiveSelf());
  EXPECT_FALSE(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Object()->ActiveSelf());

  // A kind without an icon shows none; another sector count keeps the image.
  panel->SetSpritesDataset({});
  // Three sectors are 120 degrees wide, so the last stands at 240. The scale drops back to 1,
  // which shows that the larger size of the six-sector wheel does not stick.
  panel->PopulateWheel(WheelPopulationData{{{R::Coins, 5}, {R::Bomb, 1}, {R::Coins, 7}}});
  EXPECT_EQ(testsupport::Widget<engine::Image>(*panel, "rotatingSprite")->Sprite(), panel->Get4sectors());
  EXPECT_FALSE(panel->GetSectorInstances()[0]->SpriteImage()->Object()->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->GetSectorInstances()[2]->Object()->LocalRotation(), 240.0f);
  EXPECT_FLOAT_EQ(panel->GetSectorInstances()[2]->Object()->LocalScale().x, 1.0f);
}

TEST_F(WheelPanelTest, SpinRunsUpHoldsSlowsDownWaitsAndPaysTheSectorUnderThePointer) {
  engine::LogCapture log;
  panel->SetDailyState();
  panel->Show();
  RunFrames(1);
  const double start = Now();
  panel->StartSpin();
  // SpinStart is raised inside StartSpin, before another frame runs.
  EXPECT_EQ(starts.size(), 1u);
  RunSeconds(1.5f);
  // The run-up takes 1.5 s and the hold lasts at least 1 s more, so the speed is at its full 360
  // degrees a second here.
  EXPECT_NEAR(panel->CurrentSpinSpeed(), 360.0f, 1.0f);
  RunUntil([&] { return !ends.empty(); }, 10.0f);
  ASSERT_EQ(ends.size(), 1u);
  const double took = endTimes[0] - start;
  // The phases are a 1.5 s run-up, a hold of 1.0 to 1.9 s, a 1.7 s slowdown and a 1.2 s wait, so a
  // spin takes 5.4 to 6.3 s. Two frames of slack allow for phases that end on frame boundaries.
  EXPECT_GE(took, 1.5 + 1.0 + 1.7 + 1.2 - 2 * FRAME);
  EXPECT_LE(took, 1.5 + 1.9 + 1.7 + 1.2 + 2 * FRAME);
  EXPECT_EQ(panel->CurrentSpinSpeed(), 0.0f);
  EXPECT_FALSE(panel->IsSpinInProgress());

  const auto& entries = WheelPopulationData::Daily().entries;
  // The expected prize is worked out from the recorded angle, so the test holds for whichever
  // sector a random hold leads to.
  const auto won = entries[WheelPopulationData::ResultIndex(endAngles[0], 12)];
  EXPECT_EQ(ends[0], std::make_pair(won.id, won.value));
  EXPECT_TRUE(log.Contains(">>> " + won.ToString()));
  EXPECT_EQ(Played("wheel_spin_reward"), 1);
  // About one tick a sector passed: more than two full turns at least.
  EXPECT_GE(Played("wheel_spin_tick"), 24);

  // The wheel keeps its angle until the next population.
  RunSeconds(0.5f);
  EXPECT_EQ(panel->WheelRotation(), endAngles[0]);
}

TEST_F(WheelPanelTest, HoldTimesCoverOneToOnePointNineSeconds) {
  panel->SetDailyState();
  panel->Show();
  std::vector<double> holds;
  for (int spin = 0; spin < 25; ++spin) {
    const double start = Now();
    panel->StartSpin();
    RunUntil([&] { return ends.size() == static_cast<std::size_t>(spin + 1); }, 10.0f);
    // The fixed phases add up to 4.4 s, and what is left of the total is the hold: a spin of 5.9 s
    // held for 1.5 s.
    holds.push_back(endTimes.back() - start - (1.5 + 1.7 + 1.2));
  }
  // Both start values lie outside the range of valid holds, so the first spin replaces them.
  double lowest = 10.0;
  double highest = 0.0;
  for (double hold : holds) {
    lowest = std::min(lowest, hold);
    highest = std::max(highest, hold);
    EXPECT_GE(hold, 1.0 - 2 * FRAME);
    EXPECT_LE(hold, 1.9 + 2 * FRAME);
  }
  EXPECT_LT(lowest, highest) << "the hold is drawn afresh for each spin";
}

TEST_F(WheelPanelTest, ASecondStartWhileSpinningIsIgnored) {
  engine::LogCapture log;
  panel->SetDailyState();
  panel->Show();
  panel->StartSpin();
  RunSeconds(1.0f);
  panel->StartSpin();
  // Ten seconds outlast a whole spin, so a second start that was queued instead of dropped would
  // show up in the counts.
  RunSeconds(10.0f);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_TRUE(log.Contains("The wheel is already spinning; the new spin is ignored"));
}

TEST_F(WheelPanelTest, SpinningAtFullSpeedTicksAboutOncePerSector) {
  panel->SetDailyState();
  panel->Show();
  RunFrames(1);
  // SetSpinning goes straight to full speed with no run-up. Two seconds at 360 degrees a second
  // pass 720 / 30 = 24 sectors; the lower bound leaves room for crossings near the ends.
  panel->SetSpinning(true);
  const int before = Played("wheel_spin_tick");
  RunSeconds(2.0f);
  const int ticks = Played("wheel_spin_tick") - before;
  EXPECT_GE(ticks, 22);
  EXPECT_LE(ticks, 24);
  // Clockwise: the angle falls from 360 towards 0, 720 degrees in two seconds.
  panel->SetSpinning(false);
  const float stopped = panel->WheelRotation();
  RunSeconds(0.5f);
  EXPECT_EQ(panel->WheelRotation(), stopped);
  // The labels and the wheel image are separate objects, so they must turn by the same angle or
  // the prizes would drift away from their sectors.
  EXPECT_EQ(testsupport::FindWidget(*panel, "entriesRoot")->LocalRotation(),
            testsupport::Widget<engine::Image>(*panel, "rotatingSprite")->Object()->LocalRotation());
}

TEST_F(WheelPanelTest, CountdownShowsTheTimeToTheThreeHourMarkAndHidesAfterIt) {
  panel->SetDailyState();
  panel->Show();
  // The countdown is three hours minus the time since the last spin, so a spin two hours ago
  // leaves 01:00:00. The label is refreshed by the frame update, hence the frame after each
  // change.
  Profile::SetDailyWheelSpinDate(UtcNow() - TimeSpan(2, 0, 0));
  RunFrames(1);
  EXPECT_TRUE(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Object()->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Text(),
            "Next free spin in <color=#FFC433>01:00:00</color>");
  clock->Advance(TimeSpan(0, 59, 59));
  RunFrames(1);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Text(),
            "Next free spin in <color=#FFC433>00:00:01</color>");
  // One second was left, so two more go past the mark and the label must hide rather than show a
  // negative time.
  clock->Advance(TimeSpan(0, 0, 2));
  RunFrames(1);
  EXPECT_FALSE(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Object()->ActiveSelf());
  // A fresh profile (never spun) shows no countdown; the gameplay layout never does.
  Profile::SetDailyWheelSpinDate(DateTime::MinValue());
  RunFrames(1);
  EXPECT_FALSE(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Object()->ActiveSelf());
  // A spin just now would show almost the full three hours in the daily layout, so the hidden
  // label is due to the gameplay layout.
  Profile::SetDailyWheelSpinDate(UtcNow());
  panel->SetGameplayWheelSpinState();
  RunFrames(1);
  EXPECT_FALSE(testsupport::Widget<engine::TextLabel>(*panel, "labelTimer")->Object()->ActiveSelf());
}

TEST_F(WheelPanelTest, LightPatterns) {
  panel->Show();
  // Idle: even and odd by turns every half second.
  std::vector<bool> even;
  for (int k = 0; k < WheelPanel::LIGHT_COUNT; ++k) even.push_back(k % 2 == 0);
  std::vector<bool> odd;
  for (bool on : even) odd.push_back(!on);
  EXPECT_EQ(Lights(), even);
  // The extra hundredth of a second carries the run just past the switch, so the check does not
  // depend on a frame landing exactly on it.
  RunSeconds(0.5f + 0.01f);
  EXPECT_EQ(Lights(), odd);
  RunSeconds(0.5f);
  EXPECT_EQ(Lights(), even);

  // Running: a head and the three behind it, one light further each 0.05 s.
  panel->SetDailyState();
  panel->StartSpin();
  auto onCount = [&] {
    int n = 0;
    for (bool on : Lights()) n += on ? 1 : 0;
    return n;
  };
  EXPECT_EQ(onCount(), 4);
  EXPECT_TRUE(panel->IsLightOn(0));
  RunSeconds(0.2f + 0.01f);
  EXPECT_EQ(onCount(), 4);
  const std::vector<bool> before = Lights();
  RunSeconds(0.05f);
  const std::vector<bool> after = Lights();
  EXPECT_NE(before, after);
  for (int k = 0; k < WheelPanel::LIGHT_COUNT; ++k) {
    // The remainder joins the last light to the first, so the pattern travels round the ring
    // without a gap.
    EXPECT_EQ(after[(k + 1) % WheelPanel::LIGHT_COUNT], before[k]) << "the pattern moves one light on";
  }

  // Win: all on, then all off, every 0.1 s, until the idle pattern is asked for again.
  RunUntil([&] { return panel->CurrentSpinSpeed() == 0.0f && onCount() == WheelPanel::LIGHT_COUNT; }, 10.0f);
  RunSeconds(0.1f);
  EXPECT_EQ(onCount(), 0);
  RunSeconds(0.1f);
  EXPECT_EQ(onCount(), WheelPanel::LIGHT_COUNT);
  RunSeconds(2.0f);
  // IdleBlink takes effect at once and starts again from the even lights, whatever the win pattern
  // was showing.
  panel->IdleBlink();
  EXPECT_EQ(Lights(), even);
}

TEST_F(WheelPanelTest, GrowsOutOfTheBoardThenTheButtonsTakeTaps) {
  panel->SetGameplayWheelSpinState();
  panel->Show();
  engine::SceneObject* wheel = panel->GetWheelGroup()->Object();
  // Home is read before ShowFromPosition moves the wheel, as it is where the growth has to end.
  const engine::Vec3 home = wheel->Position();
  const engine::Vec3 from = home + engine::Vec3{-2.0f, -3.0f, 0.0f};
  panel->ShowFromPosition(from);
  EXPECT_EQ(wheel->LocalScale().x, 0.0f);
  EXPECT_NEAR(wheel->Position().x, from.x, 1e-4f);
  EXPECT_EQ(panel->GetFadeGroup()->Alpha(), 0.0f);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonSpin")->Press());

  RunSeconds(0.1f + 0.005f);
  // Width and height grow at different rates, so the wheel is stretched on the way: after 0.1 s it
  // has a tenth of its width but a quarter of its height.
  EXPECT_NEAR(wheel->LocalScale().x, 0.1f, 1e-3f);
  EXPECT_NEAR(wheel->LocalScale().y, 0.25f, 1e-3f);
  RunSeconds(0.3f + 0.25f + 1.0f);
  EXPECT_NEAR(wheel->LocalScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(wheel->Position().x, home.x, 1e-3f);
  EXPECT_NEAR(wheel->Position().y, home.y, 1e-3f);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonSpin")->Press())
      << "not before the backdrop has faded in";

  int presses = 0;
  // The handler is added after the refused presses, so the count covers the one press that must
  // get through.
  panel->SpinButtonPress.Add([&](Panel&) { ++presses; });
  RunSeconds(0.5f + 2 * static_cast<float>(FRAME));
  EXPECT_EQ(panel->GetFadeGroup()->Alpha(), 1.0f);
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*panel, "buttonSpin")->Press());
  EXPECT_EQ(presses, 1);
}

TEST_F(WheelPanelTest, ButtonDecorationsCounterAndCloseButton) {
  panel->SetDailyState();
  panel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::CoinPrice);
  panel->SetSpinsPurchaseCost(100);
  EXPECT_TRUE(testsupport::FindWidget(*panel, "containerSpinCost")->ActiveSelf());
  EXPECT_FALSE(testsupport::FindWidget(*panel, "containerSpinAd")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelSpinCost")->Text(), "100");
  panel->SetCustomSpinButtonIcon(WheelPanel::SpinButtonUniqueElements::AdVideo);
  // The price and the video mark exclude each other: choosing one hides the other.
  EXPECT_FALSE(testsupport::FindWidget(*panel, "containerSpinCost")->ActiveSelf());
  EXPECT_TRUE(testsupport::FindWidget(*panel, "containerSpinAd")->ActiveSelf());
  panel->SetSpinCounter(4);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelSpins")->Text(), "4 spins");
  panel->SetSpinCounter(1);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelSpins")->Text(), "1 spin");
  panel->SetSpinButtonText("Buy 3 spins", engine::TextAlignment::MiddleLeft);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelSpinButton")->Alignment(),
            engine::TextAlignment::MiddleLeft);

  bool hidden = false;
  panel->HideAnimationEnd.Add([&](Panel&) { hidden = true; });
  panel->Show();
  RunSeconds(0.4f);
  panel->SetButtonsInteractable(false);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Press());
  panel->SetButtonsInteractable(true);
  // The panel handles its own close button: the press starts the hide animation, which ends within
  // 0.2 s, raises HideAnimationEnd and switches the panel object off.
  EXPECT_TRUE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Press());
  RunSeconds(0.2f);
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(panel->Object()->ActiveSelf());
  panel->SetButtonsVisible(false);
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonSpin")->Object()->ActiveSelf());
  EXPECT_FALSE(testsupport::Widget<engine::Button>(*panel, "buttonClose")->Object()->ActiveSelf());
}

}  // namespace
}  // namespace game
