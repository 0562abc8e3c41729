/*
 * Pins down the text formats that drive the engine without a player: script files, clock readings
 * and command-line arguments. Good input is parsed once and checked field by field, with times
 * already turned into frame counts at 60 frames a second. Bad input runs through tables, where
 * each row must give an error. No engine or window is started here, so these tests cover parsing
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/headless/CommandLine.h"
#include "platform/headless/Script.h"

namespace {

using engine::ScriptCommand;
using Kind = engine::ScriptCommand::Kind;

TEST(ScriptParse, ReadsEveryCommandWithCommentsAndBlankLines) {
  const auto result = engine::ParseScript(
      "# opening\n"
      "wait 0.5\n"
      "frames 3   # a few more\n"
      "\n"
      "tap MainPanel/buttonPlay\n"
      "press 2 1\n"
      "move 2.5 1 0.25\n"
      "release\n"
      "drag 0 0 1 0\n"
      "drag 0 0 1 0 1\n"
      "rclick 3 4\r\n"
      "key ctrl+t\n"
      "focus lost\n"
      "clock +3600\n"
      "clock 2026-06-01T14:00:00+02:00\n"
      "dump out/state.json\n"
      "screenshot out/frame.png\n",
      "s.txt");
  // Stops the test here on a parse error, because the indexed checks below would otherwise read
  // past the end of the commands.
  ASSERT_FALSE(result.error) << result.error->Text();
  const auto& c = result.script.commands;
  // The text has 17 lines; the opening comment and the blank line produce no command, which leaves
  // 15.
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  // Seconds become frames while parsing: 0.5 s at 60 frames a second is 30.
  EXPECT_EQ(c[0].frames, 30);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].frames, 3);
  EXPECT_EQ(c[2].name, "MainPanel/buttonPlay");
  EXPECT_EQ(c[3].kind, Kind::Press);
  EXPECT_FLOAT_EQ(c[4].x, 2.5f);
  // The third number of a move is its duration: 0.25 s gives 15 frames.
  EXPECT_EQ(c[4].frames, 15);
  EXPECT_EQ(c[5].kind, Kind::Release);
  EXPECT_EQ(c[6].frames, 24);  // a drag takes 0.4 s unless told otherwise
  EXPECT_EQ(c[7].frames, 60);
  EXPECT_EQ(c[8].kind, Kind::RightClick);
  // This line ends in "\r\n", so the check also shows that the carriage return does not spoil the
  // last number.
  EXPECT_FLOAT_EQ(c[8].y, 4.0f);
  // A chord is stored as a list with the modifier first, which is the order the runner later
  // delivers.
  EXPECT_EQ(c[9].keys, (std::vector<engine::Key>{engine::Key::LeftControl, engine::Key::T}));
  EXPECT_FALSE(c[10].focused);
  EXPECT_EQ(c[11].advance, engine::TimeSpan::FromHours(1));
  EXPECT_EQ(c[12].kind, Kind::ClockSet);
  // The reading is stored as UTC with its offset kept beside it: 14:00 at +02:00 is 12:00 UTC.
  EXPECT_EQ(c[12].clock.utc.ToIsoString(), "2026-06-01T12:00:00Z");
  EXPECT_EQ(*c[12].clock.offset, engine::TimeSpan::FromHours(2));
  EXPECT_EQ(c[13].name, "out/state.json");
  EXPECT_EQ(c[14].kind, Kind::Screenshot);
  EXPECT_EQ(c[14].line, 17);
}

TEST(ScriptParse, BadLinesAreNamedWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* message;  // part of the message
  } cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"wait", "usage: wait SECONDS"},
      {"wait soon", "not \"soon\""},
      {"wait -1", "number of seconds"},
      {"wait 100000", "longer than a day"},
      {"frames 2.5", "whole number"},
      {"tap", "usage: tap"},
      {"tap a//b", "not a name or a path"},
      {"press 1", "usage: press X Y"},
      {"press 1 nan", "not a cell coordinate"},
      {"move 1 2 3 4", "usage: move"},
      {"release now", "usage: release"},
      {"drag 0 0 1", "usage: drag"},
      {"key hyper", "unknown key \"hyper\""},
      {"key ctrl+", "unknown key"},
      {"focus maybe", "\"lost\" or \"gained\""},
      {"clock tomorrow", "not an ISO 8601"},
      {"clock 2026-13-01T00:00:00Z", "not an ISO 8601"},
      {"clock +soon", "not a number of seconds"},
      {"dump", "usage: dump PATH"},
      {"screenshot a b", "usage: screenshot PATH"},
  };
  for (const Case& c : cases) {
    const auto result = engine::ParseScript(std::string("wait 1\n# fine\n") + c.line + "\nwait 1\n", "bad.txt");
    ASSERT_TRUE(result.error) << c.line;
    EXPECT_EQ(result.error->line, 3) << c.line;
    EXPECT_NE(result.error->message.find(c.message), std::string::npos) << c.line << ": " << result.error->message;
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with file name and line.
    EXPECT_EQ(result.error->Text().rfind("bad.txt:3: ", 0), 0u) << result.error->Text();
  }
}

TEST(ScriptParse, MissingFileIsAnError) {
  const auto result = engine::LoadScript("/nonexistent/script.txt");
  ASSERT_TRUE(result.error);
  // A file that cannot be found has no line to blame, so the text goes from the path straight to
  // the message.
  EXPECT_EQ(result.error->Text(), "/nonexistent/script.txt: no such script file");
}

TEST(ScriptParse, ClockReadings) {
  const auto z = engine::ParseClockReading("2026-06-01T12:00:00Z");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->utc.ToIsoString(), "2026-06-01T12:00:00Z");
  // A trailing Z gives the time but leaves the offset empty, unlike "+02:00", which fills it.
  EXPECT_FALSE(z->offset);
  const auto west = engine::ParseClockReading("2026-06-01T07:30:00-04:30");
  ASSERT_TRUE(west);
  EXPECT_EQ(west->utc.ToIsoString(), "2026-06-01T12:00:00Z");
  // 07:30 at 4 h 30 min behind UTC is 12:00 UTC, and the offset is -(4 * 60 + 30) = -270 minutes.
  EXPECT_EQ(*west->offset, -engine::TimeSpan::FromMinutes(270));
  const auto date = engine::ParseClockReading("2026-06-01");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->utc.ToIsoString(), "2026-06-01T00:00:00Z");
  for (const char* bad : {"", "2026-06-01T12:00:00+15:00", "2026-06-01T12:00:00+2", " 2026-06-01", "noon"}) {
    EXPECT_FALSE(engine::ParseClockReading(bad)) << bad;
  }
}

TEST(CommandLine, ModesOptionsAndErrors) {
  using Mode = engine::CommandLine::Mode;
  // No arguments at all is valid and means a window of the default size.
  const auto window = engine::ParseCommandLine({});
  ASSERT_FALSE(window.error);
  EXPECT_EQ(window.options.mode, Mode::Window);
  EXPECT_EQ(window.options.width, 540);
  EXPECT_EQ(window.options.height, 960);

  const auto headless =
      engine::ParseCommandLine({"--headless", "--script", "s.txt", "--data-dir", "d", "--seed", "7", "--ads", "cancel",
                                "--clock", "2026-06-01T12:00:00Z", "--offscreen", "--size", "270x480"});
  ASSERT_FALSE(headless.error) << *headless.error;
  EXPECT_EQ(headless.options.mode, Mode::Headless);
  EXPECT_EQ(*headless.options.script, "s.txt");
  EXPECT_EQ(*headless.options.dataDir, "d");
  EXPECT_EQ(*headless.options.seed, 7u);
  EXPECT_EQ(*headless.options.ads, engine::AdBehaviour::Cancel);
  EXPECT_TRUE(headless.options.offscreen);
  EXPECT_EQ(headless.options.width, 270);

  const auto simulate = engine::ParseCommandLine({"--simulate", "--games", "10", "--level", "hard", "--jobs", "2"});
  ASSERT_FALSE(simulate.error);
  EXPECT_EQ(simulate.options.mode, Mode::Simulate);
  EXPECT_EQ(engine::ParseCommandLine({"--help"}).options.mode, Mode::Help);

  const std::vector<std::vector<std::string>> bad = {
      {"--headless"},  // no script
      {"--script"},    // no value
      {"--seed", "-3"},
      {"--seed", "12x"},
      {"--ads", "sometimes"},
      {"--clock", "noon"},
      {"--size", "10x10"},
      {"--size", "540"},
      {"--offscreen"},  // only for headless runs
      {"--headless", "--simulate", "--script", "s", "--games", "1"},
      {"--simulate"},  // no games
      {"--simulate", "--games", "0"},
      {"--level", "impossible"},
      {"--frobnicate"},
  };
  for (const auto& args : bad) {
    const auto result = engine::ParseCommandLine(args);
    // The label on failure is just the first argument, so rows that share one, such as the two
    // "--size" rows, look alike in the output.
    EXPECT_TRUE(result.error) << args.front();
  }
}

}  // namespace
