#pragma once
// Helpers for the application tests: temporary folders, running the real executable, and
// comparing frames with the golden images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sdl/PngFile.h"
#include "support/TempFolder.h"

namespace apptest {

// The app tests' folders and file reads are the shared ones; a folder's `/` gives the text of a
// path here, as the command lines the tests build want.
class TempFolder final {
 public:
  TempFolder() : _folder("merge-app") {}
  const std::filesystem::path& Path() const { return _folder.Path(); }
  std::string operator/(const std::string& name) const { return (_folder / name).string(); }

 private:
  testsupport::TempFolder _folder;
};

using testsupport::Slurp;

inline void Spit(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::filesystem::path SourceDir() {
  if (const char* source = std::getenv("MERGE_SOURCE_DIR")) return source;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::filesystem::path GoldenDir() { return SourceDir() / "tests" / "data" / "golden"; }

// The executable under test (ctest passes MERGE_GAME_EXE), or empty.
inline std::string GameExe() {
  const char* exe = std::getenv("MERGE_GAME_EXE");
  return exe != nullptr ? exe : "";
}

inline std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct RunResult {
  int status = -1;     // the exit status
  std::string output;  // standard output and error together
};

// Runs a shell command line (with `env` in front), waiting for it to end.
inline RunResult RunCommand(const std::string& env, const std::string& command, const TempFolder& folder) {
  const std::string log = folder / "run.log";
  const std::string line = env + " " + command + " >" + Quote(log) + " 2>&1";
  const int raw = std::system(line.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.output = Slurp(log);
  return result;
}

inline bool UpdateGoldens() {
  const char* update = std::getenv("MERGE_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

struct ImageDifference {
  double meanDifference = 0.0;  // mean of the largest channel difference, 0..255
  double partDifferent = 0.0;   // part of the pixels whose channels differ by more than 8
};

inline ImageDifference Compare(const engine::RgbaImage& a, const engine::RgbaImage& b) {
  ImageDifference d;
  if (a.width != b.width || a.height != b.height) {
    d.meanDifference = 255.0;
    d.partDifferent = 1.0;
    return d;
  }
  std::size_t different = 0;
  double total = 0.0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])));
      total += worst;
      if (worst > 8) ++different;
    }
  }
  const double count = double(a.width) * a.height;
  d.meanDifference = total / count;
  d.partDifferent = double(different) / count;
  return d;
}

// Compares a frame with tests/data/golden/NAME.png; with MERGE_UPDATE_GOLDEN=1 it writes the
// golden image instead. A mismatch leaves the frame beside the temporary folder for a look.
inline void ExpectMatchesGolden(const engine::RgbaImage& frame, const std::string& name) {
  const std::filesystem::path golden = GoldenDir() / (name + ".png");
  if (UpdateGoldens()) {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_EQ(engine::WritePng(golden.string(), frame), "");
    return;
  }
  std::string error;
  const auto expected = engine::ReadPng(golden.string(), &error);
  ASSERT_TRUE(expected.has_value()) << "no golden image " << golden << " (" << error
                                    << "); make it with MERGE_UPDATE_GOLDEN=1";
  const ImageDifference d = Compare(frame, *expected);
  if (d.partDifferent > 0.002 || d.meanDifference > 0.5) {
    const auto actual = std::filesystem::temp_directory_path() / ("merge-golden-" + name + "-actual.png");
    engine::WritePng(actual.string(), frame);
    ADD_FAILURE() << name << " differs from its golden image: " << d.partDifferent * 100.0
                  << "% of the pixels, mean difference " << d.meanDifference << "; the frame is at " << actual
                  << " (MERGE_UPDATE_GOLDEN=1 accepts it)";
  }
}

// A test of the real executable (skipped outside ctest, which names it): a scratch folder for
// scripts and outputs, and new data folders of a player who has done the tutorial (the setting
// an earlier version stored), so the game opens on the main menu; without it a first launch
// starts the tutorial.
class ExecutableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  }
  std::string Exe() const { return Quote(GameExe()); }
  // Writes a script into the folder; its path.
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    Spit(path, text);
    return path;
  }
  std::string FreshDataDir() {
    const std::string dir = folder / ("data" + std::to_string(++_dataDirs));
    std::filesystem::create_directories(dir);
    Spit(std::filesystem::path(dir) / "settings.json", "{\"tutorial_complete\": 1}\n");
    return dir;
  }

  TempFolder folder;

 private:
  int _dataDirs = 0;
};

}  // namespace apptest
