// The window's frame loop running the whole game: a still screen is shown once and then left
// alone, a hidden window draws nothing, and a game in play is shown whenever a pixel changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "AppTestSupport.h"
#include "flow/MergeGameHost.h"
#include "platform/EngineContext.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/headless/Script.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowHost.h"

namespace {

using namespace engine;

TEST(WindowFrames, AStillScreenIsShownOnceAndAHiddenWindowNotAtAll) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  apptest::TempFolder folder;
  apptest::Spit(folder.Path() / "settings.json", "{\"tutorial_complete\": 1}\n");

  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(WindowOptions{}, &error);
  ASSERT_TRUE(window) << error;
  // Frames 1-540 start the game up to the main menu; 541-660 the menu stands still; then Play,
  // and from 903 on a game is in play, with the window hidden from 1000 to 1060.
  ScriptParseResult parsed =
      ParseScript("wait 9\nframes 120\ntap MainPanel/buttonPlay\nwait 4\nframes 240\n", "frames.txt");
  ASSERT_FALSE(parsed.error) << parsed.error->Text();
  EngineOptions options;
  options.dataDir = folder.Path().string();
  options.seed = 8;
  options.clockUtc = DateTime::ParseIso("2026-06-01T12:00:00Z");
  options.audioDevice = std::make_unique<HeadlessAudioDevice>();
  {
    EngineContext context(std::move(options));
    game::MergeGameHost game;
    HostOptions host;
    host.ads = AdBehaviour::None;
    host.scripted = true;
    game.Start(context, host);
    std::map<std::uint64_t, std::uint64_t> shownBy;  // frames shown by the end of a frame
    {
      WindowHost loop(context, game, *window, std::move(parsed.script), std::chrono::steady_clock::now());
      while (loop.Frame()) {
        const std::uint64_t frame = loop.FramesRun();
        shownBy[frame] = loop.FramesShown();
        if (frame == 1000) SDL_HideWindow(window->Window());
        if (frame == 1060) SDL_ShowWindow(window->Window());
      }
      EXPECT_EQ(loop.ExitCode(), 0) << loop.ErrorText();
    }
    game.Stop();
    ASSERT_GE(shownBy.size(), 1100u);
    EXPECT_EQ(window->Presents(), shownBy.rbegin()->second);
    const auto shownBetween = [&](std::uint64_t from, std::uint64_t to) { return shownBy[to] - shownBy[from]; };
    EXPECT_GT(shownBetween(0, 540), 30u);  // start-up moves: the loading bar, the fade
    EXPECT_EQ(shownBetween(560, 620), 0u) << "a second of the still main menu";
    // The turn's time runs out on the screen: its bar loses a pixel every few frames (about 16
    // a second at this size), and only the frames where a pixel moved are shown.
    EXPECT_GT(shownBetween(903, 1000), 15u) << "the turn's time runs out on the screen";
    EXPECT_LT(shownBetween(903, 1000), 60u) << "frames where no pixel changed are not shown";
    EXPECT_EQ(shownBetween(1000, 1060), 0u) << "the hidden window";
    // Hidden, the game lost its focus and stands still until a chip is touched: drawn once.
    EXPECT_EQ(shownBetween(1060, 1120), 1u) << "shown again";
  }
  ShutDownSdl();
}

}  // namespace
