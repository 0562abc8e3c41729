/*
 * Exercises the file helpers and the data directory against a real temporary folder, comparing
 * what is on disk and what was logged after each call. Test files are planted and read back with
 * the support helpers, so the functions under test are not checked only by each other. Log
 * captures count the lines, because which failures speak and which stay quiet is part of what is
 * expected. The environment is process-wide, so the test that changes it restores it by scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "support/TempFolder.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using testsupport::Slurp;
using testsupport::Spit;
using testsupport::TempFolder;

namespace {

// Sorted because a directory iterator gives no fixed order, so callers can compare with a literal
// list. Only the folder's direct entries are named.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets an environment variable for one scope.
class ScopedEnv final {
 public:
  // A null `value` unsets the variable for the scope. The old value is copied before the change,
  // since setenv may invalidate the pointer getenv returned.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Nested scopes on the same variable unwind correctly because locals are destroyed in reverse
  // order, each putting back what it found.
  ~ScopedEnv() {
    if (_old)
      ::setenv(_name, _old->c_str(), 1);
    else
      ::unsetenv(_name);
  }

 private:
  // Kept as a pointer, not copied, so the name must outlive the scope; the callers pass literals.
  const char* _name;
  // Empty optional means the variable was not set at all, which is restored by unsetting it,
  // unlike a variable set to an empty text.
  std::optional<std::string> _old;
};

}  // namespace

TEST(AtomicWriteFile, CreatesAndReplacesLeavingNoTemporaryFiles) {
  TempFolder folder;
  const fs::path file = folder / "table_save.json";
  ASSERT_TRUE(engine::AtomicWriteFile(file, "{\n  \"a\": 1\n}"));
  EXPECT_EQ(Slurp(file), "{\n  \"a\": 1\n}");
  ASSERT_TRUE(engine::AtomicWriteFile(file, "x"));
  EXPECT_EQ(Slurp(file), "x");
  // An empty text is a real write: it must replace the "x", not be skipped.
  ASSERT_TRUE(engine::AtomicWriteFile(file, ""));
  EXPECT_EQ(Slurp(file), "");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"table_save.json"});
}

TEST(AtomicWriteFile, ConcurrentWritersNeverLeaveAMixedFile) {
  TempFolder folder;
  const fs::path file = folder / "profile_save.json";
  // Each text repeats one letter, so a file holding parts of two writes equals neither of them.
  const std::string a(50000, 'a'), b(50000, 'b');
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      // Odd threads write `a` and even ones `b`, 80 writes in all to the same path. Any of them
      // may finish last, so the check accepts either text.
      for (int i = 0; i < 20; ++i) engine::AtomicWriteFile(file, t % 2 ? a : b);
    });
  }
  for (auto& w : writers) w.join();
  std::string text = Slurp(file);
  EXPECT_TRUE(text == a || text == b);
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"profile_save.json"});
}

TEST(AtomicWriteFile, FailuresGiveOneErrorLineAndKeepTheOldFile) {
  TempFolder folder;
  Spit(folder / "plain-file", "not a folder");
  fs::create_directory(folder / "a-folder");
  Spit(folder / "keep.json", "old");
  struct Case {
    fs::path target;
    const char* expectedPart;
  };
  const Case cases[] = {
      {folder / "plain-file" / "settings.json", "Not a directory"},  // parent is a regular file
      {folder / "missing" / "settings.json", "No such file or directory"},
      {folder / "a-folder", "cannot replace the old file"},  // a folder is in the way
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    std::string error;
    EXPECT_FALSE(engine::AtomicWriteFile(c.target, "text", &error)) << c.target;
    auto errors = capture.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.target;
    // The caller's error text and the logged line must be the same, so a caller that shows one
    // does not need to log it again.
    EXPECT_EQ(errors[0], error);
    EXPECT_NE(error.find("Cannot write file \"" + c.target.string() + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.expectedPart), std::string::npos) << error;
  }
  EXPECT_EQ(Slurp(folder / "keep.json"), "old");
  // The listing also shows that the failed replace of "a-folder" left no temporary file beside it.
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"a-folder", "keep.json", "plain-file"}));
}

TEST(ReadFile, MissingIsQuietOtherFailuresAreLogged) {
  TempFolder folder;
  // The explicit length keeps the zero byte and the "b"; built from the literal alone, the string
  // would end after "a".
  Spit(folder / "save.json", std::string("a\0b", 3));
  Spit(folder / "plain-file", "x");
  engine::LogCapture capture;
  EXPECT_EQ(engine::ReadFile(folder / "save.json"), std::string("a\0b", 3));

  auto missing = engine::ReadFileResult(folder / "nothing.json");
  EXPECT_EQ(missing.status, engine::ReadStatus::Missing);
  EXPECT_FALSE(engine::ReadFile(folder / "nothing.json"));
  EXPECT_TRUE(capture.Lines().empty());

  auto isFolder = engine::ReadFileResult(folder.Path());
  EXPECT_EQ(isFolder.status, engine::ReadStatus::Failed);
  EXPECT_FALSE(engine::ReadFile(folder / "plain-file" / "x.json"));
  auto errors = capture.Texts(engine::LogLevel::Error);
  // One line from the folder and one from the path below a regular file. The latter is "Not a
  // directory" rather than a missing file, so it counts as a failure and is logged.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Cannot read file \"" + folder.Path().string() + "\": it is a folder");
  EXPECT_EQ(errors[1], "Cannot read file \"" + (folder / "plain-file" / "x.json").string() + "\": Not a directory");
}

TEST(Files, ExistsRemoveRenameAndSetAside) {
  TempFolder folder;
  const fs::path file = folder / "settings.json";
  Spit(file, "{broken");
  EXPECT_TRUE(engine::FileExists(file));
  EXPECT_FALSE(engine::FileExists(folder.Path()));  // a folder is not a file

  engine::LogCapture capture;
  auto first = engine::SetAsideFile(file);
  ASSERT_TRUE(first);
  EXPECT_FALSE(engine::FileExists(file));
  EXPECT_EQ(Slurp(*first), "{broken");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(first->filename().string().rfind("settings.json.corrupt-", 0), 0u);
  EXPECT_TRUE(capture.Contains("Set aside \"" + file.string() + "\" as \"" + first->string() + "\""));

  Spit(file, "{again");  // a second one in the same second gets its own name
  auto second = engine::SetAsideFile(file);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(Slurp(*first), "{broken");
  EXPECT_EQ(Slurp(*second), "{again");

  EXPECT_FALSE(engine::SetAsideFile(file));  // nothing to move: error line, no crash
  EXPECT_TRUE(capture.ContainsSubstring("Cannot rename file \"" + file.string()));

  Spit(file, "1");
  EXPECT_TRUE(engine::RenameFile(file, folder / "other.json"));
  EXPECT_TRUE(engine::RemoveFile(folder / "other.json"));
  capture.Clear();
  EXPECT_FALSE(engine::RemoveFile(folder / "other.json"));  // already gone: quiet
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(DataDirectory, DefaultPathFollowsOptionThenEnvironment) {
  // All three variables are pinned so that the machine's own settings cannot change the result.
  // With the first two unset, the path comes from HOME.
  ScopedEnv data("MERGE_DATA_DIR", nullptr), xdg("XDG_DATA_HOME", nullptr), home("HOME", "/home/p");
  EXPECT_EQ(engine::DataDirectory::DefaultPath(std::nullopt), fs::path("/home/p/.local/share/merge-game"));
  {
    ScopedEnv set("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(engine::DataDirectory::DefaultPath(std::nullopt), fs::path("/xdg/merge-game"));
    // XDG_DATA_HOME is still set here, so this shows MERGE_DATA_DIR winning over it; the next
    // check shows an explicit option winning over both.
    ScopedEnv env("MERGE_DATA_DIR", "/env/dir");
    EXPECT_EQ(engine::DataDirectory::DefaultPath(std::nullopt), fs::path("/env/dir"));
    EXPECT_EQ(engine::DataDirectory::DefaultPath(std::string("/from/option")), fs::path("/from/option"));
    // Made without a path while the variable is set, so the directory has to find "/env/dir" by
    // itself.
    engine::ScopedCurrent<engine::DataDirectory> current;
    EXPECT_EQ(engine::Current<engine::DataDirectory>::Get().Path(), fs::path("/env/dir"));
  }
  engine::DataDirectory relative(fs::path("rel/dir"));
  EXPECT_TRUE(relative.Path().is_absolute());
}

TEST(DataDirectory, CreatedOnFirstWriteAndKeepsFilesInside) {
  TempFolder folder;
  // Neither "deep" nor "data" exists yet, so the first write has to create both levels.
  engine::DataDirectory dir(folder / "deep" / "data");
  EXPECT_FALSE(dir.Exists("profile_save.json"));
  EXPECT_FALSE(dir.ReadFile("profile_save.json"));
  ASSERT_TRUE(dir.WriteFile("profile_save.json", "{}"));
  EXPECT_EQ(dir.ReadFile("profile_save.json"), "{}");
  EXPECT_TRUE(dir.WriteFile("sub/analytics.jsonl", "x"));
  EXPECT_EQ(Slurp(folder / "deep" / "data" / "sub" / "analytics.jsonl"), "x");
  EXPECT_TRUE(dir.Remove("profile_save.json"));
  EXPECT_FALSE(dir.Exists("profile_save.json"));

  engine::LogCapture capture;
  // A step up, an absolute path, a climb hidden behind a subfolder ("a/../../b" comes down to
  // "../b") and an empty name.
  for (const char* bad : {"../escape.json", "/etc/passwd", "a/../../b", ""}) {
    capture.Clear();
    EXPECT_FALSE(dir.WriteFile(bad, "x")) << bad;
    EXPECT_FALSE(dir.FilePath(bad)) << bad;
    EXPECT_TRUE(capture.ContainsSubstring("Refused data file name")) << bad;
  }
  // From "deep/data", the name "../escape.json" would have landed here.
  EXPECT_FALSE(fs::exists(folder / "deep" / "escape.json"));
}

TEST(DataDirectory, AnUnusableFolderLogsAndEveryWriteFailsCleanly) {
  TempFolder folder;
  Spit(folder / "plain-file", "x");
  // The parent is a regular file, so the folder can never be created, whatever rights the test
  // runs with.
  engine::DataDirectory dir(folder / "plain-file" / "merge-game");
  engine::LogCapture capture;
  EXPECT_FALSE(dir.Ensure());
  EXPECT_FALSE(dir.WriteFile("settings.json", "{}"));
  EXPECT_FALSE(dir.WriteFile("profile_save.json", "{}"));
  EXPECT_FALSE(dir.ReadFile("settings.json"));
  EXPECT_FALSE(dir.Exists("settings.json"));
  // The folder problem is said once; each failed write says so too.
  EXPECT_EQ(capture.Count("Cannot create data directory \"" + dir.Path().string() + "\": Not a directory"), 1u);
  EXPECT_TRUE(capture.Contains("Cannot write file \"" + (dir.Path() / "profile_save.json").string() +
                               "\": the data directory is not available"));
}

TEST(AtomicWriteFile, ALeftoverTemporaryFromACrashDoesNotBlockWrites) {
  TempFolder folder;
  // The next temporary names this process would pick are taken by "crashed" writes (a
  // restarted process in a container often gets the same id).
  for (int i = 0; i < 2000; ++i) {
    // Must follow the naming pattern of the real temporaries, process id and then a number, or the
    // planted files would block nothing.
    Spit(folder / ("settings.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i)), "junk");
  }
  engine::LogCapture capture;
  EXPECT_TRUE(engine::AtomicWriteFile(folder / "settings.json", "{}"));
  EXPECT_EQ(Slurp(folder / "settings.json"), "{}");
  // Stepping past a taken name is normal work and must not be logged.
  EXPECT_TRUE(capture.Lines().empty());
}
