#include "platform/sdl/WindowHost.h"

#include <SDL.h>

#include "platform/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/headless/GameHost.h"
#include "platform/headless/HostSession.h"
#include "platform/sdl/SdlWindow.h"

namespace engine {

namespace {
constexpr float MAX_FRAME_SECONDS = 0.1f;
}

WindowHost::WindowHost(EngineContext& context, GameHost& game, SdlWindow& window, std::optional<Script> script,
                       TimePoint processStart)
    : _context(context), _game(game), _window(window), _processStart(processStart), _last(processStart) {
  if (script) {
    _script = std::make_unique<ScriptRunner>(
        std::move(*script), context, &game, [this](const std::string& path) {
          return _window.Screenshot(path, _context.Frames().GetDrawList(), _game.AdNetwork());
        });
  }
  _context.Frames().drawHook = [this](const DrawList& list) { _window.Present(list, _game.AdNetwork()); };
}

WindowHost::~WindowHost() { _context.Frames().drawHook = nullptr; }

void WindowHost::RunOneFrame(float dt) {
  SetScreenSize(_context.GetScene(), _window.OutputSize());
  _context.Frame(dt);
  if (!_firstFrameLogged) {
    _firstFrameLogged = true;
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _processStart);
    Log::InfoF("First frame drawn {:.0f} ms after start ({} renderer)", ms.count(), _window.RendererName());
  }
}

bool WindowHost::Frame() {
  Runtime& frames = _context.Frames();
  const bool open = _window.PumpEvents(frames.GetInput(), _context.GetScene().MainCamera(), _game.AdNetwork(),
                                       _script == nullptr);
  if (!open || frames.QuitRequested()) return false;

  if (_script != nullptr) {
    SetScreenSize(_context.GetScene(), _window.OutputSize());
    switch (_script->Advance()) {
      case ScriptRunner::Status::RunFrame:
        RunOneFrame(frames.Clock().Tick());
        return !frames.QuitRequested();
      case ScriptRunner::Status::Finished:
        return false;
      case ScriptRunner::Status::Failed:
        _exitCode = 2;
        _error = _script->Error()->Text();
        return false;
    }
  }

  const TimePoint now = std::chrono::steady_clock::now();
  float dt = _firstFrameLogged ? std::chrono::duration<float>(now - _last).count() : 1.0f / 60.0f;
  _last = now;
  if (dt > MAX_FRAME_SECONDS) dt = MAX_FRAME_SECONDS;
  if (dt < 0.0f) dt = 0.0f;
  RunOneFrame(dt);
  // Without vertical sync keep to the game's frame rate instead of spinning.
  if (!_pacedByHost && !_window.HasVsync() && frames.TargetFrameRate() > 0) {
    const auto budget = std::chrono::duration<double>(1.0 / frames.TargetFrameRate());
    const auto spent = std::chrono::steady_clock::now() - now;
    if (spent < budget) {
      SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(budget - spent).count()));
    }
  }
  return !frames.QuitRequested();
}

}  // namespace engine
