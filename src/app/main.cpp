// Entry point of the game: the window by default, the headless script runner with --headless,
// the simulator with --simulate. See CommandLine.h and the README's "Script runner".
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Simulate.h"
#include "flow/MergeGameHost.h"
#include "platform/EngineContext.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HostSession.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowHost.h"

namespace {

using namespace engine;

// The game this executable runs, the same in the window and in the headless runner.
std::unique_ptr<GameHost> MakeGameHost() { return std::make_unique<game::MergeGameHost>(); }

// The exit code tells the outcome: 2 when the script cannot be loaded, 1 when the offscreen
// renderer cannot be made, otherwise whatever the script run answers. The script path is
// dereferenced without a test, so line.script must hold a value here.
int RunHeadless(const CommandLine& line) {
  ScriptParseResult parsed = LoadScript(*line.script);
  if (parsed.error) {
    std::fprintf(stderr, "merge-game: %s\n", parsed.error->Text().c_str());
    return 2;
  }
  // Declared before the context and the game so that it is destroyed after them; it stays null
  // without --offscreen.
  std::unique_ptr<OffscreenRenderer> offscreen;
  if (line.offscreen) {
    std::string error;
    offscreen = OffscreenRenderer::Create(line.width, line.height, &error);
    if (!offscreen) {
      std::fprintf(stderr, "merge-game: --offscreen: %s\n", error.c_str());
      return 1;
    }
  }
  EngineContext context(MakeEngineOptions(line, std::make_unique<HeadlessAudioDevice>()));
  std::unique_ptr<GameHost> game = MakeGameHost();
  game->Start(context, MakeHostOptions(line));
  // Stays an empty function when there is no offscreen renderer.
  ScriptRunner::Screenshot screenshot;
  if (offscreen) {
    // Captures the locals by reference, so the function is usable only until this call returns.
    screenshot = [&](const std::string& path) {
      return offscreen->Screenshot(path, context.Frames().GetDrawList(), game->AdNetwork());
    };
  }
  std::string error;
  const Vec2 screen{static_cast<float>(line.width), static_cast<float>(line.height)};
  const int code = RunScriptHeadless(context, game.get(), std::move(parsed.script), screen, screenshot, &error);
  if (code != 0) std::fprintf(stderr, "merge-game: %s\n", error.c_str());
  // Reached on failure as well as on success: the game stops while the context it was started with
  // still exists.
  game->Stop();
  return code;
}

// Answers 2 for a script that cannot be loaded and 1 when no window opens, otherwise the host's
// exit code. The script is loaded first, so a bad one ends the run before a window appears.
int RunWindow(const CommandLine& line, std::chrono::steady_clock::time_point start) {
  std::optional<Script> script;
  if (line.script) {
    ScriptParseResult parsed = LoadScript(*line.script);
    if (parsed.error) {
      std::fprintf(stderr, "merge-game: %s\n", parsed.error->Text().c_str());
      return 2;
    }
    script = std::move(parsed.script);
  }
  WindowOptions windowOptions;
  windowOptions.width = line.width;
  windowOptions.height = line.height;
  windowOptions.renderer = line.renderer;
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr,
                 "merge-game: no window (%s). Without a display, run the headless runner: "
                 "merge-game --headless --script examples/opening.txt\n",
                 error.c_str());
    return 1;
  }
  EngineContext context(MakeEngineOptions(line, SdlAudioDevice::Open()));
  // Links open in the system's mail program or browser when a person plays; a script's run (a
  // test) and MERGE_OPEN_LINKS=log write them to the log instead.
  SdlUrlOpener opener;
  // The options receive only the address of the opener, which is therefore declared ahead of the
  // game and outlives it.
  HostOptions hostOptions = MakeHostOptions(line);
  if (!line.script && !LinksAreOnlyLogged()) hostOptions.urlOpener = &opener;
  std::unique_ptr<GameHost> game = MakeGameHost();
  game->Start(context, hostOptions);
  int code = 0;
  {
    // The inner block destroys the host before the game stops, so its exit code and error text
    // have to be read inside it.
    WindowHost host(context, *game, *window, std::move(script), start);
    while (host.Frame()) {}
    code = host.ExitCode();
    if (code != 0) std::fprintf(stderr, "merge-game: %s\n", host.ErrorText().c_str());
  }
  game->Stop();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Read before anything else, so the start time handed to the window host also covers argument
  // parsing and script loading.
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  // The simulator is asked first and gets the raw arguments; ParseCommandLine sees only what it
  // did not claim.
  if (game::sim::WantsSimulator(args)) return game::sim::RunSimulator(args);
  const CommandLineResult parsed = ParseCommandLine(args);
  if (parsed.error) {
    std::fprintf(stderr, "merge-game: %s\n%s", parsed.error->c_str(), CommandLineUsage().c_str());
    return 2;
  }
  const CommandLine& line = parsed.options;
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(CommandLineUsage().c_str(), stdout);
      return 0;
    case CommandLine::Mode::Simulate:
      return game::sim::RunSimulator(args);
    case CommandLine::Mode::Headless:
      return RunHeadless(line);
    case CommandLine::Mode::Window: {
      // RunWindow's locals, the window among them, are destroyed when it returns, and only then
      // may SDL shut down. The local variable carries the exit code across that step.
      const int code = RunWindow(line, start);
      ShutDownSdl();
      return code;
    }
  }
  return 0;
}
