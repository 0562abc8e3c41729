/*
 * Carries the parsed command line into a run: one set of options for the engine, one for the game,
 * and a loop that plays a script without a window. In that loop the script runner decides before
 * each frame whether another frame is due, and the engine context then runs it.
 */
#include "platform/headless/HostSession.h"

#include "platform/scene/Camera.h"

namespace engine {

// Takes over the audio device. With neither --clock nor a script, the clock fields keep the
// defaults of EngineOptions.
EngineOptions MakeEngineOptions(const CommandLine& line, std::unique_ptr<IAudioDevice> audio) {
  EngineOptions options;
  options.dataDir = line.dataDir;
  options.seed = line.seed;
  options.audioDevice = std::move(audio);
  // A script's run repeats frame for frame: the services wait on the game's clock, not the
  // machine's (in the window too, where a script makes every frame the fixed step).
  options.servicesOnFrameClock = line.mode == CommandLine::Mode::Headless || line.script.has_value();
  if (line.clock) {
    options.clockUtc = line.clock->utc;
    // A clock text without a numeric zone runs at offset zero, not in the machine's zone:
    // "2026-06-01T14:00:00+02:00" gives 12:00 UTC with an offset of two hours.
    options.clockOffset = line.clock->offset.value_or(TimeSpan::Zero());
  } else if (line.script) {
    const SystemClock system;
    options.clockUtc = system.UtcNow();
    options.clockOffset = system.LocalOffset();
  }
  return options;
}

HostOptions MakeHostOptions(const CommandLine& line) {
  HostOptions options;
  options.seed = line.seed;
  options.ads = line.ads;
  options.headless = line.mode == CommandLine::Mode::Headless;
  options.scripted = line.script.has_value();
  return options;
}

void SetScreenSize(Scene& scene, Vec2 pixels) {
  if (Camera* camera = scene.MainCamera()) {
    // Sets the size only when it differs, so calling this before each frame is cheap.
    if (camera->ScreenSize() != pixels) camera->SetScreenSize(pixels);
  }
}

int RunScriptHeadless(EngineContext& context, GameHost* host, Script script, Vec2 screenSize,
                      ScriptRunner::Screenshot screenshot, std::string* error) {
  ScriptRunner runner(std::move(script), context, host, std::move(screenshot));
  Runtime& frames = context.Frames();
  while (true) {
    // Repeated on each pass, before the runner acts, so that a main camera which appeared or
    // changed during the last frame already has the right size.
    SetScreenSize(context.GetScene(), screenSize);
    switch (runner.Advance()) {
      case ScriptRunner::Status::RunFrame:
        context.Frame(frames.Clock().Tick());
        break;
      case ScriptRunner::Status::Finished:
        return 0;
      case ScriptRunner::Status::Failed:
        if (error != nullptr) *error = runner.Error()->Text();
        return 2;
    }
  }
}

}  // namespace engine
