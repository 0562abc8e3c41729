// Redrawing only what changed gives the same pixels as drawing the whole frame: real games run
// frame by frame, and after every frame the surface brought up to date from the last one is
// compared byte for byte with a surface drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "AppTestSupport.h"
#include "flow/MergeGameHost.h"
#include "platform/EngineContext.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/headless/HostSession.h"
#include "platform/headless/Script.h"
#include "platform/sdl/OffscreenRenderer.h"

namespace {

using namespace engine;

// A script without its dumps and pictures (they would write into the working folder).
std::string WithoutOutput(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("dump ", 0) == 0 || line.rfind("screenshot ", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

bool SameSurface(const SDL_Surface* a, const SDL_Surface* b, int* firstRow) {
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const std::uint8_t*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
    const auto* rb = static_cast<const std::uint8_t*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
    // The top byte of an xRGB pixel is not part of the picture.
    for (int x = 0; x < a->w; ++x) {
      std::uint32_t pa, pb;
      std::memcpy(&pa, ra + x * 4, 4);
      std::memcpy(&pb, rb + x * 4, 4);
      if ((pa & 0xFFFFFFu) != (pb & 0xFFFFFFu)) {
        *firstRow = y;
        return false;
      }
    }
  }
  return true;
}

struct Game {
  const char* name;
  std::string script;
  std::uint64_t seed;
  AdBehaviour ads;
  std::string remoteConfig;
  int width, height;
};

TEST(PartialRedraw, EveryFrameOfRealGamesMatchesAWholeRedraw) {
  const std::string opening =
      "wait 2\ntap MainPanel/buttonPlay\nwait 3\ndrag 2 1 3 1\nwait 1.5\n"
      // The turn's bar runs down, a chip is held and shaken over the board, the turn runs out.
      "press 0 0\nmove 3.4 2.6 0.5\nwait 0.5\nmove 0 0 0.3\nrelease\nwait 12\n"
      "tap GameplayPanel/buttonPause\nwait 1\ntap PausePanel/closeButton\nwait 2\n"
      "key f6\nwait 1\ntap GameplayPanel/buttonPause\nwait 1\ntap PausePanel/mainButton\nwait 0.5\n"
      "tap QuitConfirmationPanel/confirmButton\nwait 3\n";
  const std::vector<Game> games = {
      // The merge that finds a wheel, the new game's advertisement with its countdown, turns
      // running out, the wheel spinning, the claim.
      {"the wheel on the board",
       WithoutOutput(apptest::Slurp(apptest::SourceDir() / "examples" / "wheel-on-board.txt")), 23, AdBehaviour::Finish,
       "{\"chance_of_coin\": 0, \"AD_BREAK_INTERVAL\": 0}", 360, 640},
      // A window wider than the interface (bands left and right), the other theme, the menu.
      {"an opening in a wide window", opening, 8, AdBehaviour::None, "", 620, 900},
  };
  for (const Game& g : games) {
    SCOPED_TRACE(g.name);
    apptest::TempFolder folder;
    apptest::Spit(folder.Path() / "settings.json", "{\"tutorial_complete\": 1}\n");
    if (!g.remoteConfig.empty()) apptest::Spit(folder.Path() / "remote_config.json", g.remoteConfig);
    ScriptParseResult parsed = ParseScript(g.script, "game.txt");
    ASSERT_FALSE(parsed.error) << parsed.error->Text();
    auto partial = OffscreenRenderer::Create(g.width, g.height);
    auto whole = OffscreenRenderer::Create(g.width, g.height);
    ASSERT_TRUE(partial && whole);

    EngineOptions options;
    options.dataDir = folder.Path().string();
    options.seed = g.seed;
    options.clockUtc = DateTime::ParseIso("2026-06-01T12:00:00Z");
    options.audioDevice = std::make_unique<HeadlessAudioDevice>();
    options.servicesOnFrameClock = true;
    EngineContext context(std::move(options));
    game::MergeGameHost game;
    HostOptions host;
    host.ads = g.ads;
    host.seed = g.seed;
    host.scripted = true;
    host.headless = true;
    game.Start(context, host);

    int frames = 0, partialFrames = 0, unchangedFrames = 0, mismatches = 0;
    std::string firstMismatch;
    const long long screen = static_cast<long long>(g.width) * g.height;
    context.Frames().drawHook = [&](const DrawList& list) {
      ++frames;
      const std::vector<SDL_Rect>& changed = partial->RenderChanges(list, game.AdNetwork());
      long long area = 0;
      for (const SDL_Rect& r : changed) area += static_cast<long long>(r.w) * r.h;
      if (changed.empty()) ++unchangedFrames;
      if (!changed.empty() && area < screen) ++partialFrames;
      whole->Render(list, game.AdNetwork());
      int row = 0;
      if (!SameSurface(partial->Surface(), whole->Surface(), &row)) {
        if (mismatches++ == 0) firstMismatch = "frame " + std::to_string(frames) + ", row " + std::to_string(row);
        // Start the next frame from the right pixels, so one fault is reported once.
        partial->Render(list, game.AdNetwork());
      }
    };
    std::string error;
    EXPECT_EQ(RunScriptHeadless(context, &game, std::move(parsed.script),
                                {static_cast<float>(g.width), static_cast<float>(g.height)}, nullptr, &error),
              0)
        << error;
    context.Frames().drawHook = nullptr;
    game.Stop();
    EXPECT_EQ(mismatches, 0) << "first at " << firstMismatch << " of " << frames;
    // Most frames of play redraw a part of the screen or nothing at all.
    EXPECT_GT(partialFrames + unchangedFrames, frames / 2) << partialFrames << " partial of " << frames;
    EXPECT_GT(partialFrames, frames / 10);
  }
}

}  // namespace
