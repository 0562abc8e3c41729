// Symbolic links left in the data folder in place of the game's files: whatever they point at
// stays as it was (no write, append or truncation goes through a link), the link itself is set
// aside with an error line, and the game goes on with a file of its own.
#include <sys/stat.h>
#include <unistd.h>

#include "GameFixture.h"
#include "platform/core/Log.h"

namespace game::gametest {

namespace {

// Not valid JSON and no line end at the end: a torn-line repair would cut it, a save replace it.
const std::string PRECIOUS = "{\"someone else's\": \"file\", no line end";

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

}  // namespace

class LinkedFilesScenario : public GameFixture {};

TEST_F(LinkedFilesScenario, NoFileIsWrittenThroughALinkInItsPlace) {
  testsupport::TempFolder outside{"merge-outside"};
  struct Case {
    std::string file;
    std::string profile;  // what profile_save.json holds (unless it is the link)
  };
  const std::string player = R"({"tutorialComplete": true, "coins": 100})";
  const std::vector<Case> cases = {
      {"analytics.jsonl", player},
      {"profile_save.json", player},
      // A broken profile makes the game fall back on its copy, and then write the copy anew.
      {"profile_save.json.bak", "{\"coins\": 7"},
      {"profile_save.json.bak", player},
      {"table_save.json", player},
      {"settings.json", player},
      {"retention.json", player},
      {"attribution_device_id", player},
      {"remote_config.json", player},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " with the profile " + c.profile);
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    WriteFile("settings.json", R"({"tutorial_complete": 1})");
    if (c.file != "profile_save.json") WriteFile("profile_save.json", c.profile);
    const std::filesystem::path target = outside.Path() / ("target-" + c.file);
    {
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      out << PRECIOUS;
    }
    std::filesystem::remove(data.Path() / c.file);
    std::filesystem::create_symlink(target, data.Path() / c.file);

    engine::LogCapture log;
    Launch();
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(PlayAndWait());
    // The new game waits for a first touch after its ad; then a turn runs out: a row, a save, events.
    RunSeconds(1.0f);
    Press(0.0f, 0.0f);
    Release();
    RunSeconds(25.0f);
    Close();

    EXPECT_EQ(Slurp(target), PRECIOUS) << "written through the link";
    const auto aside = FilesStartingWith(data.Path(), c.file + ".link-");
    ASSERT_EQ(aside.size(), 1u) << "the link is not set aside";
    EXPECT_TRUE(std::filesystem::is_symlink(aside.front()));
    EXPECT_EQ(std::filesystem::read_symlink(aside.front()), target);
    EXPECT_TRUE(log.ContainsSubstring((data.Path() / c.file).string() + "\" is a symbolic link"))
        << "no error line names the link";
    // The game's own file is back in its place where the game writes one.
    if (c.file != "remote_config.json") {
      struct stat info {};
      ASSERT_EQ(::lstat((data.Path() / c.file).c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
    }
  }
}

}  // namespace game::gametest
