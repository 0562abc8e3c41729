// The difficulty levels, their documents, the trigger points, and the game configurations.
#include "difficulty/DifficultyController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Table.h"
#include "difficulty/ConfigLoader.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "support/TempFolder.h"
#include "platform/services/UrlOpener.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::ScopedCurrent;
using Trigger = DifficultyController::DifficultyTriggerPoint;

// Five levels whose values tell them apart: level i has turns of 10 + i seconds and chances of
// 10 * i percent.
std::string FiveLevels() {
  std::string text = "[";
  for (int i = 0; i < 5; ++i) {
    // Values are written as strings. Entry 3, for example, has a turn time of "13.0", a group
    // chance of "30", a connection chance of "35", at most "3" groups and "4" connections per
    // group. The group count stays within 0 to 4, so clamping never hides which entry was applied.
    text += (i ? "," : "") + std::string(R"({"values":[{"key":"turn_time","value":")") + std::to_string(10 + i) +
            R"(.0"},{"key":"chance_to_create_group","value":")" + std::to_string(10 * i) +
            R"("},{"key":"chance_to_create_connection","value":")" + std::to_string(10 * i + 5) +
            R"("},{"key":"max_groups_count","value":")" + std::to_string(i) +
            R"("},{"key":"max_connections_per_group","value":")" + std::to_string(i + 1) + R"("}]})";
  }
  return text + "]";
}

// Gives each test a fresh controller with no levels loaded. The tests change it through the
// reference and read the applied values through the static getters.
class DifficultyTest : public ::testing::Test {
 protected:
  ScopedCurrent<DifficultyController> current;
  // Must stay below current: members are initialised in order of declaration, and the reference
  // needs the controller to exist.
  DifficultyController& controller = current.Value();
};

TEST_F(DifficultyTest, AppliesALevelWithOneLogLinePerValue) {
  // Medium reads the third entry, so two empty ones stand in front of it. The unknown key and the
  // value without a key are skipped without a log line and do not make the document invalid.
  ASSERT_TRUE(controller.LoadFromFile(
      R"([{"values":[]},{"values":[]},{"values":[{"key":"turn_time","value":"25"},{"key":"max_groups_count","value":"7"},
          {"key":"something_else","value":"x"},{"value":"3"}]}])"));
  LogCapture log;
  controller.SetDifficulty(Difficulty::Medium);
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::Medium);
  EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), 25.0f);
  EXPECT_EQ(DifficultyController::MaxGroupsCount(), 4);  // clamped to 0..4
  // The lines follow the order of the document and show the value after clamping, so the 7 is
  // logged as 4.
  EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"turn_time: 25", "max_groups_count: 4"}));
}

TEST_F(DifficultyTest, LevelsPickTheirEntryAndMissingKeysKeepTheirValues) {
  ASSERT_TRUE(controller.LoadFromFile(FiveLevels()));
  struct Case {
    Difficulty level;
    float turnTime;
    int groupChance;
  };
  // The level's number is the index of its entry: Hard is 3 and gives 10 + 3 = 13 seconds and 30
  // percent. Numbers outside the enum, such as 9 and -1, fall back to the first entry.
  for (const Case& c :
       {Case{Difficulty::VeryEasy, 10, 0}, Case{Difficulty::Hard, 13, 30}, Case{Difficulty::VeryHard, 14, 40},
        Case{static_cast<Difficulty>(9), 10, 0}, Case{static_cast<Difficulty>(-1), 10, 0}}) {
    controller.SetDifficulty(c.level);
    EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), c.turnTime) << static_cast<int>(c.level);
    EXPECT_EQ(DifficultyController::ChanceToCreateGroup(), c.groupChance) << static_cast<int>(c.level);
  }
  // Leaves known values behind for the next part: after Hard the group chance is 30, and the
  // shorter document below never mentions that key.
  controller.SetDifficulty(Difficulty::Hard);
  EXPECT_EQ(DifficultyController::ChanceToCreateConnection(), 35);
  EXPECT_EQ(DifficultyController::MaxConnectionsPerGroup(), 4);

  // Three entries: Hard and VeryHard take the third. A key missing from it leaves the value.
  ASSERT_TRUE(
      controller.LoadFromFile(R"([{"values":[]},{"values":[]},{"values":[{"key":"turn_time","value":"7.5"}]}])"));
  controller.SetDifficulty(Difficulty::VeryHard);
  EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), 7.5f);
  // Still the 30 applied by Hard. Neither loading a document nor applying a level resets the
  // values that the new entry leaves out.
  EXPECT_EQ(DifficultyController::ChanceToCreateGroup(), 30);
}

TEST_F(DifficultyTest, AnInvalidDocumentKeepsTheLevelsLoadedBefore) {
  ASSERT_TRUE(controller.LoadFromFile(FiveLevels()));
  // Each text breaks one rule: JSON that is cut off, a root that is not an array, no entries, an
  // entry that is not an object, values that are not an array, text for a number, a fraction for a
  // whole number, a number too large for a 32-bit int, a negative time, and a key that is not a
  // string.
  const std::vector<std::string> invalid = {
      "{\"values\": [",
      "{}",
      "[]",
      "[3]",
      R"([{"values": {"key": "turn_time"}}])",
      R"([{"values":[{"key":"turn_time","value":"fast"}]}])",
      R"([{"values":[{"key":"max_groups_count","value":"2.5"}]}])",
      R"([{"values":[{"key":"chance_to_create_group","value":"99999999999"}]}])",
      R"([{"values":[{"key":"turn_time","value":"-3"}]}])",
      R"([{"values":[{"key":["turn_time"],"value":"3"}]}])",
  };
  for (const std::string& text : invalid) {
    LogCapture log;
    EXPECT_FALSE(controller.LoadFromFile(text)) << text;
    // The single error line repeats the whole rejected text, so the exact wording matters here.
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Corrupted difficulty data:" + text}));
    // A document is taken completely or not at all: the five levels from before must survive each
    // rejection. The assertion stops the test here, since later rounds would start from damaged
    // levels.
    ASSERT_EQ(controller.difficultySettings.size(), 5u) << text;
  }
  // Empty texts are ignored without a word.
  LogCapture log;
  // An empty or blank text counts as success although nothing is loaded. Callers cannot take true
  // to mean that the levels were replaced.
  EXPECT_TRUE(controller.LoadFromFile(""));
  EXPECT_TRUE(controller.LoadFromFile("  \n"));
  EXPECT_TRUE(log.Texts().empty());
  // Medium still gives 12 seconds, which shows that neither the invalid nor the empty texts
  // touched the five levels.
  controller.SetDifficulty(Difficulty::Medium);
  EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), 12.0f);
  // Hand-written documents may give numbers as numbers; unknown members are ignored.
  EXPECT_TRUE(controller.LoadFromFile(R"([{"values":[{"key":"turn_time","value":19.5}],"note":"x"}, null])"));
  // The null entry beside it does not make the document invalid, and VeryEasy reads the first
  // entry with its plain number 19.5.
  controller.SetDifficulty(Difficulty::VeryEasy);
  EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), 19.5f);
}

TEST_F(DifficultyTest, TriggerPointsRaiseTheLevelAndResumedScoresSetIt) {
  ASSERT_TRUE(controller.LoadFromFile(FiveLevels()));
  // The higher score comes first on purpose. With the points out of order, the two ways of
  // applying a score give different levels, as the steps below show.
  controller.difficultyTriggers = {Trigger{1000, Difficulty::Medium}, Trigger{500, Difficulty::Easy}};
  controller.SetDifficulty(Difficulty::VeryEasy);
  // 400 is below both points, so the level stays.
  controller.IncreaseCurrentScore(400);
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::VeryEasy);
  // Both points are reached. While playing, a point counts only if it raises the level, so Easy is
  // passed over after Medium and the order of the list does not matter.
  controller.IncreaseCurrentScore(1200);  // Medium, then the 500 point asks for less
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::Medium);
  EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), 12.0f);

  controller.SetDifficulty(Difficulty::VeryEasy);
  // A resumed score sets the level of each point it reaches, in list order, even downwards. The
  // same two points therefore end at Easy here, where the call above ended at Medium.
  controller.SetStartingCurrentScore(1200);  // Medium, then Easy: the last point reached wins
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::Easy);
  controller.SetStartingCurrentScore(100);  // no point reached: unchanged
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::Easy);

  // A point at 0 is reached by a score of 0, so this checks the rule against lowering and not
  // merely a point that was missed.
  controller.difficultyTriggers = {Trigger{0, Difficulty::Medium}};
  controller.SetDifficulty(Difficulty::Hard);
  controller.IncreaseCurrentScore(0);  // never lowers
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::Hard);
}

// The level is remembered even when there are no entries to read. The turn time stays at 0 and one
// error is logged, so code that uses the values can meet that zero.
TEST_F(DifficultyTest, WithoutADocumentNothingIsApplied) {
  LogCapture log;
  controller.SetDifficulty(Difficulty::Hard);
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::Hard);
  EXPECT_EQ(DifficultyController::TurnTime(), 0.0f);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(DifficultyTest, TheDevelopmentToolsWriteAndReadTheLevels) {
  testsupport::TempFolder folder;
  // Makes the temporary folder the data directory, so the export writes there and not into real
  // project data.
  ScopedCurrent<engine::DataDirectory> directory(folder.Path());
  ASSERT_TRUE(controller.LoadFromFile(FiveLevels()));
  engine::RecordingUrlOpener opener;
  // The export writes the settings text to a file and then hands its address to the opener. The
  // recording opener keeps the address for the check below.
  ASSERT_TRUE(controller.ExtractToFile(&opener));
  const auto file = folder.Path() / "Resources" / "difficulty_settings.json";
  ASSERT_EQ(opener.Opened(), (std::vector<std::string>{"file://" + file.string()}));
  EXPECT_EQ(testsupport::Slurp(file), controller.SettingsText());
  // Without clearing, the levels still in memory would satisfy the check on Hard even if the
  // import read nothing.
  controller.difficultySettings.clear();
  ASSERT_TRUE(controller.Import());
  controller.SetDifficulty(Difficulty::Hard);
  EXPECT_FLOAT_EQ(DifficultyController::TurnTime(), 13.0f);
}

// The shipped documents, read the way the game reads them at start-up.
class ShippedDifficultyTest : public DifficultyTest {
 protected:
  // The constructor body runs after the members are set up, so the runtime and its scene are ready
  // here although they are declared further down.
  ShippedDifficultyTest() { table = runtime.GetScene().CreateObject("Table")->AddComponent<Table>(); }
  ScopedCurrent<engine::Resources> resources;
  engine::Runtime runtime;
  // A plain pointer to a component made through the scene; the fixture does not delete it.
  Table* table = nullptr;
};

TEST_F(ShippedDifficultyTest, StartUpAppliesTheStartLevelAndFollowsTheScore) {
  LogCapture log;
  // Loads the levels and the trigger points, applies the first level and connects to the table's
  // score event, all in one call.
  controller.Init(*table);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
  ASSERT_EQ(controller.difficultySettings.size(), 5u);
  ASSERT_FALSE(controller.difficultyTriggers.empty());
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::VeryEasy);
  // One line for each applied value, so the start level sets five of them.
  EXPECT_EQ(log.Texts(LogLevel::Info).size(), 5u);

  // Every level plays differently: shorter turns and more groups as it rises.
  float previousTurn = 1e9f;
  // Starts below zero so that a first level with a chance of 0 still counts as a rise.
  int previousChance = -1;
  for (int level = 0; level < 5; ++level) {
    controller.SetDifficulty(static_cast<Difficulty>(level));
    EXPECT_LT(DifficultyController::TurnTime(), previousTurn);
    EXPECT_GT(DifficultyController::ChanceToCreateGroup(), previousChance);
    EXPECT_GE(DifficultyController::MaxGroupsCount(), 1);
    previousTurn = DifficultyController::TurnTime();
    previousChance = DifficultyController::ChanceToCreateGroup();
  }

  // The trigger points are increasing and each asks for a higher level.
  for (std::size_t i = 1; i < controller.difficultyTriggers.size(); ++i) {
    EXPECT_GT(controller.difficultyTriggers[i].scoreToTrigger, controller.difficultyTriggers[i - 1].scoreToTrigger);
    EXPECT_GT(controller.difficultyTriggers[i].difficulty, controller.difficultyTriggers[i - 1].difficulty);
  }

  // Each new score of the board reaches the controller.
  controller.SetDifficulty(Difficulty::VeryEasy);
  const Trigger& first = controller.difficultyTriggers.front();
  // Exactly the score of the first point: reaching it is enough, it need not be passed.
  table->ScoreUpdate.Invoke(TableScoreUpdateData(0, first.scoreToTrigger));
  EXPECT_EQ(controller.CurrentDifficulty(), first.difficulty);
}

// The application holds its board by pointer and starts the controller with it.
TEST_F(ShippedDifficultyTest, StartUpWithTheBoardByPointer) {
  controller.Init(table);
  // One big jump in score goes straight to the top level without stopping at the levels between.
  table->ScoreUpdate.Invoke(TableScoreUpdateData(0, 100000));
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::VeryHard);
}

TEST_F(ShippedDifficultyTest, TheBoardMayOutliveTheController) {
  {
    // Only this controller is connected to the table, and it is destroyed at the closing brace.
    // The table's event must then no longer reach it.
    ScopedCurrent<DifficultyController> shortLived;
    shortLived->Init(*table);
  }
  table->ScoreUpdate.Invoke(TableScoreUpdateData(0, 100000));  // nobody there any more: nothing happens
  // The fixture's own controller was never started with this table, so the score must not move it
  // either.
  EXPECT_EQ(controller.CurrentDifficulty(), Difficulty::VeryEasy);
}

TEST_F(ShippedDifficultyTest, GameConfigurations) {
  const GameConfig standard = ConfigLoader::Load("default");
  EXPECT_EQ(standard.id, "default");
  EXPECT_EQ(standard.goal, "reachSingleNumber");
  EXPECT_EQ(standard.targetNumber, 20);
  EXPECT_FALSE(standard.IsMilestoneGoal());
  const GameConfig milestone = ConfigLoader::Load("milestone");
  EXPECT_EQ(milestone.goal, "reachMilestone");
  EXPECT_TRUE(milestone.IsMilestoneGoal());
  EXPECT_EQ(milestone.targetNumber, 99);

  // Members missing from the document take their defaults. The name passed as second argument does
  // not become the id.
  const GameConfig empty = ConfigLoader::FromJson("{}", "test");
  EXPECT_EQ(empty.id, "default");
  EXPECT_EQ(empty.goal, "reachSingleNumber");
  EXPECT_EQ(empty.targetNumber, 20);
  // A null id differs from a missing one: it leaves the id without a value, where a missing one
  // gives "default".
  EXPECT_FALSE(ConfigLoader::FromJson(R"({"id": null})", "test").id.has_value());

  LogCapture log;
  // Each member is judged by itself. The number given as id and the text given as target fall back
  // to their defaults with one error each, while the valid goal between them is kept.
  const GameConfig wrong =
      ConfigLoader::FromJson(R"({"id": 5, "goal": "reachMilestone", "targetNumber": "x"})", "test");
  EXPECT_EQ(wrong.id, "default");
  EXPECT_EQ(wrong.goal, "reachMilestone");
  EXPECT_EQ(wrong.targetNumber, 20);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
  // A name that cannot be loaded, with or without steps to a parent folder, still gives a usable
  // default configuration and at least one error line.
  for (const char* missing : {"no_such_config", "../../secret"}) {
    log.Clear();
    EXPECT_EQ(ConfigLoader::Load(missing).targetNumber, 20);
    EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
  }
}

}  // namespace
}  // namespace game
