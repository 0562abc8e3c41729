/*
 * Gives each test built on SaveTest its own temporary folder, installed as the current data
 * directory before the test body runs and deleted after it. Tests put raw text into the table save
 * or read it back through the small file helpers, and look for files set aside beside it.
 * PlayedRecord builds one fixed record in memory, while ReferenceFile finds stored files in the
 * source tree. QuietConsole is separate: it changes the console level for as long as it lives.
 */
#pragma once
// A fresh data directory for each saved-game test, and the reference files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/GameSave.h"
#include "saving/GameSaveManager.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Log.h"

namespace savetest {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The environment variable wins over the path built in at compile time. With MERGE_ASSETS_DIR as
// /src/assets the result is /src/tests/data/reference-saves/name; a trailing slash there would
// make parent_path drop only the slash.
inline std::filesystem::path ReferenceFile(const std::string& name) {
  std::filesystem::path source = std::getenv("MERGE_SOURCE_DIR") != nullptr
                                     ? std::filesystem::path(std::getenv("MERGE_SOURCE_DIR"))
                                     : std::filesystem::path(MERGE_ASSETS_DIR).parent_path();
  return source / "tests" / "data" / "reference-saves" / name;
}

// The record the reference file table_played.json was written from.
inline game::GameSave PlayedRecord() {
  game::GameSave save;
  save.isValid = true;
  save.mode = "easy";
  save.configId = "default";
  save.currentTurn = 7;
  save.difficulty = 1;
  // A new TableData on each call, so a test may change its record's data without touching
  // another's.
  save.data = std::make_shared<game::TableData>();
  game::TableData& data = *save.data;
  data.availableStars = 1;
  data.averageNumber = 9;
  data.canShowTodaysBestScore = true;
  data.earnedCoins = 2;
  // The float sum carries the rounding of each addition, so assigning 0.12f instead could change
  // the last digits.
  for (int i = 0; i < 4; ++i) data.gainRewardProgress += 0.03f;
  data.mode = "easy";
  data.score = 345;
  data.seasonalEventId = "default";
  data.starCompleteValue = 0.25f;
  data.uniqueNumberMerged = {6, 7, 8, 9};
  save.chipIdCounter = 61;
  auto chip = [](int id, int x, int y, const char* type, std::string payload) {
    game::ChipSave c;
    c.id = id;
    c.gridIndex = {x, y};
    c.chipType = type;
    c.payload = std::move(payload);
    return c;
  };
  game::InfinityChipSave infinity;
  infinity.timesMerged = 2;
  save.chips = {chip(40, 0, 0, "number", game::NumberChipSave{7}.ToPayload()),
                chip(41, 0, 1, "star", game::StarChipSave{}.ToPayload()),
                chip(44, 1, 0, "unique", infinity.ToPayload()),
                chip(45, 2, 0, "number", game::NumberChipSave{3}.ToPayload()),
                chip(46, 3, 0, "number", game::NumberChipSave{4}.ToPayload())};
  // The connection names the number chips 45 and 46 above by id, so a change to those ids belongs
  // here too.
  save.groups = {game::GroupSave{{game::ConnectionSave{45, 46}}}};
  save.secondsPlayed = 95.51667f;
  return save;
}

class SaveTest : public ::testing::Test {
 protected:
  SaveTest() {
    // mkdtemp creates the folder and writes its final name over the six X characters, so the
    // pattern has to be a writable string and is read only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "merge-save-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _folder = pattern;
    _directory = std::make_unique<engine::ScopedCurrent<engine::DataDirectory>>(_folder);
  }
  ~SaveTest() override {
    // The data directory stops being current before its folder goes. The error_code form of
    // remove_all keeps a failed deletion from throwing out of the destructor.
    _directory.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  const std::filesystem::path& Folder() const { return _folder; }
  std::filesystem::path SaveFile() const { return _folder / game::GameSaveManager::TABLE_SAVE_FILE; }
  std::string SaveText() const { return ReadAll(SaveFile()); }
  void PutSave(const std::string& text) const { WriteAll(SaveFile(), text); }

  // Files set aside with this tag ("corrupt", "damaged").
  std::vector<std::filesystem::path> SetAside(const std::string& tag) const {
    std::vector<std::filesystem::path> found;
    const std::string prefix = std::string(game::GameSaveManager::TABLE_SAVE_FILE) + "." + tag + "-";
    for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
      // rfind with position 0 matches only at the start of the name. Directory order is
      // unspecified, so callers cannot count on the order of the result.
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

 private:
  std::filesystem::path _folder;
  std::unique_ptr<engine::ScopedCurrent<engine::DataDirectory>> _directory;
};

}  // namespace savetest

namespace savetest {

// Keeps the console quiet while a test writes thousands of expected error lines (captures still
// see them), then puts back the level the environment asked for.
class QuietConsole final {
 public:
  QuietConsole() { engine::Log::SetConsoleLevel(3); }
  ~QuietConsole() {
    // Read again from the environment, not from the level in force earlier; an unset or unknown
    // value gives 0.
    const char* env = std::getenv("MERGE_LOG_LEVEL");
    const std::string level = env != nullptr ? env : "";
    engine::Log::SetConsoleLevel(level == "warning" ? 1 : level == "error" ? 2 : level == "none" ? 3 : 0);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
};

}  // namespace savetest
