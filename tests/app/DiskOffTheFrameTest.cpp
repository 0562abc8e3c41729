// The real game played by a script under strace: from the first frame of play to its last, the
// main thread makes no file system call at all. Saves, stored settings, the event log, a pause
// and a focus loss all go through the file writer's thread.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"

namespace {

using apptest::Quote;
using apptest::TempFolder;

// Two state dumps mark the stretch of play: the script runner writes them itself.
const char* kScript =
    "wait 2\n"
    "tap MainPanel/buttonPlay\n"
    "wait 3\n"
    "dump out/start.json\n"
    "drag 2 1 3 1\nwait 1.5\n"
    "drag 0 1 1 1\nwait 1.5\n"
    "tap GameplayPanel/buttonPause\nwait 1\n"
    "tap PausePanel/sfxToggle\nwait 0.5\n"
    "tap PausePanel/closeButton\nwait 1\n"
    "focus lost\nwait 0.5\nfocus gained\nwait 1\n"
    "drag 3 1 4 1\nwait 2\n"
    "drag 1 1 2 1\nwait 2\n"
    "dump out/end.json\n";

struct TraceLine {
  std::string thread;
  std::string call;  // "openat(AT_FDCWD, ..." or "<... write resumed> ..."
};

std::vector<TraceLine> ReadTrace(const std::string& text) {
  std::vector<TraceLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::size_t call = line.find_first_not_of(' ', space);
    if (call == std::string::npos) continue;
    lines.push_back({line.substr(0, space), line.substr(call)});
  }
  return lines;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild =
    true;  // its runtime makes calls of its own (pipes, maps), and its leak check stops under a tracer
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

TEST(DiskOffTheFrame, TheMainThreadMakesNoFileSystemCallDuringPlay) {
  if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  if (kSanitizerBuild) GTEST_SKIP() << "a sanitizer's runtime makes file system calls of its own on the main thread";
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "data");
  apptest::Spit(folder.Path() / "data" / "settings.json", "{\"tutorial_complete\": 1}");
  apptest::Spit(folder.Path() / "script.txt", kScript);
  const std::string trace = folder / "trace.txt";
  const apptest::RunResult run = apptest::RunCommand(
      "cd " + Quote(folder.Path().string()) + " && SDL_AUDIODRIVER=dummy",
      "strace -f -qq -o " + Quote(trace) + " -e trace=%file,%desc -s 40 " + Quote(apptest::GameExe()) +
          " --headless --script script.txt --data-dir data --seed 8 --clock 2026-06-01T12:00:00Z --ads none",
      folder);
  ASSERT_EQ(run.status, 0) << run.output;

  const std::vector<TraceLine> lines = ReadTrace(apptest::Slurp(trace));
  ASSERT_FALSE(lines.empty());
  const std::string main = lines.front().thread;
  // Play starts once the first dump is in place and its folder flushed (open, fsync, close).
  std::size_t i = 0;
  while (i < lines.size() && !(lines[i].thread == main && StartsWith(lines[i].call, "rename(\"out/start.json"))) ++i;
  ASSERT_LT(i, lines.size()) << "no first dump";
  while (i < lines.size() && !(lines[i].thread == main && StartsWith(lines[i].call, "close("))) ++i;
  std::vector<std::string> calls;
  bool ended = false;
  for (++i; i < lines.size(); ++i) {
    const TraceLine& line = lines[i];
    if (line.thread != main) continue;
    if (line.call.find("\"out") != std::string::npos) {
      ended = true;  // the second dump
      break;
    }
    if (StartsWith(line.call, "<...")) continue;  // the end of a call already counted
    if (StartsWith(line.call, "write(1,") || StartsWith(line.call, "write(2,")) continue;  // log lines
    calls.push_back(line.call);
  }
  ASSERT_TRUE(ended) << "no second dump";
  std::string shown;
  for (const std::string& call : calls) shown += call + "\n";
  EXPECT_TRUE(calls.empty()) << "file system calls on the main thread during play:\n" << shown;

  // The work still got done, on the writer's thread.
  const std::string events = apptest::Slurp(folder.Path() / "data" / "analytics.jsonl");
  EXPECT_NE(events.find("\"name\""), std::string::npos);
  EXPECT_NE(apptest::Slurp(folder.Path() / "data" / "table_save.json").find("\"score\""), std::string::npos);
}
