// A first launch: no menu, the tutorial's six moves on the prepared board, the closing tap, and
// the same game going on as an "easy" game.
#include <fstream>

#include "GameFixture.h"
#include "flow/TutorialPanel.h"
#include "persistence/Profile.h"
#include "platform/scene/Input.h"
#include "platform/scene/TextLabel.h"

namespace game::gametest {

class TutorialScenario : public GameFixture {};

TEST_F(TutorialScenario, TheQuitQuestionDuringTheTutorialSaysItStartsOver) {
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(app->Tutorial().IsRunning());
  context->Frames().GetInput().QueueKeyPress(engine::Key::Back);
  Frame(3);
  engine::SceneObject* quit = FindActive("QuitConfirmationPanel");
  ASSERT_NE(quit, nullptr);
  engine::SceneObject* line = quit->FindDescendant("labelDescription");
  ASSERT_NE(line, nullptr);
  // The tutorial is done only at its closing tap: its progress is not kept.
  EXPECT_EQ(line->GetComponent<engine::TextLabel>()->Text(), "The tutorial starts again.");
}

TEST_F(TutorialScenario, FirstLaunchPlaysTheSixStepsAndEndsInAnEasyGame) {
  Launch();
  ASSERT_TRUE(StartUp());
  TutorialController& tutorial = app->Tutorial();
  ASSERT_TRUE(tutorial.IsRunning());
  EXPECT_EQ(tutorial.StepIndex(), 0);
  EXPECT_EQ(NumberAt(0, 0), 2);
  EXPECT_EQ(NumberAt(1, 0), 5);
  EXPECT_EQ(NumberAt(2, 0), 2);
  EXPECT_EQ(NumberAt(3, 0), 0);
  EXPECT_EQ(NumberAt(4, 0), 6);
  EXPECT_EQ(NumberAt(5, 0), 3);
  EXPECT_EQ(NumberAt(5, 1), 4);
  EXPECT_EQ(ChipCount(), 6);
  if (auto* main = FindActive("MainPanel"))
    ADD_FAILURE() << "the main menu is up during the tutorial: " << main->Name();
  // The clock is held for the whole tutorial.
  ASSERT_NE(Turns()->CurrentTurn(), nullptr);
  EXPECT_TRUE(Turns()->IsBlocked());

  // The hand shows the move from the cell in play, and the cell is lifted above the dimmed board.
  engine::SceneObject* hand = FindActive("TutorialHand");
  ASSERT_NE(hand, nullptr);
  RunSeconds(0.6f);
  EXPECT_GT(hand->Position().y, 0.5f);  // lifting over the chips in its way
  EXPECT_EQ(GetTable().Grid()(0, 0, Table::CHIP_INDEX)->Object()->Layer(), "Highlight");
  EXPECT_EQ(GetTable().Grid()(1, 0, Table::CHIP_INDEX)->Object()->Layer(), "Default");
  EXPECT_NE(FindActive("TableHighlightPanel"), nullptr);

  // Step 0: only (0, 0) takes a touch; a drop on empty space puts the 2 back.
  Press(5, 1);
  Release();
  EXPECT_TRUE(GetTable().SelectedElements().empty());
  Drag({{0, 0}, {0, 1}, {0, 2}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(0, 0), 2);
  EXPECT_EQ(tutorial.StepIndex(), 0);
  Drag({{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(2, 0), 3);
  EXPECT_EQ(tutorial.StepIndex(), 1);

  // Step 1: anywhere but (3, 0) puts the 4 back at (5, 1).
  Drag({{5, 1}, {5, 2}, {5, 3}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(5, 1), 4);
  EXPECT_EQ(tutorial.StepIndex(), 1);
  Drag({{5, 1}, {4, 1}, {3, 1}, {3, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(3, 0), 4);
  EXPECT_EQ(tutorial.StepIndex(), 2);

  // Steps 2 to 5: 3 + 3, 4 + 4, 5 + 5, 6 + 6.
  Drag({{5, 0}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {2, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(2, 0), 4);
  EXPECT_EQ(tutorial.StepIndex(), 3);
  Drag({{3, 0}, {2, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(2, 0), 5);
  Drag({{1, 0}, {2, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(2, 0), 6);
  EXPECT_EQ(tutorial.StepIndex(), 5);
  Drag({{2, 0}, {3, 0}, {4, 0}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(NumberAt(4, 0), 7);
  EXPECT_EQ(tutorial.StepIndex(), 6);

  EXPECT_EQ(FindActive("TutorialHand"), nullptr);
  // The closing message: the clock still waits, and the profile still says "not done".
  EXPECT_TRUE(Turns()->IsBlocked());
  EXPECT_FALSE(ReadJson("profile_save.json").value()["tutorialComplete"].get<bool>());
  TutorialPanel* panel = app->GetTutorialPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->Object()->ActiveInHierarchy());
  context->Frames().GetInput().QueueTap({270.0f, 480.0f});
  Frame(3);
  EXPECT_FALSE(panel->Object()->ActiveInHierarchy());
  EXPECT_FALSE(Turns()->IsBlocked());
  EXPECT_FALSE(tutorial.IsRunning());
  EXPECT_TRUE(ReadJson("profile_save.json").value()["tutorialComplete"].get<bool>());

  // An "easy" game goes on: with no pair left the board ends the turn and pushes a row.
  EXPECT_EQ(GetTable().currentTableData->mode.value_or(""), "easy");
  EXPECT_TRUE(Mode()->isUpdatingGameplay);
  EXPECT_TRUE(GetTable().enableDropdownOnXOffset);
  ASSERT_TRUE(RunUntil([this] { return Turns()->CurrentTurn()->id >= 2; }, 600));
  EXPECT_GT(ChipCount(), 1);
  EXPECT_EQ(NumberAt(4, 1), 7);
}

}  // namespace game::gametest
