// The real executable: the headless runner, the window on the software renderer (pixel-exact,
// compared with golden images) and the real window under Xvfb with OpenGL.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace {

using apptest::Quote;
using apptest::RunCommand;
using apptest::TempFolder;
using Json = nlohmann::json;

const std::string QUIET = "SDL_AUDIODRIVER=dummy MERGE_LOG_LEVEL=warning";
const std::string SOFTWARE = QUIET + " SDL_VIDEODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software";

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (apptest::GameExe().empty()) GTEST_SKIP() << "MERGE_GAME_EXE is not set (run through ctest)";
  }
  std::string Exe() const { return Quote(apptest::GameExe()); }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    apptest::Spit(path, text);
    return path;
  }
  std::string Common() const {
    return " --data-dir " + Quote(folder / "data") + " --seed 5 --clock 2026-06-01T12:00:00Z";
  }
  TempFolder folder;
};

TEST_F(ExecutableTest, HeadlessRunsRepeatWithTheSameSeed) {
  const std::string script = Script("s.txt",
                                    "wait 0.5\n"
                                    "drag 2 1 2 0\n"
                                    "wait 1\n"
                                    "dump " + (folder / "DUMP") + "\n");
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    const auto result = RunCommand(QUIET, Exe() + " --headless --script " + Quote(script) + Common(), folder);
    ASSERT_EQ(result.status, 0) << result.output;
    dumps[i] = apptest::Slurp(folder / "DUMP");
  }
  ASSERT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  const Json dump = Json::parse(dumps[0]);
  for (const char* member : {"time", "coins", "mode", "waitingForInput", "panels", "turn", "tableData", "board"}) {
    EXPECT_TRUE(dump.contains(member)) << member;
  }
  EXPECT_EQ(dump["frame"], 30 + 26 + 60);  // the drag: press, 24 moves, release
}

TEST_F(ExecutableTest, ScriptErrorsExitWithTwoNamingTheLine) {
  const std::string bad = Script("bad.txt", "wait 1\n\njump 3\n");
  auto result = RunCommand(QUIET, Exe() + " --headless --script " + Quote(bad) + Common(), folder);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.output.find("bad.txt:3: unknown command \"jump\""), std::string::npos) << result.output;

  const std::string missing = Script("missing.txt", "wait 0.1\ntap buttonNowhere\n");
  result = RunCommand(QUIET, Exe() + " --headless --script " + Quote(missing) + Common(), folder);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.output.find("missing.txt:2: no active object named \"buttonNowhere\""), std::string::npos)
      << result.output;

  const std::string shot = Script("shot.txt", "screenshot a.png\n");
  result = RunCommand(QUIET, Exe() + " --headless --script " + Quote(shot) + Common(), folder);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.output.find("shot.txt:1: screenshot needs a window or --offscreen"), std::string::npos);
}

TEST_F(ExecutableTest, CommandLineMistakesAndTheSimulator) {
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --headless", folder).status, 2);
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --seed many", folder).status, 2);
  const auto simulate = RunCommand(QUIET, Exe() + " --simulate --games 3", folder);
  EXPECT_EQ(simulate.status, 3);
  EXPECT_NE(simulate.output.find("not built yet"), std::string::npos);
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --help", folder).status, 0);
}

// The software renderer draws the same pixels every time: the start-up board against its golden
// image, and the headless runner's offscreen frame identical to the window's.
TEST_F(ExecutableTest, SoftwareWindowMatchesItsGoldenImage) {
  const std::string window = Script("window.txt", "wait 0.5\nscreenshot " + (folder / "window.png") + "\n");
  auto result = RunCommand(SOFTWARE, Exe() + " --script " + Quote(window) + Common(), folder);
  ASSERT_EQ(result.status, 0) << result.output;
  std::string error;
  const auto frame = engine::ReadPng(folder / "window.png", &error);
  ASSERT_TRUE(frame) << error;
  EXPECT_EQ(frame->width, 540);
  EXPECT_EQ(frame->height, 960);
  apptest::ExpectMatchesGolden(*frame, "startup_board");

  const std::string offscreen = Script("offscreen.txt", "wait 0.5\nscreenshot " + (folder / "offscreen.png") + "\n");
  result = RunCommand(QUIET, Exe() + " --headless --offscreen --script " + Quote(offscreen) + Common(), folder);
  ASSERT_EQ(result.status, 0) << result.output;
  const auto same = engine::ReadPng(folder / "offscreen.png", &error);
  ASSERT_TRUE(same) << error;
  EXPECT_EQ(same->pixels, frame->pixels);
}

// Where a world point lands in a frame, from the camera the dump describes.
struct View {
  float x, y, size, width, height;
  explicit View(const Json& camera)
      : x(camera["x"]), y(camera["y"]), size(camera["orthographicSize"]), width(camera["screenWidth"]),
        height(camera["screenHeight"]) {}
  std::pair<int, int> ToScreen(float wx, float wy) const {
    const float aspect = 1080.0f / 1920.0f;
    float vw = width, vh = height, vx = 0.0f, vy = 0.0f;
    if (width / height > aspect) {
      vw = height * aspect;
      vx = (width - vw) * 0.5f;
    } else {
      vh = width / aspect;
      vy = (height - vh) * 0.5f;
    }
    const float ppu = vh / (2.0f * size);
    return {int(vx + vw * 0.5f + (wx - x) * ppu), int(vy + vh * 0.5f - (wy - y) * ppu)};
  }
};

std::array<int, 3> PixelAt(const engine::RgbaImage& image, std::pair<int, int> p) {
  const std::uint8_t* c = image.At(p.first, p.second);
  return {c[0], c[1], c[2]};
}

bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 6) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// The real window, OpenGL through Mesa under Xvfb: the frame is not blank, the board's cells are
// where the camera puts them, and each chip shows its bank colour.
TEST_F(ExecutableTest, RealWindowUnderXvfbShowsTheBoard) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string script = Script("xvfb.txt", "wait 0.5\nscreenshot " + (folder / "x.png") + "\ndump " +
                                                    (folder / "x.json") + "\n");
  // In sanitizer builds: the X11, Mesa and D-Bus libraries of the real desktop stack keep a few
  // allocations to the end of the process; they are not the game's, so leaks are not checked here.
  const auto result = RunCommand(QUIET + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s " + Quote("-screen 0 1080x1920x24"),
                          Exe() + " --script " + Quote(script) + Common(), folder);
  ASSERT_EQ(result.status, 0) << result.output;
  std::string error;
  const auto frame = engine::ReadPng(folder / "x.png", &error);
  ASSERT_TRUE(frame) << error;
  const Json dump = Json::parse(apptest::Slurp(folder / "x.json"));
  ASSERT_TRUE(dump["camera"].is_object());
  ASSERT_TRUE(dump["board"].is_object());
  const View view(dump["camera"]);

  // Not blank: many colours, and nothing like a single flat fill.
  std::map<std::array<int, 3>, int> colours;
  for (int y = 0; y < frame->height; y += 4) {
    for (int x = 0; x < frame->width; x += 4) ++colours[PixelAt(*frame, {x, y})];
  }
  EXPECT_GT(colours.size(), 20u);

  const int width = dump["board"]["width"], height = dump["board"]["height"];
  std::map<std::pair<int, int>, int> numbers;  // occupied cells: number, or 0 for other kinds
  for (const Json& chip : dump["board"]["chips"]) {
    numbers[{chip["x"].get<int>(), chip["y"].get<int>()}] = chip.value("number", 0);
  }
  // Every empty cell shows the same cell colour, which is not the background around the board.
  std::optional<std::array<int, 3>> cell;
  int empty = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (numbers.count({x, y}) != 0) continue;
      const auto c = PixelAt(*frame, view.ToScreen(x * 1.1f, y * 1.1f));
      if (!cell) cell = c;
      EXPECT_TRUE(Near(c, *cell)) << "cell " << x << "," << y;
      ++empty;
    }
  }
  ASSERT_GT(empty, 0);
  const auto outside = PixelAt(*frame, view.ToScreen(-1.5f, 3.0f));
  EXPECT_FALSE(Near(*cell, outside));
  // Chips: the body (away from the number in the middle) has the bank's colour for its number.
  const Json bank = Json::parse(apptest::Slurp(apptest::SourceDir() / "assets" / "chips" / "default.json"));
  for (const auto& [at, number] : numbers) {
    if (number <= 0) continue;
    const std::string hex = bank["numberChips"][number - 1]["baseColor"];
    const std::array<int, 3> want = {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
                                     std::stoi(hex.substr(5, 2), nullptr, 16)};
    const auto body = PixelAt(*frame, view.ToScreen(at.first * 1.1f - 0.36f, at.second * 1.1f - 0.3f));
    EXPECT_TRUE(Near(body, want, 3)) << "chip " << number << " at " << at.first << "," << at.second;
    EXPECT_FALSE(Near(body, *cell));
  }
}

}  // namespace
