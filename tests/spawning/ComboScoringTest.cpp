// Combo scoring: merges cascading down one column multiply, other columns start again at 1x,
// and every counter restarts when the move has settled. Played end to end on the board.
#include <filesystem>

#include "SpawningFixture.h"
#include "flow/ComboTracker.h"
#include "persistence/Settings.h"
#include "platform/core/SettingsStore.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "presentation/VisualEffects.h"
#include "ui/game/CombinationValuePanel.h"
#include "ui/game/ComboLevelPanel.h"
#include "support/Widgets.h"

namespace game::testing {
namespace {

class ComboScoringTest : public SpawningFixture {
 protected:
  ComboScoringTest() {
    engine::Scene& scene = runtime.GetScene();
    engine::SceneObject* canvas = scene.CreateUIObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* trackerObject = scene.CreateUIObject("ComboTracker", canvas);
    tracker = trackerObject->AddComponent<ComboTracker>();
    tracker->SetRoot(trackerObject);
    tracker->Init(table);
    tracker->HighestComboStreakValueUpdate.Add([this](ComboTracker*, Table*, int value) { streaks.push_back(value); });
    table->ScoreUpdate.Add([this](TableScoreUpdateData d) { gains.push_back(d.newValue - d.previousValue); });
  }
  // Popups currently showing their value.
  std::vector<std::string> ShownValues() {
    std::vector<std::string> shown;
    for (const auto& entry : tracker->GetCombinationValuesPool().fetchedObjects)
      shown.push_back(entry.target->GetLabelValue()->Text());
    return shown;
  }
  std::string Caption() {
    return testsupport::Widget<engine::TextLabel>(*tracker->GetComboLevelPanelInstance(), "labelEmotion")->Text();
  }

  ComboTracker* tracker = nullptr;
  std::vector<int> streaks;
  std::vector<int> gains;
};

TEST_F(ComboScoringTest, ACascadeDownOneColumnMultipliesAndTheNextMoveStartsAgain) {
  // Column 0 holds 7, 6, 5 from the bottom; a 5 resting in column 1 is dragged onto the 5.
  Layout({{5, 5, 0, 0, 0, 0}, {6, 2, 0, 0, 0, 0}, {7, 1, 0, 0, 19, 19}});
  PressCell(1, 2);
  PointerTo(CellWorld(0, 2), 20);  // merges on entry, without a release
  ReleasePointer();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(0, 0), 8);
  EXPECT_EQ(At(0, 1), nullptr);
  EXPECT_EQ(gains, (std::vector<int>{5, 12, 21}));
  EXPECT_EQ(table->currentTableData->score, 38);
  EXPECT_EQ(streaks, (std::vector<int>{2, 3}));
  EXPECT_EQ(tracker->GetComboCountPerColumn(), std::vector<int>(6, 0));  // the move has settled
  EXPECT_TRUE(BoardInvariantsHold(*table, pools.get()));
  // Every popup went back to its pool of ten.
  EXPECT_EQ(tracker->GetCombinationValuesPool().fetchedObjects.size(), 0u);
  EXPECT_EQ(tracker->GetCombinationValuesPool().TotalCount(), 10u);
}

// A cascade is felt: the meter under the caption fills with the chain and counts the move's
// points as they land, the board bursts where the combo lands and the picture jolts, then
// settles still. With "reduce motion" on (the player's switch, kept in the stored settings, or
// the host's wish) the points and the meter are the same and nothing bursts or shakes.
struct MotionCase {
  const char* name;
  bool reducedSwitch, hostWish, felt;
};

class ComboFeelTest : public ComboScoringTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ComboFeelTest, ACascadeFillsTheMeterBurstsAndShakesUnlessMotionIsReduced) {
  const MotionCase c = GetParam();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / (std::string("merge-combo-feel-") + c.name + ".json");
  std::filesystem::remove(file);
  {
    engine::ScopedCurrent<engine::SettingsStore> store(file);
    engine::ScopedCurrent<Settings> settings;
    auto* shake = camera->Object()->AddComponent<CameraShake>();
    Settings::SetReducedMotion(c.reducedSwitch);
    Settings::SetHostPrefersReducedMotion(c.hostWish);
    Layout({{5, 5, 0, 0, 0, 0}, {6, 2, 0, 0, 0, 0}, {7, 1, 0, 0, 19, 19}});
    PressCell(1, 2);
    PointerTo(CellWorld(0, 2), 20);
    ReleasePointer();
    float mostShake = 0.0f;
    for (int frame = 0; frame < 90; ++frame) {
      Frame();
      mostShake = std::max(mostShake, camera->ShakeOffset().Length());
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(gains, (std::vector<int>{5, 12, 21})) << "the points do not depend on the look";
    EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*tracker->GetComboLevelPanelInstance(), "labelMultiplier")->Text(),
              "+38");
    EXPECT_NEAR(tracker->GetComboLevelPanelInstance()->MeterFill(), 3.0f / ComboLevelPanel::METER_FULL_CHAIN, 1e-4f);
    EXPECT_EQ(tracker->GetComboBurst()->EmittedTotal() > 0, c.felt);
    EXPECT_EQ(mostShake > 0.01f, c.felt) << mostShake;
    EXPECT_EQ(camera->ShakeOffset().Length(), 0.0f) << "still once the jolt is over";
    EXPECT_FALSE(shake->IsShaking());
  }
  // The switch is kept as "reduced_motion" beside the other stored settings; the host's wish is not.
  EXPECT_EQ(engine::SettingsStore(file).GetInt(StoredSettingsKeys::REDUCED_MOTION, -1), c.reducedSwitch ? 1 : 0);
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Motion, ComboFeelTest,
                         ::testing::Values(MotionCase{"moving", false, false, true},
                                           MotionCase{"switch", true, false, false},
                                           MotionCase{"host", false, true, false}),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST_F(ComboScoringTest, TheTrackerScoresPerColumnAndFeedsBackEachStep) {
  Chip* a = PutChip(0, 0, 5);
  Chip* b = PutChip(3, 0, 9);
  EXPECT_EQ(tracker->OnChipNumberMerge(a, 5, 6).Score(), 5);
  EXPECT_EQ(tracker->GetComboLevelPanelInstance()->ComboLevel(), 0);  // a single merge resets the level
  EXPECT_EQ(tracker->OnChipNumberMerge(a, 6, 7).Score(), 12);
  EXPECT_EQ(Caption(), "Combo x2!");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*tracker->GetComboLevelPanelInstance(), "labelCombo")->Text(),
            "Combo");
  EXPECT_EQ(tracker->GetComboLevelPanelInstance()->FadeOutTimer(), ComboLevelPanel::FADE_OUT_TIME);
  EXPECT_EQ(tracker->OnChipNumberMerge(b, 9, 10).Score(), 9);  // another column: 1x
  const MergeScoreData third = tracker->OnChipNumberMerge(a, 7, 8);
  EXPECT_EQ(third.rawScore, 7);
  EXPECT_EQ(third.multiplier, 3);
  EXPECT_EQ(Caption(), "Combo x3!");
  EXPECT_EQ(ShownValues(), (std::vector<std::string>{"+5", "+12", "+9", "+21"}));
  Frame(60);  // the popups are done after 0.7 s
  EXPECT_TRUE(ShownValues().empty());
  table->RecursiveCheckFinish.Invoke(table);
  EXPECT_EQ(tracker->OnChipNumberMerge(a, 8, 9).Score(), 8);
}

TEST(ComboLevelPanelTest, CaptionsNamesAndTheLevelWrap) {
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  engine::SceneObject* canvas = runtime.GetScene().CreateUIObject("Canvas", nullptr);
  canvas->AddComponent<engine::Canvas>();
  ComboLevelPanel* panel = ComboLevelPanel::Create(canvas);
  panel->Init();
  const std::pair<int, const char*> names[] = {{2, "Double combo"}, {3, "Triple combo"}, {4, "Quad combo"},
                                               {5, "Penta combo"},  {6, "Hexa combo"},   {7, "Combo"},
                                               {1, "Combo"}};
  for (const auto& [value, text] : names) {
    panel->ShowSimultenousComboValue(value);
    EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelCombo")->Text(), text);
  }
  for (int i = 0; i < 14; ++i) panel->IncreaseComboLevel();
  EXPECT_EQ(panel->ComboLevel(), 15);
  panel->IncreaseComboLevel();
  EXPECT_EQ(panel->ComboLevel(), 0);
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*panel, "labelEmotion")->Text(), "Combo x0!");
}

}  // namespace
}  // namespace game::testing
