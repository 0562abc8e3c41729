#pragma once
// A fresh data directory, stored settings, clock and profile objects for each test. The clock
// is pinned to 2026-06-01T12:00:00Z in a zone at +02:00 (Berlin in June), which is where the
// reference files were written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "persistence/ProfileContext.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/time/Clock.h"

namespace profiletest {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::filesystem::path ReferenceSave(const std::string& name) {
  std::filesystem::path source = std::getenv("MERGE_SOURCE_DIR") != nullptr
                                     ? std::filesystem::path(std::getenv("MERGE_SOURCE_DIR"))
                                     : std::filesystem::path(MERGE_ASSETS_DIR).parent_path();
  return source / "tests" / "data" / "reference-saves" / name;
}

// The folder and the application-wide objects of one test. The profile objects can be thrown
// away and made again (Restart) to see what a new run of the game reads from the same folder.
class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "merge-profile-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _folder = pattern;
    _directory = std::make_unique<engine::ScopedCurrent<engine::DataDirectory>>(_folder);
    _store = std::make_unique<engine::ScopedCurrent<engine::SettingsStore>>();
    Restart();
  }
  ~ProfileTest() override {
    Stop();
    _store.reset();
    _directory.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  // A new run: fresh profile, coins, today's-best and settings objects (nothing loaded yet).
  void Restart() {
    Stop();
    _run = std::make_unique<game::ProfileContext>();
  }

  std::filesystem::path File(const std::string& name) const { return _folder / name; }
  std::filesystem::path ProfileFile() const { return File(game::Profile::FILE_PATH); }
  std::filesystem::path BackupFile() const { return File(game::Profile::BACKUP_PATH); }
  std::string ProfileText() const { return ReadText(ProfileFile()); }

  // Files set aside as broken ("profile_save.json.corrupt-...").
  std::vector<std::filesystem::path> CorruptFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
      if (entry.path().filename().string().rfind("profile_save.json.corrupt-", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  engine::ScopedTestClock clock{engine::DateTime(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc),
                                engine::TimeSpan(2, 0, 0)};

 private:
  void Stop() { _run.reset(); }

  std::filesystem::path _folder;
  std::unique_ptr<engine::ScopedCurrent<engine::DataDirectory>> _directory;
  std::unique_ptr<engine::ScopedCurrent<engine::SettingsStore>> _store;
  std::unique_ptr<game::ProfileContext> _run;
};

}  // namespace profiletest
