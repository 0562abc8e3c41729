/*
 * Saves and loads KeyValue records in a temporary data directory, checking the exact text written
 * and how a load sorts its failures into statuses. The tests put files there through SaveAsJSON or
 * directly as text, then load them by a path relative to that directory. Paths that lead out of it
 * fail both for saving and for loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProfileFixture.h"
#include "persistence/KeyValue.h"
#include "persistence/Persistence.h"

using game::KeyValue;
using game::LoadStatus;
using game::Persistence;
using profiletest::ProfileTest;
using profiletest::ReadText;
using profiletest::WriteText;

using PersistenceTest = ProfileTest;

TEST_F(PersistenceTest, SavesAndLoadsAnyRecordByLocalPath) {
  ASSERT_TRUE(Persistence::SaveAsJSON(KeyValue("turn_time", "12"), "pair.json"));
  EXPECT_EQ(ReadText(File("pair.json")), "{\n  \"key\": \"turn_time\",\n  \"value\": \"12\"\n}");
  EXPECT_TRUE(Persistence::Exists("pair.json"));
  const auto loaded = Persistence::Load<KeyValue>("pair.json");
  ASSERT_TRUE(loaded.Ok());
  EXPECT_EQ(*loaded.value, KeyValue("turn_time", "12"));
  // A byte-order mark in front, as some editors write it, is read past.
  WriteText(File("bom.json"), "\xef\xbb\xbf{\"key\": \"a\", \"value\": \"b\"}");
  EXPECT_TRUE(Persistence::Load<KeyValue>("bom.json").Ok());
}

TEST_F(PersistenceTest, LoadTellsMissingUnreadableAndInvalidApart) {
  struct Case {
    const char* name;
    const char* text;  // null: no file; "<dir>": a folder
    LoadStatus status;
    bool hasValue;
  };
  const Case cases[] = {
      {"absent.json", nullptr, LoadStatus::Missing, false},
      {"folder.json", "<dir>", LoadStatus::Unreadable, false},
      {"garbage.json", "{\"key\": ", LoadStatus::Invalid, false},
      {"array.json", "[\"key\", \"value\"]", LoadStatus::Invalid, false},
      {"wrong.json", "{\"key\": 5, \"value\": \"kept\"}", LoadStatus::Invalid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Something exists at this path but cannot be read as a file, hence Unreadable and not
    // Missing.
    if (c.text != nullptr && std::string(c.text) == "<dir>") {
      std::filesystem::create_directory(File(c.name));
    } else if (c.text != nullptr) {
      WriteText(File(c.name), c.text);
    }
    const auto result = Persistence::Load<KeyValue>(c.name);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.value.has_value(), c.hasValue);
    // Only a missing file comes without an error text; the other failures must say what went
    // wrong.
    EXPECT_EQ(result.error.empty(), c.status == LoadStatus::Missing);
    // The key 5 has the wrong type, which makes the load Invalid, yet the readable member is still
    // handed over.
    if (c.hasValue) {
      EXPECT_EQ(result.value->value, "kept");
    }
  }
}

TEST_F(PersistenceTest, NamesOutsideTheDataDirectoryAreRefused) {
  engine::LogCapture log;
  std::string error;
  EXPECT_FALSE(Persistence::SaveAsJSON(KeyValue("a", "b"), "../escape.json", &error));
  // File("") ends in a separator, so the first parent_path only strips that and the second reaches
  // the folder above, where the escaped file would land.
  EXPECT_FALSE(std::filesystem::exists(File("").parent_path().parent_path() / "escape.json"));
  EXPECT_FALSE(Persistence::SaveCopy("{}", "/tmp/absolute.json"));
  EXPECT_EQ(Persistence::Load<KeyValue>("../escape.json").status, LoadStatus::Unreadable);
  EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
}
