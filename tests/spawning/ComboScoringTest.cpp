// Combo scoring: merges cascading down one column multiply, other columns start again at 1x,
// and every counter restarts when the move has settled. Played end to end on the board.
#include "SpawningFixture.h"
#include "flow/ComboTracker.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "ui/CombinationValuePanel.h"
#include "ui/ComboLevelPanel.h"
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
    for (const auto& entry : tracker->GetCombinationValuesPool().fetchedObjects) shown.push_back(entry.target->GetLabelValue()->Text());
    return shown;
  }
  std::string Caption() { return testsupport::Widget<engine::TextLabel>(*tracker->GetComboLevelPanelInstance(), "labelEmotion")->Text(); }

  ComboTracker* tracker = nullptr;
  std::vector<int> streaks;
  std::vector<int> gains;
};

TEST_F(ComboScoringTest, ACascadeDownOneColumnMultipliesAndTheNextMoveStartsAgain) {
  // Column 0 holds 7, 6, 5 from the bottom; a 5 resting in column 1 is dragged onto the 5.
  Layout({{5, 5, 0, 0, 0, 0},
          {6, 2, 0, 0, 0, 0},
          {7, 1, 0, 0, 19, 19}});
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

TEST_F(ComboScoringTest, TheTrackerScoresPerColumnAndFeedsBackEachStep) {
  Chip* a = PutChip(0, 0, 5);
  Chip* b = PutChip(3, 0, 9);
  EXPECT_EQ(tracker->OnChipNumberMerge(a, 5, 6).Score(), 5);
  EXPECT_EQ(tracker->GetComboLevelPanelInstance()->ComboLevel(), 0);  // a single merge resets the level
  EXPECT_EQ(tracker->OnChipNumberMerge(a, 6, 7).Score(), 12);
  EXPECT_EQ(Caption(), "Combo x2!");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*tracker->GetComboLevelPanelInstance(), "labelCombo")->Text(), "Combo");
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
