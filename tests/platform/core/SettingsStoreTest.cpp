/*
 * Checks a store of named integers kept in one JSON file. A store reads the file when constructed
 * and writes it again on each change, so the tests compare the file's text while the store is
 * still alive and then open further stores on it. The other tests damage or block the file, and
 * expect old content to be moved aside, not lost, while the store goes on working in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"

namespace fs = std::filesystem;
using engine::SettingsStore;
using testsupport::Slurp;
using testsupport::Spit;
using testsupport::TempFolder;

namespace {

// Lists whatever lies beside settings.json, which in these tests means the copies the store has
// moved away.
std::vector<std::string> SetAside(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name != "settings.json") names.push_back(name);
  }
  return names;
}

}  // namespace

TEST(SettingsStore, EveryChangeIsWrittenAndReadBack) {
  TempFolder folder;
  // The data folder is not created by the test, so the first write depends on it being made along
  // the way.
  engine::ScopedCurrent<engine::DataDirectory> dir(folder / "data");
  {
    SettingsStore store;  // in the current data directory
    EXPECT_EQ(store.GetInt("show_ads", 1), 1);
    EXPECT_FALSE(store.HasKey("show_ads"));
    store.SetInt("show_ads", 0);
    store.SetInt("coins", 350);
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int,
    // and the minus sign is applied only afterwards.
    store.SetInt("music_enabled", -2147483647 - 1);
    // Members come out sorted by name, although show_ads was set first.
    EXPECT_EQ(Slurp(folder / "data" / "settings.json"),
              "{\n  \"coins\": 350,\n  \"music_enabled\": -2147483648,\n  \"show_ads\": 0\n}");
    store.DeleteKey("coins");
    store.DeleteKey("never-there");
  }
  SettingsStore again(folder / "data" / "settings.json");
  EXPECT_TRUE(again.HasKey("show_ads"));
  EXPECT_EQ(again.GetInt("show_ads", 1), 0);
  EXPECT_FALSE(again.HasKey("coins"));
  EXPECT_EQ(again.GetInt("coins"), 0);
  EXPECT_EQ(again.GetInt("music_enabled"), -2147483647 - 1);
  again.DeleteAll();
  EXPECT_EQ(Slurp(again.File()), "{}");
}

TEST(SettingsStore, ACorruptFileIsSetAsideNotOverwritten) {
  // The last two are valid JSON but not objects, and count as corrupt just like the cut-off and
  // empty files.
  const char* broken[] = {"{\"show_ads\": 0", "", "[1, 2]", "\"text\""};
  for (const char* text : broken) {
    TempFolder folder;
    Spit(folder / "settings.json", text);
    engine::LogCapture capture;
    SettingsStore store(folder / "settings.json");
    EXPECT_FALSE(store.HasKey("show_ads")) << text;
    EXPECT_TRUE(
        capture.ContainsSubstring("Stored settings \"" + (folder / "settings.json").string() + "\" are corrupt"))
        << text;
    auto aside = SetAside(folder.Path());
    ASSERT_EQ(aside.size(), 1u) << text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the name is left open.
    EXPECT_EQ(aside[0].rfind("settings.json.corrupt-", 0), 0u);
    EXPECT_EQ(Slurp(folder / aside[0]), text);
    store.SetInt("sfx_enabled", 1);  // the store goes on and writes a fresh file
    EXPECT_EQ(Slurp(folder / "settings.json"), "{\n  \"sfx_enabled\": 1\n}");
    // Checked again after the write, to show that saving fresh settings leaves the moved copy
    // alone.
    EXPECT_EQ(Slurp(folder / aside[0]), text);
  }
}

TEST(SettingsStore, MembersThatAreNotIntegersAreDroppedWithAnErrorLine) {
  TempFolder folder;
  // 4294967296 is 2^32, whose low 32 bits are all zero, so a careless cast would store 0 coins.
  // 480.0 is whole and is accepted as 480, while 0.5 and the string "1" are dropped.
  Spit(folder / "settings.json",
       R"({"show_ads": 0, "coins": 4294967296, "sfx_enabled": "1", "best_score": 480.0, "music_enabled": 0.5})");
  engine::LogCapture capture;
  SettingsStore store(folder / "settings.json");
  EXPECT_EQ(store.GetInt("show_ads", 1), 0);
  EXPECT_EQ(store.GetInt("best_score"), 480);
  EXPECT_FALSE(store.HasKey("coins"));  // never wrapped to 0
  EXPECT_FALSE(store.HasKey("sfx_enabled"));
  EXPECT_FALSE(store.HasKey("music_enabled"));
  auto errors = capture.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Stored setting \"coins\" in \"" + (folder / "settings.json").string() +
                           "\" dropped: number 4294967296 is out of range for a 32-bit integer");
  // Bad members cost only themselves: the file is still an object, so it stays in place.
  EXPECT_TRUE(SetAside(folder.Path()).empty());
}

TEST(SettingsStore, AnUnwritableFolderKeepsValuesInMemoryAndRetries) {
  TempFolder folder;
  Spit(folder / "plain-file", "x");
  engine::LogCapture capture;
  // The parent of this path is a regular file, so neither a folder nor a file can be created below
  // it.
  SettingsStore store(folder / "plain-file" / "settings.json");
  store.SetInt("show_ads", 0);
  EXPECT_EQ(store.GetInt("show_ads", 1), 0);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(capture.ContainsSubstring("Cannot write file \"" + (folder / "plain-file" / "settings.json").string()));
  // Setting the same value again is a retry, not a no-op, while the file is behind.
  capture.Clear();
  store.SetInt("show_ads", 0);
  EXPECT_EQ(capture.Texts(engine::LogLevel::Error).size(), 1u);
}

TEST(SettingsStore, AnUnreadableFileIsMovedAsideBeforeAnythingIsWritten) {
  TempFolder folder;
  // Reading fails here for a reason other than bad content. The whole folder is moved, with the
  // file inside it, which frees the name for the write that follows.
  fs::create_directory(folder / "settings.json");  // a folder where the file should be
  Spit(folder / "settings.json" / "inside", "keep");
  engine::LogCapture capture;
  SettingsStore store(folder / "settings.json");
  EXPECT_TRUE(capture.ContainsSubstring("cannot be read; starting with no settings"));
  store.SetInt("show_ads", 1);
  EXPECT_EQ(Slurp(folder / "settings.json"), "{\n  \"show_ads\": 1\n}");
  auto aside = SetAside(folder.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Slurp(folder / aside[0] / "inside"), "keep");
}
