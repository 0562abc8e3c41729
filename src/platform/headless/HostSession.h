#pragma once
// What both hosts do the same way: turn the command line into the engine's options and the
// game's, keep the main camera's screen size current, and run a script to its end without a
// window.
#include <memory>
#include <string>

#include "platform/EngineContext.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/GameHost.h"
#include "platform/headless/ScriptRunner.h"

namespace engine {

// The engine's options for a run. A scripted run always gets a wall clock the script can move:
// it starts at --clock, or at the machine's time and zone.
EngineOptions MakeEngineOptions(const CommandLine& line, std::unique_ptr<IAudioDevice> audio);
HostOptions MakeHostOptions(const CommandLine& line);

// Tells the scene's main camera (if any) how big the screen is in pixels.
void SetScreenSize(Scene& scene, Vec2 pixels);

// Runs the script frame by frame at the fixed step until it ends. Returns 0, or 2 with `error`
// naming the line when the script fails.
int RunScriptHeadless(EngineContext& context, GameHost* host, Script script, Vec2 screenSize,
                      ScriptRunner::Screenshot screenshot, std::string* error);

}  // namespace engine
