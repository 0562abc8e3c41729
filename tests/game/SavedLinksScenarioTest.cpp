// Links in a saved game that no game makes: between equal numbers (such a pair could never merge)
// or between chips that are not neighbours. Continuing skips each with a warning, keeps the
// sound links and the file as it was.
#include "GameFixture.h"
#include "board/GroupManager.h"
#include "platform/core/Log.h"

namespace game::gametest {

class SavedLinksScenario : public GameFixture {};

TEST_F(SavedLinksScenario, LinksTheBoardNeverMakesAreSkippedWithAWarning) {
  WriteFile("profile_save.json", R"({"tutorialComplete": true, "coins": 100})");
  WriteFile("settings.json", R"({"tutorial_complete": 1})");
  // Row 0: 5 5 . 7 8; row 1: 4 . 6; row 2: 3 4 3.
  const std::string save = R"({
  "isValid": true, "mode": "easy", "currentTurn": 3,
  "data": {"averageNumber": 8, "mode": "easy", "score": 40},
  "chipIdCounter": 40,
  "chips": [
    {"id": 10, "gridIndex": {"x": 0, "y": 0}, "chipType": "number", "payload": "{\"number\":5}"},
    {"id": 11, "gridIndex": {"x": 1, "y": 0}, "chipType": "number", "payload": "{\"number\":5}"},
    {"id": 12, "gridIndex": {"x": 3, "y": 0}, "chipType": "number", "payload": "{\"number\":7}"},
    {"id": 13, "gridIndex": {"x": 4, "y": 0}, "chipType": "number", "payload": "{\"number\":8}"},
    {"id": 20, "gridIndex": {"x": 0, "y": 1}, "chipType": "number", "payload": "{\"number\":4}"},
    {"id": 21, "gridIndex": {"x": 2, "y": 1}, "chipType": "number", "payload": "{\"number\":6}"},
    {"id": 30, "gridIndex": {"x": 0, "y": 2}, "chipType": "number", "payload": "{\"number\":3}"},
    {"id": 31, "gridIndex": {"x": 1, "y": 2}, "chipType": "number", "payload": "{\"number\":4}"},
    {"id": 32, "gridIndex": {"x": 2, "y": 2}, "chipType": "number", "payload": "{\"number\":3}"}
  ],
  "groups": [
    {"connectionSaves": [{"fromChip": 10, "toChip": 11}]},
    {"connectionSaves": [{"fromChip": 20, "toChip": 21}]},
    {"connectionSaves": [{"fromChip": 12, "toChip": 13}]},
    {"connectionSaves": [{"fromChip": 30, "toChip": 31}, {"fromChip": 31, "toChip": 32}]}
  ]
})";
  WriteFile("table_save.json", save);
  engine::LogCapture log;
  Launch();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(PlayAndWait());  // "continue" is chosen for a valid save

  EXPECT_TRUE(
      log.ContainsSubstring("The saved link 10 - 11 would put two chips of the same number in one group; skipped"));
  EXPECT_TRUE(log.ContainsSubstring("The saved link 20 - 21 joins elements that are not neighbours; skipped"));
  EXPECT_TRUE(
      log.ContainsSubstring("The saved link 31 - 32 would put two chips of the same number in one group; skipped"));
  EXPECT_TRUE(log.ContainsSubstring("continued without 0 of its 9 elements and 3 of its 5 links"));
  // What is left: 7-8 and 3-4, each a group of its own.
  const GroupManager& groups = GetTable().GroupManager();
  ASSERT_EQ(groups.groups.size(), 2u);
  EXPECT_EQ(groups.groups[0]->Count(), 1);
  EXPECT_EQ(groups.groups[1]->Count(), 1);
  EXPECT_TRUE(groups.GridElementIsPartOfGroup(GetTable().GetChipById(12)));
  EXPECT_TRUE(groups.GridElementIsPartOfGroup(GetTable().GetChipById(31)));
  EXPECT_FALSE(groups.GridElementIsPartOfGroup(GetTable().GetChipById(10)));
  EXPECT_FALSE(groups.GridElementIsPartOfGroup(GetTable().GetChipById(32)));
}

}  // namespace game::gametest
