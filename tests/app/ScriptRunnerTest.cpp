/*
 * Runs script text against a real engine context with a small recording game and checks what
 * reached the game. The fixture builds the context on a temporary folder with a fixed seed and
 * clock, then starts the game in it. Each Run call parses the text, plays it headless on a 1080 x
 * 1920 screen and returns the error text. Context and game live for a whole test, so frame count,
 * clock and recorded events carry over from one Run to the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "platform/EngineContext.h"
#include "platform/core/JsonWriter.h"
#include "platform/headless/GameHost.h"
#include "platform/headless/HostSession.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/scene/All.h"

namespace {

using namespace engine;

// Records what reached a world object: presses, drags and releases with their world positions.
class PointerProbe final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
 public:
  struct Hit {
    std::string what;
    Vec3 world;
    PointerButton button;
  };
  // Kept in order of arrival, so tests can take the front as the first press and the back as the
  // last release.
  std::vector<Hit> hits;
  void OnPointerDown(const PointerEventData& d) override { hits.push_back({"down", d.worldPosition, d.button}); }
  void OnPointerUp(const PointerEventData& d) override { hits.push_back({"up", d.worldPosition, d.button}); }
  void OnDrag(const PointerEventData& d) override { hits.push_back({"drag", d.worldPosition, d.button}); }
};

// A small game: a camera where one world unit is 100 pixels of a 1080 x 1920 screen, two
// canvases each with a "buttonPlay", and a pressable object over board cell (2, 1).
class TestGame final : public GameHost {
 public:
  void Start(EngineContext& context, const HostOptions&) override {
    Scene& scene = context.GetScene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    // The orthographic size is half the visible height: 2 * 9.6 = 19.2 units over 1920 pixels
    // gives 100 pixels per unit.
    cam->AddComponent<Camera>()->SetOrthographicSize(9.6f);
    // Cells are 1.1 units apart, so the screen centre lies at 2.5 cells across and 3.5 cells up.
    cam->SetLocalPosition({2.75f, 3.85f, -10.0f});
    // The creation order matters: OtherPanel comes later and is drawn on top, which decides the
    // tap by bare name.
    menu = MakeButton(scene, "MainPanel", {0.0f, 700.0f});
    other = MakeButton(scene, "OtherPanel", {0.0f, 500.0f});
    SceneObject* board = scene.CreateObject("Board");
    SceneObject* chip = scene.CreateObject("chip", board);
    chip->SetLocalPosition(CellToWorld(2, 1));
    chip->AddComponent<BoxCollider2D>(Vec2{1.0f, 1.0f});
    probe = chip->AddComponent<PointerProbe>();
    // The handlers write into this object, so it has to stay alive and in place while frames
    // deliver input.
    context.Frames().GetInput().KeyPressed.Add([this](Key k) { keys.push_back(k); });
    context.Frames().GetInput().FocusChanged.Add([this](bool f) { focus.push_back(f); });
  }
  // Returning false means nothing was written; the dump then shows the standard member as null, as
  // the test sees for "mode" and "board".
  bool WriteDumpMember(std::string_view name, JsonWriter& out) override {
    if (name != "coins") return false;
    out.Int(coins);
    return true;
  }
  void WriteExtraDumpMembers(JsonWriter& out) override { out.Key("extra").String("yes"); }

  // Both buttons get the same object name, so just the panel tells them apart. They are 120 high
  // and 200 apart, so they do not overlap.
  Button* MakeButton(Scene& scene, const std::string& panel, Vec2 at) {
    SceneObject* canvas = scene.CreateUIObject(panel, nullptr);
    canvas->AddComponent<Canvas>();
    SceneObject* button = scene.CreateUIObject("buttonPlay", canvas);
    button->GetRectTransform()->Place({0.5f, 0.5f}, at, {300.0f, 120.0f});
    button->AddComponent<Image>();
    auto* b = button->AddComponent<Button>();
    // The panel name is captured by value because the handler runs long after this call has
    // returned.
    b->Click.Add([this, panel] { clicks.push_back(panel); });
    return b;
  }

  Button* menu = nullptr;
  Button* other = nullptr;
  PointerProbe* probe = nullptr;
  std::vector<std::string> clicks;
  std::vector<Key> keys;
  std::vector<bool> focus;
  int coins = 42;
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Options() reads the folder while the context is being constructed, so the folder member must
  // stay declared before the context.
  ScriptRunnerTest() : context(Options()) { game.Start(context, {}); }

  EngineOptions Options() {
    EngineOptions o;
    o.dataDir = (folder.Path() / "data").string();
    o.seed = 1;
    o.clockUtc = *DateTime::ParseIso("2026-06-01T12:00:00");
    return o;
  }

  // Runs the script; the error text, or "" when it ran to the end.
  std::string Run(const std::string& text, ScriptRunner::Screenshot screenshot = nullptr) {
    // A parse error returns before any command runs, so a badly written script leaves the context
    // untouched.
    auto parsed = ParseScript(text, "test.txt");
    if (parsed.error) return parsed.error->Text();
    std::string error;
    RunScriptHeadless(context, &game, std::move(parsed.script), {1080.0f, 1920.0f}, std::move(screenshot), &error);
    return error;
  }

  apptest::TempFolder folder;
  EngineContext context;
  TestGame game;
};

TEST_F(ScriptRunnerTest, WaitAndFramesRunTheFixedStep) {
  ASSERT_EQ(Run("wait 1\nframes 3\n"), "");
  // One second is 60 frames, and 3 more make 63.
  EXPECT_EQ(context.Frames().FrameCount(), 63u);
  EXPECT_NEAR(context.Frames().Time(), 63.0 / 60.0, 1e-5);
}

TEST_F(ScriptRunnerTest, TapFindsTheObjectByNameOrPath) {
  // Tapped in the reverse of creation order, so the expected list cannot come from simply taking
  // the first match.
  ASSERT_EQ(Run("tap OtherPanel/buttonPlay\ntap MainPanel/buttonPlay\n"), "");
  EXPECT_EQ(game.clicks, (std::vector<std::string>{"OtherPanel", "MainPanel"}));
  game.clicks.clear();
  // Two objects share the name: the one drawn on top (the later canvas) is pressed.
  ASSERT_EQ(Run("tap buttonPlay\n"), "");
  EXPECT_EQ(game.clicks, (std::vector<std::string>{"OtherPanel"}));
  game.clicks.clear();
  // Inactive objects are not found, however they are named.
  game.other->Object()->SetActive(false);
  ASSERT_EQ(Run("tap buttonPlay\n"), "");
  EXPECT_EQ(game.clicks, (std::vector<std::string>{"MainPanel"}));
}

TEST_F(ScriptRunnerTest, TapOfAMissingObjectFailsNamingTheLine) {
  EXPECT_EQ(Run("wait 0.1\ntap buttonNope\nwait 1\n"), "test.txt:2: no active object named \"buttonNope\"");
  EXPECT_EQ(Run("tap Board/buttonPlay\n"), "test.txt:1: no active object named \"Board/buttonPlay\"");
  // The 6 frames are the 0.1 s wait of the first script; the second fails on its first command and
  // adds none.
  EXPECT_EQ(context.Frames().FrameCount(), 6u);  // nothing after the failing line ran
}

TEST_F(ScriptRunnerTest, PointerCommandsUseBoardCells) {
  ASSERT_EQ(Run("press 2 1\nmove 2.2 1.2 0.1\nrelease\n"), "");
  const auto& hits = game.probe->hits;
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(hits.front().what, "down");
  EXPECT_NEAR(hits.front().world.x, 2.2f, 1e-3f);  // cell (2, 1) is at (2.2, 1.1)
  EXPECT_NEAR(hits.front().world.y, 1.1f, 1e-3f);
  EXPECT_EQ(hits.back().what, "up");
  // Fractions of a cell scale the same way: 2.2 * 1.1 = 2.42 across and 1.2 * 1.1 = 1.32 up.
  EXPECT_NEAR(hits.back().world.x, 2.42f, 1e-3f);
  EXPECT_NEAR(hits.back().world.y, 1.32f, 1e-3f);
  std::size_t drags = 0;
  for (const auto& h : hits) drags += h.what == "drag" ? 1 : 0;
  EXPECT_EQ(drags, 6u);  // 0.1 s of moves is six frames
}

TEST_F(ScriptRunnerTest, DragAndRightClick) {
  ASSERT_EQ(Run("drag 2 1 2 3 0.2\nrclick 2 1\n"), "");
  const auto& hits = game.probe->hits;
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().what, "down");
  EXPECT_EQ(hits.front().button, PointerButton::Left);
  const auto up = std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.what == "up"; });
  ASSERT_NE(up, hits.end());
  // Cell row 3 is at 3 * 1.1 = 3.3, well outside the chip's 1 x 1 collider, yet the release still
  // goes to the object that was pressed.
  EXPECT_NEAR(up->world.y, 3.3f, 1e-3f);
  // The right click adds a down and an up after the drag, so they are the last two hits.
  EXPECT_EQ(hits[hits.size() - 2].button, PointerButton::Right);
  EXPECT_EQ(hits.back().button, PointerButton::Right);
  EXPECT_EQ(hits.back().what, "up");
}

TEST_F(ScriptRunnerTest, PressingTwiceOrReleasingNothingIsAScriptError) {
  EXPECT_EQ(Run("release\n"), "test.txt:1: nothing is pressed");
  EXPECT_EQ(Run("press 1 1\npress 2 2\n"), "test.txt:2: the pointer is already pressed (release it first)");
}

TEST_F(ScriptRunnerTest, KeysAndFocus) {
  ASSERT_EQ(Run("key back\nkey ctrl+t\nfocus lost\nfocus gained\n"), "");
  // The chord arrives as two key presses, modifier first.
  EXPECT_EQ(game.keys, (std::vector<Key>{Key::Back, Key::LeftControl, Key::T}));
  EXPECT_EQ(game.focus, (std::vector<bool>{false, true}));
  // No input may be left queued when the script ends, or it would leak into the next run.
  EXPECT_EQ(context.Frames().GetInput().PendingCount(), 0u);
}

TEST_F(ScriptRunnerTest, ClockMovesTheWallClock) {
  ASSERT_EQ(Run("clock +90\n"), "");
  // A signed value moves the clock by seconds: 90 s after 12:00:00 is 12:01:30.
  EXPECT_EQ(Clock::Instance().UtcNow().ToIsoString(), "2026-06-01T12:01:30Z");
  ASSERT_EQ(Run("clock 2027-01-02T03:04:05+01:00\n"), "");
  // An absolute reading sets both time and local offset: 03:04:05 at +01:00 is 02:04:05 UTC.
  EXPECT_EQ(Clock::Instance().UtcNow().ToIsoString(), "2027-01-02T02:04:05Z");
  EXPECT_EQ(Clock::Instance().LocalOffset(), TimeSpan::FromHours(1));
}

TEST_F(ScriptRunnerTest, DumpHasTheStandardMembersAndTheGames) {
  const std::string path = (folder.Path() / "out" / "state.json").string();
  ASSERT_EQ(Run("wait 0.5\ndump " + path + "\n"), "");
  const auto dump = nlohmann::ordered_json::parse(apptest::Slurp(path));
  std::vector<std::string> keys;
  for (const auto& item : dump.items()) keys.push_back(item.key());
  // The ordered JSON type keeps members as written in the file, so this checks their order as well
  // as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "coins", "mode", "waitingForInput", "panels", "turn", "tableData",
                                            "board", "frame", "camera", "adScreen", "extra"}));
  EXPECT_NEAR(dump["time"].get<double>(), 0.5, 1e-5);
  EXPECT_EQ(dump["coins"], 42);
  EXPECT_TRUE(dump["mode"].is_null());
  EXPECT_TRUE(dump["board"].is_null());
  // Just the root objects are listed, in creation order; the buttons and the chip are children and
  // do not appear.
  EXPECT_EQ(dump["panels"], nlohmann::ordered_json::parse(R"(["Main Camera", "MainPanel", "OtherPanel", "Board"])"));
  EXPECT_EQ(dump["frame"], 30);
  EXPECT_EQ(dump["camera"]["orthographicSize"], 9.6);
  EXPECT_EQ(dump["camera"]["screenWidth"], 1080.0);
}

TEST_F(ScriptRunnerTest, ScreenshotNeedsAFrameSource) {
  EXPECT_EQ(Run("wait 0.1\nscreenshot a.png\n"), "test.txt:2: screenshot needs a window or --offscreen");
  std::vector<std::string> taken;
  // The callback stands in for a frame source: an empty string means the picture was written, and
  // other text is the reason it failed.
  ASSERT_EQ(Run("screenshot " + (folder / "a.png") + "\n",
                [&](const std::string& p) {
                  taken.push_back(p);
                  return std::string();
                }),
            "");
  EXPECT_EQ(taken, (std::vector<std::string>{folder / "a.png"}));
  EXPECT_EQ(Run("screenshot x.png\n", [](const std::string&) { return std::string("disk full"); }),
            "test.txt:1: cannot write the screenshot \"x.png\": disk full");
}

TEST_F(ScriptRunnerTest, CommandsThatPointNeedACamera) {
  // The frame after Destroy lets the scene drop the camera before the script needs one.
  context.GetScene().Destroy(context.GetScene().MainCamera()->Object());
  context.RunFrames(1);
  EXPECT_EQ(Run("press 1 1\n"), "test.txt:1: the scene has no camera, so there is nowhere to point");
}

}  // namespace
