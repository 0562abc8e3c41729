// The real executable running the real game: the headless runner, the window on the software
// renderer (pixel-exact, compared with golden images) and the real window under Xvfb with OpenGL.
#include <algorithm>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <map>
#include <set>
#include <optional>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace {

using apptest::Quote;
using apptest::RunCommand;
using apptest::TempFolder;
using Json = nlohmann::json;

const std::string QUIET = "SDL_AUDIODRIVER=dummy MERGE_LOG_LEVEL=warning";
const std::string SOFTWARE = QUIET + " SDL_VIDEODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software";
// In sanitizer builds: the X11, Mesa and D-Bus libraries of the real desktop stack keep a few
// allocations to the end of the process; they are not the game's, so leaks are not checked there.
const std::string XVFB = QUIET + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s " + Quote("-screen 0 1080x1920x24");

// Start-up runs on the game's clock: the menu is built within a second and takes taps once the
// loading view has gone, 1.8 s after the start in every ads mode.
const std::string TO_MAIN_MENU = "wait 2\n";
// Play on the main menu; the new board is dealt and settled three seconds later.
const std::string PLAY = "tap MainPanel/buttonPlay\nwait 3\n";

class ExecutableTest : public apptest::ExecutableFixture {
 protected:
  // The options of a repeatable run; no ad ever fills, so no banner or ad break shows up in a
  // picture however fast the machine is.
  std::string Common(int seed = 8) {
    return " --data-dir " + Quote(FreshDataDir()) + " --seed " + std::to_string(seed) +
           " --clock 2026-06-01T12:00:00Z --ads none";
  }
  Json ReadJson(const std::string& name) const { return Json::parse(apptest::Slurp(folder / name)); }
  engine::RgbaImage ReadFrame(const std::string& name) const {
    std::string error;
    auto frame = engine::ReadPng(folder / name, &error);
    if (!frame) {
      ADD_FAILURE() << name << ": " << error;
      return {};
    }
    return *frame;
  }
  std::string Shot(const std::string& name) const { return "screenshot " + (folder / name) + "\n"; }
  std::string Dump(const std::string& name) const { return "dump " + (folder / name) + "\n"; }
};

// number (0 for other kinds) by cell
std::map<std::pair<int, int>, int> Cells(const Json& board) {
  std::map<std::pair<int, int>, int> cells;
  for (const Json& chip : board["chips"]) cells[{chip["x"].get<int>(), chip["y"].get<int>()}] = chip.value("number", 0);
  return cells;
}

// A drag that merges two equal number chips: the top chip of a column dropped on the one under
// it, or moved sideways onto its neighbour; neither may be linked (a press on a linked chip
// picks up its whole group). Empty when the board has no such pair.
std::optional<std::string> FindMerge(const Json& board) {
  std::map<std::pair<int, int>, const Json*> at;
  for (const Json& chip : board["chips"]) at[{chip["x"].get<int>(), chip["y"].get<int>()}] = &chip;
  auto single = [&](int x, int y) -> const Json* {
    auto it = at.find({x, y});
    if (it == at.end() || (*it->second)["type"] != "number" || (*it->second)["group"] != -1) return nullptr;
    return it->second;
  };
  for (const auto& [cell, chip] : at) {
    const auto [x, y] = cell;
    if (single(x, y) == nullptr || at.count({x, y + 1}) != 0) continue;  // the top of its column
    for (const auto& [tx, ty] : {std::pair{x, y - 1}, std::pair{x - 1, y}, std::pair{x + 1, y}}) {
      const Json* target = single(tx, ty);
      if (target != nullptr && (*target)["number"] == (*chip)["number"]) {
        return "drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(tx) + " " +
               std::to_string(ty) + "\n";
      }
    }
  }
  return std::nullopt;
}

using Rgb = std::array<int, 3>;

Rgb PixelAt(const engine::RgbaImage& image, std::pair<int, int> p) {
  if (p.first < 0 || p.second < 0 || p.first >= image.width || p.second >= image.height) {
    ADD_FAILURE() << "pixel " << p.first << "," << p.second << " is outside the frame";
    return {-1000, -1000, -1000};
  }
  const std::uint8_t* c = image.At(p.first, p.second);
  return {c[0], c[1], c[2]};
}

bool Near(Rgb a, Rgb b, int tolerance = 6) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// Many colours, nothing like a single flat fill.
std::size_t CountColours(const engine::RgbaImage& frame) {
  std::map<Rgb, int> colours;
  for (int y = 0; y < frame.height; y += 4) {
    for (int x = 0; x < frame.width; x += 4) ++colours[PixelAt(frame, {x, y})];
  }
  return colours.size();
}

TEST_F(ExecutableTest, HeadlessRunsRepeatWithTheSameSeed) {
  // A game from the menu, a merge, and a whole turn so that the next turn deals a new row.
  const std::string script = Script("s.txt", TO_MAIN_MENU + PLAY + "drag 2 1 3 1\nwait 25\n" + Dump("DUMP"));
  auto run = [&](int seed) {
    const auto result = RunCommand(QUIET, Exe() + " --headless --script " + Quote(script) + Common(seed), folder);
    EXPECT_EQ(result.status, 0) << result.output;
    return apptest::Slurp(folder / "DUMP");
  };
  const std::string first = run(8);
  const std::string second = run(8);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  const Json dump = Json::parse(first);
  for (const char* member : {"time", "coins", "mode", "waitingForInput", "panels", "turn", "tableData", "board"}) {
    EXPECT_TRUE(dump.contains(member)) << member;
  }
  EXPECT_EQ(dump["frame"], 120 + 2 + 180 + 26 + 1500);  // the tap: two frames; the drag: press, 24 moves, release
  EXPECT_EQ(dump["mode"]["id"], "none");
  EXPECT_EQ(dump["mode"]["playing"], true);
  EXPECT_EQ(dump["turn"]["id"], 2);
  EXPECT_GE(dump["board"]["chips"].size(), 12u);

  // Another seed deals another board.
  const Json other = Json::parse(run(9));
  EXPECT_NE(Cells(other["board"]), Cells(dump["board"]));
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

  // A named pipe given as the script is refused before anything waits on it (`timeout` ends a
  // run that hangs in open with status 124).
  const std::string pipe = folder / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  result = RunCommand(QUIET, "timeout 60 " + Exe() + " --headless --script " + Quote(pipe) + Common(), folder);
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_NE(result.output.find("named pipe"), std::string::npos) << result.output;
}

// The event log shares the data folder with the saves: a log left at its limit, its last line
// torn by a crash, is rotated and mended by the next run, and every line left is whole.
TEST_F(ExecutableTest, TheEventLogIsCappedRotatedAndItsTornLastLineCut) {
  const std::string data = FreshDataDir();
  const std::string line =
      R"({"name":"round_start","parameters":{"number":"7","minute":"2"},"time":"2026-06-01T12:00:00Z"})";
  std::string log;
  while (log.size() + line.size() + 1 < 256 * 1024) log += line + "\n";
  log += R"({"name":"round_st)";
  apptest::Spit(std::filesystem::path(data) / "analytics.jsonl", log);
  const std::string script = Script("menu.txt", TO_MAIN_MENU);
  const auto result = RunCommand(QUIET,
                                 Exe() + " --headless --script " + Quote(script) + " --data-dir " + Quote(data) +
                                     " --seed 8 --clock 2026-06-01T12:00:00Z --ads none",
                                 folder);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::filesystem::path current = std::filesystem::path(data) / "analytics.jsonl";
  const std::filesystem::path older = std::filesystem::path(data) / "analytics.jsonl.1";
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(current), 256u * 1024u);
  EXPECT_LE(std::filesystem::file_size(older), 256u * 1024u);
  for (const auto& file : {current, older}) {
    std::istringstream lines(apptest::Slurp(file));
    int count = 0;
    for (std::string text; std::getline(lines, text); ++count) {
      EXPECT_FALSE(Json::parse(text, nullptr, false).is_discarded()) << file << ": " << text;
    }
    EXPECT_GT(count, 0) << file;
  }
  // The older log is the one left, without its torn line (and perhaps this run's first events).
  EXPECT_EQ(apptest::Slurp(older).rfind(log.substr(0, log.rfind('\n') + 1), 0), 0u);
}

// The README's examples, run as it says from a working folder: the plain one on a first launch,
// the menu opening with its pictures on a returning player's data folder.
TEST_F(ExecutableTest, TheExamplesRun) {
  const std::filesystem::path examples = apptest::SourceDir() / "examples";
  const std::string first = folder / "first";
  std::filesystem::create_directories(first);
  auto result = RunCommand(QUIET + " sh -c " + Quote("cd " + Quote(first) + " && exec \"$0\" \"$@\""),
                           Exe() + " --headless --script " + Quote((examples / "opening.txt").string()) +
                               " --data-dir " + Quote(first + "/data") + " --seed 8",
                           folder);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(Json::parse(apptest::Slurp(first + "/out/opening.json"))["mode"]["tutorialStep"].is_number(), true);

  const std::string data = FreshDataDir();
  result = RunCommand(QUIET + " sh -c " + Quote("cd " + Quote(folder.Path().string()) + " && exec \"$0\" \"$@\""),
                      Exe() + " --headless --offscreen --script " + Quote((examples / "menu-play-merge.txt").string()) +
                          " --data-dir " + Quote(data) + " --seed 8 --clock 2026-06-01T12:00:00Z --ads none",
                      folder);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_GT(ReadJson("out/opening.json")["tableData"]["score"].get<int>(), 0);
  for (const char* picture : {"out/opening-menu.png", "out/opening-merge.png", "out/opening-pause.png"}) {
    EXPECT_GT(CountColours(ReadFrame(picture)), 20u) << picture;
  }
}

// A script finds a wheel on the board, merges it, watches the video and spins: the same run every
// time, so the example's cells hold and its spin stops on the same reward.
TEST_F(ExecutableTest, TheWheelExampleFindsAWheelMergesItAndSpins) {
  const std::string data = FreshDataDir();
  apptest::Spit(std::filesystem::path(data) / "remote_config.json",
                "{\"chance_of_coin\": 0, \"AD_BREAK_INTERVAL\": 0}");
  auto result = RunCommand(QUIET + " sh -c " + Quote("cd " + Quote(folder.Path().string()) + " && exec \"$0\" \"$@\""),
                           Exe() + " --headless --offscreen --script " +
                               Quote((apptest::SourceDir() / "examples" / "wheel-on-board.txt").string()) +
                               " --data-dir " + Quote(data) + " --seed 23 --clock 2026-06-01T12:00:00Z --ads finish",
                           folder);
  ASSERT_EQ(result.status, 0) << result.output;
  auto panels = [this](const char* file) {
    std::set<std::string> names;
    const Json dump = ReadJson(file);
    for (const auto& name : dump["panels"]) names.insert(name.get<std::string>());
    return names;
  };
  // The wheel the script merges is where the example says.
  bool found = false;
  const Json board = ReadJson("out/wheel-board.json");
  for (const auto& chip : board["board"]["chips"]) {
    if (chip["x"] == 3 && chip["y"] == 0) found = chip["badge"] == "wheel" && chip["number"] == 4;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(panels("out/wheel-open.json").count("WheelPanel"));
  EXPECT_TRUE(ReadJson("out/wheel-open.json")["waitingForInput"].get<bool>());
  EXPECT_TRUE(panels("out/wheel-reward.json").count("ClaimRewardPanel"));
  // Claimed: both windows gone, bonus time unlocked with its presentation, the game still frozen.
  const std::set<std::string> after = panels("out/wheel-claimed.json");
  EXPECT_FALSE(after.count("WheelPanel"));
  EXPECT_FALSE(after.count("ClaimRewardPanel"));
  EXPECT_TRUE(after.count("AbilityUnlockPanel"));
  EXPECT_TRUE(ReadJson("out/wheel-claimed.json")["waitingForInput"].get<bool>());
  const Json profile = Json::parse(apptest::Slurp(std::filesystem::path(data) / "profile_save.json"));
  EXPECT_FALSE(profile["bonusTimeLocked"].get<bool>());
  EXPECT_GE(profile["bonusTimeUseCount"].get<int>(), 1);
  EXPECT_GT(CountColours(ReadFrame("out/wheel-open.png")), 20u);
}

TEST_F(ExecutableTest, CommandLineMistakesAndTheSimulator) {
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --headless", folder).status, 2);
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --seed many", folder).status, 2);
  const auto simulate = RunCommand(QUIET, Exe() + " --simulate --games 1", folder);
  EXPECT_EQ(simulate.status, 0) << simulate.output;
  EXPECT_NE(simulate.output.find("games 1"), std::string::npos) << simulate.output;
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --simulate", folder).status, 2) << "no --games";
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --help", folder).status, 0);
}

// MERGE_ADS steers the local ad network as --ads does, and --ads wins over it.
TEST_F(ExecutableTest, TheAdsModeComesFromTheEnvironmentUnlessTheCommandLineSaysOtherwise) {
  const std::string script = Script("menu.txt", TO_MAIN_MENU + Dump("menu.json"));
  struct Case {
    const char* env;
    const char* flag;
    const char* behaviour;
  };
  for (const Case& c : {Case{"none", "", "none"}, Case{"cancel", "", "cancel"}, Case{"none", " --ads finish", "finish"},
                        Case{"", "", "finish"}}) {
    SCOPED_TRACE(std::string("MERGE_ADS=") + c.env + c.flag);
    const std::string line = Exe() + " --headless --script " + Quote(script) + " --data-dir " + Quote(FreshDataDir()) +
                             " --seed 8 --clock 2026-06-01T12:00:00Z" + c.flag;
    const auto result = RunCommand(QUIET + " MERGE_ADS=" + c.env, line, folder);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadJson("menu.json")["adScreen"]["behaviour"], c.behaviour);
  }
}

// The software renderer draws the same pixels every time: the main menu, a board in play after a
// merge and the pause screen against their golden images, and the headless runner's offscreen
// frames identical to the window's.
TEST_F(ExecutableTest, SoftwareWindowMatchesItsGoldenImages) {
  const std::vector<std::string> names = {"main_menu", "board_in_play", "pause"};
  auto script = [&](const std::string& prefix) {
    return TO_MAIN_MENU + Shot(prefix + "main_menu.png") + PLAY + "drag 2 1 3 1\nwait 1.5\n" +
           Shot(prefix + "board_in_play.png") + "tap GameplayPanel/buttonPause\nwait 1\n" + Shot(prefix + "pause.png");
  };
  const std::string window = Script("window.txt", script("w-"));
  auto result = RunCommand(SOFTWARE, Exe() + " --script " + Quote(window) + Common(), folder);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string offscreen = Script("offscreen.txt", script("o-"));
  result = RunCommand(QUIET, Exe() + " --headless --offscreen --script " + Quote(offscreen) + Common(), folder);
  ASSERT_EQ(result.status, 0) << result.output;

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const engine::RgbaImage frame = ReadFrame("w-" + name + ".png");
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    apptest::ExpectMatchesGolden(frame, name);
    EXPECT_TRUE(ReadFrame("o-" + name + ".png").pixels == frame.pixels);
  }
}

// Where a world point or a point of the 1080 x 1920 interface canvas lands in a frame, from the
// camera the dump describes.
struct View {
  float x, y, size, width, height;
  float vx = 0.0f, vy = 0.0f, vw, vh;
  explicit View(const Json& camera)
      : x(camera["x"]),
        y(camera["y"]),
        size(camera["orthographicSize"]),
        width(camera["screenWidth"]),
        height(camera["screenHeight"]),
        vw(width),
        vh(height) {
    const float aspect = 1080.0f / 1920.0f;
    if (width / height > aspect) {
      vw = height * aspect;
      vx = (width - vw) * 0.5f;
    } else {
      vh = width / aspect;
      vy = (height - vh) * 0.5f;
    }
  }
  std::pair<int, int> ToScreen(float wx, float wy) const {
    const float ppu = vh / (2.0f * size);
    return {int(vx + vw * 0.5f + (wx - x) * ppu), int(vy + vh * 0.5f - (wy - y) * ppu)};
  }
  // Canvas units from the top left.
  std::pair<int, int> CanvasToScreen(float cx, float cy) const {
    return {int(vx + cx * vw / 1080.0f), int(vy + cy * vh / 1920.0f)};
  }
};

// The board in a frame against the dump taken with it: every empty cell shows the one cell
// colour and the gaps between cells do not, and each chip's body has the bank's colour for its
// number. The gameplay header lies over the top two rows, so those are left out of the cell check.
void ExpectBoardDrawn(const engine::RgbaImage& frame, const Json& dump) {
  EXPECT_GT(CountColours(frame), 20u);
  const View view(dump["camera"]);
  const int width = dump["board"]["width"], height = dump["board"]["height"];
  ASSERT_EQ(width, 6);
  ASSERT_EQ(height, 8);
  const auto cells = Cells(dump["board"]);
  constexpr float SPACING = 1.1f;
  std::optional<Rgb> cell;
  int empty = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height - 2; ++y) {
      if (cells.count({x, y}) != 0) continue;
      const Rgb c = PixelAt(frame, view.ToScreen(x * SPACING, y * SPACING));
      if (!cell) cell = c;
      EXPECT_TRUE(Near(c, *cell)) << "cell " << x << "," << y;
      ++empty;
      if (x + 1 < width && cells.count({x + 1, y}) == 0) {
        const Rgb gap = PixelAt(frame, view.ToScreen((x + 0.5f) * SPACING, y * SPACING));
        EXPECT_FALSE(Near(gap, *cell)) << "the gap right of cell " << x << "," << y;
      }
    }
  }
  ASSERT_GT(empty, 0);
  const Json bank = Json::parse(apptest::Slurp(apptest::SourceDir() / "assets" / "chips" / "default.json"));
  int chips = 0;
  for (const auto& [at, number] : cells) {
    if (number <= 0) continue;
    const std::string hex = bank["numberChips"][number - 1]["baseColor"];
    const Rgb want = {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
                      std::stoi(hex.substr(5, 2), nullptr, 16)};
    // Lower left of the body: away from the number in the middle and the badge up on the right.
    const Rgb body = PixelAt(frame, view.ToScreen(at.first * SPACING - 0.3f, at.second * SPACING - 0.3f));
    EXPECT_TRUE(Near(body, want, 3)) << "chip " << number << " at " << at.first << "," << at.second;
    EXPECT_FALSE(Near(body, *cell));
    ++chips;
  }
  EXPECT_GT(chips, 0);
}

// On a phone the board takes the width the screen gives: at 9:19.5 and 9:20 it spans nearly the
// whole width (the 9:16 window keeps its framing), all eight rows drawn clear of the top and
// bottom bars, where the dump's camera says the cells are.
TEST_F(ExecutableTest, OnATallPhoneTheBoardTakesTheWidth) {
  struct Case {
    const char* size;
    int width, height;
    float least, most;  // the board's share of the screen's width
  };
  for (const Case& c : {Case{"540x960", 540, 960, 0.70f, 0.74f}, Case{"390x844", 390, 844, 0.86f, 0.96f},
                        Case{"1080x2400", 1080, 2400, 0.90f, 0.96f}}) {
    SCOPED_TRACE(c.size);
    const std::string script =
        Script("tall.txt", TO_MAIN_MENU + PLAY + "drag 2 1 3 1\nwait 1.5\n" + Shot("tall.png") + Dump("tall.json"));
    const auto result = RunCommand(
        QUIET, Exe() + " --headless --offscreen --size " + c.size + " --script " + Quote(script) + Common(), folder);
    ASSERT_EQ(result.status, 0) << result.output;
    const Json dump = ReadJson("tall.json");
    const engine::RgbaImage frame = ReadFrame("tall.png");
    ASSERT_EQ(frame.width, c.width);
    const View view(dump["camera"]);
    const int left = view.ToScreen(-0.55f, 0.0f).first, right = view.ToScreen(6.05f, 0.0f).first;
    const float share = float(right - left) / float(c.width);
    EXPECT_GE(share, c.least);
    EXPECT_LE(share, c.most);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, c.width);
    ExpectBoardDrawn(frame, dump);
    // The two top rows too: the cells' colour at their centres, nothing of a bar over them.
    const auto cells = Cells(dump["board"]);
    const Rgb cell = PixelAt(frame, view.ToScreen(0.0f, 5 * 1.1f));
    for (int x = 0; x < 6; ++x) {
      for (int y = 6; y < 8; ++y) {
        if (cells.count({x, y}) != 0) continue;
        EXPECT_TRUE(Near(PixelAt(frame, view.ToScreen(x * 1.1f, y * 1.1f)), cell)) << x << "," << y;
      }
    }
  }
}

// How many pixels of the score label's box differ between two frames.
int ScoreLabelChange(const engine::RgbaImage& a, const engine::RgbaImage& b, const View& view) {
  // labelScore: 560 x 130 canvas units, centred 95 below the top of the canvas.
  const auto [left, top] = view.CanvasToScreen(540.0f - 280.0f, 95.0f - 65.0f);
  const auto [right, bottom] = view.CanvasToScreen(540.0f + 280.0f, 95.0f + 65.0f);
  int changed = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) changed += Near(PixelAt(a, {x, y}), PixelAt(b, {x, y}), 24) ? 0 : 1;
  }
  return changed;
}

// Under Xvfb OpenGL is Mesa's software rasteriser, so the window takes the software renderer by
// itself; --renderer decides otherwise.
TEST_F(ExecutableTest, TheWindowLeavesASoftwareOpenGlForTheSoftwareRenderer) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string script = Script("one.txt", "frames 2\n");
  for (const auto& [flag, renderer] :
       {std::pair{"", "(software renderer)"}, std::pair{" --renderer gpu", "(opengl renderer)"},
        std::pair{" --renderer software", "(software renderer)"}}) {
    SCOPED_TRACE(flag);
    const auto result =
        RunCommand(XVFB + " env MERGE_LOG_LEVEL=info", Exe() + " --script " + Quote(script) + Common() + flag, folder);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find(renderer), std::string::npos) << result.output;
  }
  EXPECT_EQ(RunCommand(QUIET, Exe() + " --renderer vulkan", folder).status, 2);
}

// The real window, OpenGL through Mesa under Xvfb (asked for: left to itself the window would
// take the software renderer there), plays an opening: the main menu, Play, and a
// merge of two equal chips that a headless run of the same seed found on the board.
TEST_F(ExecutableTest, RealWindowUnderXvfbPlaysTheOpening) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string look = Script("look.txt", TO_MAIN_MENU + PLAY + Dump("dealt.json"));
  auto result = RunCommand(QUIET, Exe() + " --headless --script " + Quote(look) + Common(), folder);
  ASSERT_EQ(result.status, 0) << result.output;
  const Json dealt = ReadJson("dealt.json");
  const std::optional<std::string> merge = FindMerge(dealt["board"]);
  ASSERT_TRUE(merge) << "no two equal chips to merge on this seed's board: " << dealt["board"].dump();

  const std::string opening =
      Script("opening.txt", TO_MAIN_MENU + Shot("menu.png") + Dump("menu.json") + PLAY + Shot("before.png") +
                                Dump("before.json") + *merge + "wait 1.5\n" + Shot("after.png") + Dump("after.json"));
  result = RunCommand(XVFB, Exe() + " --script " + Quote(opening) + Common() + " --renderer gpu", folder);
  ASSERT_EQ(result.status, 0) << result.output;

  const Json menu = ReadJson("menu.json");
  EXPECT_EQ(menu["mode"]["playing"], false);
  EXPECT_TRUE(menu["board"]["chips"].empty());
  const auto shows = [](const Json& dump, const char* screen) {
    const Json& panels = dump["panels"];
    return std::find(panels.begin(), panels.end(), Json(screen)) != panels.end();
  };
  EXPECT_TRUE(shows(menu, "MainPanel")) << menu["panels"].dump();
  EXPECT_FALSE(shows(menu, "GameplayPanel")) << menu["panels"].dump();
  const engine::RgbaImage menuFrame = ReadFrame("menu.png");
  EXPECT_EQ(menuFrame.width, 540);
  EXPECT_EQ(menuFrame.height, 960);
  EXPECT_GT(CountColours(menuFrame), 20u);

  // The window deals the same board as the headless runner.
  const Json before = ReadJson("before.json");
  EXPECT_EQ(before["board"]["chips"], dealt["board"]["chips"]);
  EXPECT_EQ(before["mode"]["playing"], true);
  EXPECT_TRUE(std::find(before["panels"].begin(), before["panels"].end(), Json("GameplayPanel")) !=
              before["panels"].end())
      << before["panels"].dump();
  EXPECT_EQ(before["tableData"]["score"], 0);
  const engine::RgbaImage beforeFrame = ReadFrame("before.png");
  {
    SCOPED_TRACE("before the merge");
    ExpectBoardDrawn(beforeFrame, before);
  }

  const Json after = ReadJson("after.json");
  EXPECT_EQ(after["board"]["settling"], false);
  EXPECT_EQ(after["board"]["chips"].size() + 1, before["board"]["chips"].size()) << *merge;
  EXPECT_GT(after["tableData"]["score"].get<int>(), 0);
  const engine::RgbaImage afterFrame = ReadFrame("after.png");
  {
    SCOPED_TRACE("after the merge");
    ExpectBoardDrawn(afterFrame, after);
  }
  EXPECT_GT(ScoreLabelChange(beforeFrame, afterFrame, View(after["camera"])), 100) << "the score label did not change";
}

}  // namespace
