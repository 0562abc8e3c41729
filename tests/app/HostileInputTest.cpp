// The executable given what it should refuse: remote values that would mint coins, output paths
// that are not files, scripts that would run for ever, saves with links the rules never make.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace {

using apptest::Quote;
using apptest::RunCommand;
using apptest::TempFolder;
using Json = nlohmann::json;

const std::string QUIET = "SDL_AUDIODRIVER=dummy MERGE_LOG_LEVEL=warning";

class HostileInputTest : public apptest::ExecutableFixture {
 protected:
  std::string Headless(const std::string& dataDir) const {
    return Exe() + " --headless --data-dir " + Quote(dataDir) + " --seed 8 --clock 2026-06-01T12:00:00Z --ads none";
  }
};

std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(Json::parse(line));
  }
  return lines;
}

TEST_F(HostileInputTest, RemotePricesAndRewardsOutOfRangeKeepTheirDefaults) {
  struct Case {
    std::string config;
    std::string level;
    std::string line;  // what the log says
  };
  const std::vector<Case> cases = {
      // Each continue "costs" minus a million: 150 continues a game, 150 M coins.
      {R"({"continue_game_coin_cost": -1000000})", "easy",
       "\"continue_game_coin_cost\" (-1000000) is out of range (1 to 1000000); the default is kept"},
      // Starting the level pays the player instead of charging.
      {R"({"cost_of_medium_mode": -50000})", "medium",
       "\"cost_of_medium_mode\" (-50000) is out of range (0 to 1000000); the default is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    const std::string config = folder / "today.json";
    apptest::Spit(config, c.config);
    const std::string out = folder / "games.jsonl";
    const auto run = RunCommand(QUIET,
                                Exe() + " --simulate --games 2 --ads none --level " + c.level + " --remote-config " +
                                    Quote(config) + " --out " + Quote(out),
                                folder);
    // The simulator plays the file to the game's first board before any game: the game keeps
    // its default and says so, and the run stops there rather than play on under the file's name.
    ASSERT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the game refuses the remote configuration"), std::string::npos) << run.output;
    EXPECT_TRUE(JsonLines(apptest::Slurp(out)).empty()) << "no game played";
  }
}

TEST_F(HostileInputTest, OutputPathsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
  // A named pipe stands for any device node: replacing /dev/null with a file is the same rename.
  const std::filesystem::path pipe = folder.Path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::filesystem::path dir = folder.Path() / "a-folder";
  std::filesystem::create_directories(dir);
  const std::filesystem::path target = folder.Path() / "target.txt";
  apptest::Spit(target, "keep me");
  const std::filesystem::path link = folder.Path() / "link";
  std::filesystem::create_symlink(target, link);

  struct Case {
    std::filesystem::path path;
    std::string kind;
  };
  const std::vector<Case> cases = {{pipe, "a named pipe"}, {dir, "a folder"}, {link, "a symbolic link"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::string where = Quote(c.path.string());
    const std::string dump = Script("dump.txt", "wait 1\ndump " + c.path.string() + "\n");
    const auto dumped = RunCommand(QUIET, Headless(FreshDataDir()) + " --script " + Quote(dump), folder);
    EXPECT_EQ(dumped.status, 2) << dumped.output;
    EXPECT_NE(dumped.output.find("dump.txt:2: cannot write the dump to \"" + c.path.string() + "\": it exists and is " +
                                 c.kind + ", not a regular file"),
              std::string::npos)
        << dumped.output;

    const std::string shot = Script("shot.txt", "wait 1\nscreenshot " + c.path.string() + "\n");
    const auto shotRun = RunCommand(QUIET + " SDL_VIDEODRIVER=dummy",
                                    Headless(FreshDataDir()) + " --offscreen --script " + Quote(shot), folder);
    EXPECT_EQ(shotRun.status, 2) << shotRun.output;
    EXPECT_NE(shotRun.output.find("it exists and is " + c.kind), std::string::npos) << shotRun.output;

    for (const std::string option : {"--out", "--report"}) {
      const auto sim = RunCommand(QUIET, Exe() + " --simulate --games 1 " + option + " " + where, folder);
      EXPECT_EQ(sim.status, 2) << option << ": " << sim.output;
      EXPECT_NE(sim.output.find("it exists and is " + c.kind), std::string::npos) << sim.output;
    }
  }
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced";
  EXPECT_EQ(apptest::Slurp(target), "keep me");
}

TEST_F(HostileInputTest, ScriptsWithAByteOrderMarkRunAndEndlessScriptsAreRefused) {
  // Saved by an editor that marks UTF-8: the mark is not part of the first command.
  const std::string dump = folder / "bom.json";
  const std::string marked = Script("marked.txt", "\xEF\xBB\xBFwait 1\ndump " + dump + "\n");
  const auto run = RunCommand(QUIET, Headless(FreshDataDir()) + " --script " + Quote(marked), folder);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dump));

  struct Case {
    std::string name;
    std::string text;
    std::string error;
  };
  std::string manyWaits;
  for (int i = 0; i < 3; ++i) manyWaits += "wait 86400\n";
  std::string manyLines;
  for (int i = 0; i < 200001; ++i) manyLines += "wait 0\n";
  const std::vector<Case> cases = {
      // Each wait is allowed; together they would run for days.
      {"days.txt", manyWaits, "days.txt:3: the script's waits add up to more than 48 hours of game time"},
      {"frames.txt", "frames 5000000\nframes 5000000\nframes 500000\n",
       "frames.txt:3: the script's waits add up to more than 48 hours of game time"},
      // Millions of empty waits used gigabytes before the first frame.
      {"lines.txt", manyLines, "lines.txt:200001: the script holds more than 200000 commands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto refused =
        RunCommand(QUIET, Headless(FreshDataDir()) + " --script " + Quote(Script(c.name, c.text)), folder);
    EXPECT_EQ(refused.status, 2) << refused.output.substr(0, 2000);
    EXPECT_NE(refused.output.find(c.error), std::string::npos) << refused.output.substr(0, 2000);
  }
}

TEST_F(HostileInputTest, FeedbackRatingAndStoreLinksOpenOnlyCheckedAddresses) {
  // The rating dialog is offered from the second launch on, after the tutorial.
  const auto dataDir = [this] {
    const std::string dir = FreshDataDir();
    apptest::Spit(std::filesystem::path(dir) / "profile_save.json",
                  R"({"tutorialComplete": true, "appLaunchCount": 3})");
    return dir;
  };
  const std::string script = Script("links.txt",
                                    "wait 2\n"
                                    "tap RateUsPanel/5star\nwait 1\n"
                                    "tap MainPanel/buttonFeedback\n"
                                    "tap MainPanel/settingsButton\nwait 1\n"
                                    "tap SettingsPanel/rateUsButton\n"
                                    "tap SettingsPanel/buttonFeedback\n");
  // A scripted run never starts a mail program or a browser: the links are logged.
  const std::string mail =
      "Link (logged, not opened): mailto:help@studio.example?subject=Contact%20Us&body=app%20ver%3A1.0.0%0A%0A";
  const std::string store = "Link (logged, not opened): https://store.example/game";
  // Info lines too: the logged links are info lines.
  const auto opened = RunCommand(
      "SDL_AUDIODRIVER=dummy MERGE_LOG_LEVEL=info MERGE_SUPPORT_ADDRESS=help@studio.example "
      "MERGE_STORE_PAGE_ADDRESS=https://store.example/game",
      Headless(dataDir()) + " --script " + Quote(script), folder);
  ASSERT_EQ(opened.status, 0) << opened.output;
  const auto count = [](const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(opened.output, mail), 2u) << "the menu's and the settings' feedback buttons";
  EXPECT_EQ(count(opened.output, store), 2u) << "five stars and the settings' rate button";

  // Addresses that are not a plain mail address or an https: page open nothing and say why.
  const auto refused = RunCommand("env SDL_AUDIODRIVER=dummy " + Quote("MERGE_SUPPORT_ADDRESS=a@b.c?bcc=x@y.z") +
                                      " MERGE_STORE_PAGE_ADDRESS=javascript:alert",
                                  Headless(dataDir()) + " --script " + Quote(script), folder);
  ASSERT_EQ(refused.status, 0) << refused.output;
  EXPECT_EQ(refused.output.find("Link (logged"), std::string::npos) << refused.output;
  EXPECT_EQ(count(refused.output,
                  "The support mail address \"a@b.c?bcc=x@y.z\" (MERGE_SUPPORT_ADDRESS) is not set or not a "
                  "plain mail address; no mail is opened"),
            2u)
      << refused.output;
  EXPECT_EQ(count(refused.output,
                  "The store page address \"javascript:alert\" (MERGE_STORE_PAGE_ADDRESS) is not set or not an "
                  "https: address; nothing is opened"),
            2u)
      << refused.output;
}

}  // namespace
