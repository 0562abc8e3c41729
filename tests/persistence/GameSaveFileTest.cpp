// The saved game's file: its exact text, lenient reading, and what happens to bad files.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "SaveFixture.h"
#include "board/GameSave.h"
#include "saving/GameSaveManager.h"
#include "persistence/Persistence.h"
#include "platform/core/Log.h"

using game::GameSave;
using game::GameSaveManager;
using game::Persistence;
using savetest::PlayedRecord;
using savetest::ReadAll;
using savetest::ReferenceFile;
using savetest::SaveTest;

namespace {

// The record behind table_empty.json: no chips and no groups, with the few members that differ
// from a fresh record filled in. Its values must change together with that file.
GameSave EmptyRecord() {
  GameSave save;
  save.isValid = true;
  save.mode = "medium";
  save.currentTurn = 1;
  save.difficulty = 2;
  save.data = std::make_shared<game::TableData>();
  save.data->averageNumber = 10;
  save.data->mode = "medium";
  save.chipIdCounter = 18;
  return save;
}

// Records are compared by their written text, so a difference shows only in what the file would
// hold, and a failure prints both texts.
void ExpectSameRecord(const GameSave& a, const GameSave& b) {
  EXPECT_EQ(Persistence::ToJsonText(a), Persistence::ToJsonText(b));
}

}  // namespace

// No board takes part here. If this passes while the byte comparison in BoardSaveTest.cpp fails,
// the difference lies in how the board fills its record and not in the writer.
TEST_F(SaveTest, RecordsAreWrittenExactlyAsTheReferenceFiles) {
  EXPECT_EQ(Persistence::ToJsonText(PlayedRecord()), ReadAll(ReferenceFile("table_played.json")));
  EXPECT_EQ(Persistence::ToJsonText(EmptyRecord()), ReadAll(ReferenceFile("table_empty.json")));
}

// Payloads are compact JSON kept as a string inside the save, unlike the file itself, which has a
// space after each colon.
TEST_F(SaveTest, PayloadsHoldOnlyTheirKindsMembers) {
  EXPECT_EQ(game::NumberChipSave{7}.ToPayload(), R"({"number":7})");
  EXPECT_EQ(game::StarChipSave{}.ToPayload(), "{}");
  game::PumpkinChipSave pumpkin;
  pumpkin.level = 2;
  EXPECT_EQ(pumpkin.ToPayload(), R"({"level":2,"uniqueId":"pumpkin"})");
  game::InfinityChipSave infinity;
  infinity.timesMerged = 3;
  EXPECT_EQ(infinity.ToPayload(), R"({"timesMerged":3,"uniqueId":"infinity"})");
  // Reading: any payload gives its number, 0 when it has none or is not JSON.
  EXPECT_EQ(game::NumberChipSave::FromPayload(R"({"number":12})").number, 12);
  EXPECT_EQ(game::NumberChipSave::FromPayload("{}").number, 0);
  // Cut-off JSON gives 0, the same as a missing member, so a caller cannot tell the two apart from
  // the number alone.
  EXPECT_EQ(game::NumberChipSave::FromPayload("{\"number\":").number, 0);
  EXPECT_EQ(game::UniqueChipSave::FromPayload(infinity.ToPayload()).uniqueId, "infinity");
  // Valid JSON, but an array has no members, so the id stays unset instead of becoming an empty
  // string.
  EXPECT_FALSE(game::UniqueChipSave::FromPayload("[1]").uniqueId.has_value());
}

// Reading and then writing must lose nothing: any member the reader skipped or rounded would show
// up as a difference in the text.
TEST_F(SaveTest, ReferenceFilesReadBackToTheSameText) {
  for (const char* name : {"table_played.json", "table_empty.json"}) {
    SCOPED_TRACE(name);
    PutSave(ReadAll(ReferenceFile(name)));
    std::optional<GameSave> save = GameSaveManager::Load();
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(Persistence::ToJsonText(*save), ReadAll(ReferenceFile(name)));
  }
}

TEST_F(SaveTest, HandWrittenFileInAnotherOrderWithMissingAndUnknownMembers) {
  // The second chip has no payload and no y. It is still kept, with y read as 0, because a missing
  // member is not an error while one of the wrong type is.
  PutSave(R"({
    "secondsPlayed": 12.5,
    "futureMember": {"deep": [1, 2, {"x": null}]},
    "groups": [ { "connectionSaves": [ { "toChip": 3, "fromChip": 2, "color": "red" } ] } ],
    "chips": [
      { "payload": "{\"number\":5}", "chipType": "number", "gridIndex": { "y": 1, "x": 4 }, "id": 2, "z": 9 },
      { "gridIndex": { "x": 0 }, "id": 3, "chipType": "star" }
    ],
    "data": { "score": 120, "mode": "hard", "extra": true },
    "isValid": true,
    "chipIdCounter": 9
  })");
  engine::LogCapture log;
  std::optional<GameSave> save = GameSaveManager::Load();
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_TRUE(save->isValid);
  EXPECT_FALSE(save->mode.has_value());  // missing: a fresh record's null
  EXPECT_FALSE(save->configId.has_value());
  EXPECT_EQ(save->currentTurn, 0);
  EXPECT_EQ(save->chipIdCounter, 9);
  EXPECT_FLOAT_EQ(save->secondsPlayed, 12.5f);
  ASSERT_TRUE(save->data);
  EXPECT_EQ(save->data->score, 120);
  EXPECT_EQ(save->data->mode, "hard");
  EXPECT_EQ(save->data->averageNumber, 3);              // missing: the fresh record's 3
  EXPECT_TRUE(save->data->uniqueNumberMerged.empty());  // missing: an empty list
  ASSERT_EQ(save->chips.size(), 2u);
  EXPECT_EQ(save->chips[0].id, 2);
  EXPECT_EQ(save->chips[0].gridIndex, (game::Vector2IntSimple{4, 1}));
  EXPECT_EQ(save->chips[0].chipType, "number");
  EXPECT_EQ(game::NumberChipSave::FromPayload(*save->chips[0].payload).number, 5);
  EXPECT_EQ(save->chips[1].gridIndex, (game::Vector2IntSimple{0, 0}));
  EXPECT_FALSE(save->chips[1].payload.has_value());
  ASSERT_EQ(save->groups.size(), 1u);
  ASSERT_EQ(save->groups[0].connectionSaves.size(), 1u);
  EXPECT_EQ(save->groups[0].connectionSaves[0].fromChip, 2);
  EXPECT_EQ(save->groups[0].connectionSaves[0].toChip, 3);
  // Unknown and missing members do not count as damage, so no copy of the file is put aside.
  EXPECT_TRUE(SetAside("damaged").empty());
  EXPECT_TRUE(SetAside("corrupt").empty());
}

// null is accepted for lists and for the data record alike. The lists become empty, but data
// becomes a null pointer, so code that uses a loaded record has to check it.
TEST_F(SaveTest, NullMembersReadAsTheirEmptyValues) {
  PutSave(R"({"isValid": true, "mode": null, "data": null, "chips": null, "groups": null,
              "configId": null})");
  std::optional<GameSave> save = GameSaveManager::Load();
  ASSERT_TRUE(save.has_value());
  EXPECT_FALSE(save->data);
  EXPECT_TRUE(save->chips.empty());
  EXPECT_TRUE(save->groups.empty());
  // And a null record writes every member, null ones as null.
  const std::string text = Persistence::ToJsonText(GameSave{});
  EXPECT_NE(text.find("\"mode\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"data\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"chips\": [],"), std::string::npos);
}

TEST_F(SaveTest, NoFileIsNoGameAndInvalidatingDoesNothing) {
  engine::LogCapture log;
  EXPECT_FALSE(GameSaveManager::Load().has_value());
  GameSaveManager::MakeLatestSaveInvalid();
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  // Called without a level, so no line at all may be logged: having no saved game is a normal
  // state.
  EXPECT_TRUE(log.Texts().empty());
}

// Invalidating must change the flag alone. The expected record is the played one with isValid
// turned off, so any other member that changed would show.
TEST_F(SaveTest, InvalidatingKeepsTheSameGame) {
  ASSERT_TRUE(GameSaveManager::Write(PlayedRecord()));
  GameSaveManager::MakeLatestSaveInvalid();
  std::optional<GameSave> save = GameSaveManager::Load();
  ASSERT_TRUE(save.has_value());
  EXPECT_FALSE(save->isValid);
  GameSave expected = PlayedRecord();
  expected.isValid = false;
  ExpectSameRecord(*save, expected);
}

TEST_F(SaveTest, FileThatIsNotJsonIsSetAsideNotOverwritten) {
  const std::string played = ReadAll(ReferenceFile("table_played.json"));
  // Half a file, stray bytes and an empty file are not JSON at all. The array and the string are
  // valid JSON, but a save has to be an object, so they are treated the same way.
  for (const std::string& broken : {played.substr(0, played.size() / 2), std::string("\x01\xff garbage"),
                                    std::string(""), std::string("[1, 2]"), std::string("\"text\"")}) {
    SCOPED_TRACE(broken.substr(0, 20));
    PutSave(broken);
    engine::LogCapture log;
    EXPECT_FALSE(GameSaveManager::Load().has_value());
    EXPECT_TRUE(log.ContainsSubstring("The saved game is broken, there is no game to continue"));
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    const auto aside = SetAside("corrupt");
    ASSERT_EQ(aside.size(), 1u);
    // The copy put aside must hold the broken text unchanged, so nothing of the player's file is
    // lost.
    EXPECT_EQ(ReadAll(aside.front()), broken);
    // Removed so that the next pass again finds exactly one file put aside.
    std::filesystem::remove(aside.front());
    // A new game's invalidation finds nothing to invalidate, and the next save starts afresh.
    GameSaveManager::MakeLatestSaveInvalid();
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  }
}

TEST_F(SaveTest, MembersOfTheWrongTypeKeepTheRestAndTheOriginal) {
  // Of the six chip entries only the first is whole. The others have a text id, a text x, an array
  // for the cell, a number for the type, and a bare 17. The counter 1.5 is not cut down to 1 but
  // left at 0.
  const std::string damaged = R"({"isValid": true, "currentTurn": "seven", "chipIdCounter": 1.5,
    "data": {"score": 300, "averageNumber": [], "uniqueNumberMerged": [4, "x", 6]},
    "chips": [ {"id": 1, "gridIndex": {"x": 0, "y": 0}, "chipType": "number", "payload": "{\"number\":4}"},
               {"id": "two", "gridIndex": {"x": 1, "y": 0}, "chipType": "number", "payload": "{\"number\":5}"},
               {"id": 3, "gridIndex": {"x": "1", "y": 0}, "chipType": "star", "payload": "{}"},
               {"id": 4, "gridIndex": [2, 0], "chipType": "star", "payload": "{}"},
               {"id": 5, "gridIndex": {"x": 2, "y": 0}, "chipType": 7, "payload": {"number": 3}},
               17 ],
    "groups": [ {"connectionSaves": [{"fromChip": 1, "toChip": "x"}]}, {"connectionSaves": 3} ]})";
  PutSave(damaged);
  engine::LogCapture log;
  std::optional<GameSave> save = GameSaveManager::Load();
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(save->isValid);
  EXPECT_EQ(save->currentTurn, 0);
  EXPECT_EQ(save->chipIdCounter, 0);
  ASSERT_TRUE(save->data);
  EXPECT_EQ(save->data->score, 300);
  EXPECT_EQ(save->data->averageNumber, 3);
  // In a plain list only the bad item goes, so [4, "x", 6] keeps 4 and 6. A chip with one bad
  // member is dropped entirely.
  EXPECT_EQ(save->data->uniqueNumberMerged, (std::vector<int>{4, 6}));
  ASSERT_EQ(save->chips.size(), 1u);  // half-read entries are dropped whole
  EXPECT_EQ(save->chips[0].id, 1);
  // The first group loses its only link and the second has no list to read, so neither is kept.
  EXPECT_TRUE(save->groups.empty());
  // The message gives the path from the outside in, so a line in the log leads to the exact entry.
  EXPECT_TRUE(log.ContainsSubstring("member \"chips[1]\": member \"id\": expected"));
  EXPECT_TRUE(log.ContainsSubstring("member \"currentTurn\""));
  // The original is kept aside; the file now holds what was read, and reads back quietly.
  const auto aside = SetAside("damaged");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside.front()), damaged);
  // Drops the lines of the first load, so the last check judges the second load alone.
  log.Clear();
  std::optional<GameSave> again = GameSaveManager::Load();
  ASSERT_TRUE(again.has_value());
  ExpectSameRecord(*again, *save);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// Random damage to a real file: every outcome is either no game or a record; nothing throws,
// nothing crashes, and whatever was read writes and reads back the same.
TEST_F(SaveTest, FuzzedFilesLoadAsNoGameOrAsARecord) {
  const std::string played = ReadAll(ReferenceFile("table_played.json"));
  std::mt19937 random(12345);
  // JSON's punctuation and digits, and the letters of true, false and null, so a replaced
  // character often leaves text that is close to valid.
  const std::string alphabet = "{}[]\",:0123456789.-eEtrufalsn \\x";
  savetest::QuietConsole quiet;
  int records = 0;
  int none = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string text = played;
    switch (round % 3) {
      case 0:  // cut off anywhere
        // The new length is 0 to size - 1, so at least one character always goes and the file may
        // end up empty.
        text.resize(random() % text.size());
        break;
      case 1:  // a few characters replaced
        // The limit is drawn again on each pass, but is never below 1 or above 4, so one to four
        // characters are replaced.
        for (int n = 0; n < 1 + static_cast<int>(random() % 4); ++n) {
          text[random() % text.size()] = alphabet[random() % alphabet.size()];
        }
        break;
      default:  // a piece cut out of the middle
      {
        const std::size_t at = random() % text.size();
        // erase stops at the end of the text, so a cut that starts near the end is simply shorter.
        // A length of 0 leaves the file whole.
        text.erase(at, random() % 40);
      }
    }
    PutSave(text);
    std::optional<GameSave> save;
    ASSERT_NO_THROW(save = GameSaveManager::Load());
    if (save) {
      ++records;
      const std::string written = Persistence::ToJsonText(*save);
      ASSERT_TRUE(GameSaveManager::Write(*save));
      std::optional<GameSave> again = GameSaveManager::Load();
      ASSERT_TRUE(again.has_value());
      // The first load may have dropped damaged parts; what it kept must now survive writing and
      // reading with no further change.
      EXPECT_EQ(Persistence::ToJsonText(*again), written);
    } else {
      ++none;
    }
    // Copies put aside in this round are deleted, so they do not pile up over the 1500 rounds.
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      if (entry.path() != SaveFile()) std::filesystem::remove(entry.path());
    }
  }
  // Both outcomes must occur at least once; otherwise the damage would be too mild or too harsh
  // for the loop to test both paths.
  EXPECT_GT(records, 0);
  EXPECT_GT(none, 0);
}
