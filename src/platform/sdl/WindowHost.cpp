#include "platform/sdl/WindowHost.h"

#include <algorithm>
#include <thread>

#include <SDL.h>

#include "platform/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/headless/GameHost.h"
#include "platform/headless/HostSession.h"
#include "platform/scene/DrawListFingerprint.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/sdl/SdlWindow.h"

namespace engine {

namespace {
constexpr float MAX_FRAME_SECONDS = 0.1f;
// The longest sleep of a frame that changed nothing: what a delayed call of the game may be late
// by. Hidden, nothing can be seen late.
constexpr double MAX_IDLE_WAIT_SECONDS = 0.1;
constexpr double MAX_HIDDEN_WAIT_SECONDS = 0.5;

// The advertisement screen is drawn over the list from the ad network's own state.
void AddAdScreen(DrawHash& hash, LocalAdNetwork* ads) {
  if (ads == nullptr) return;
  const AdScreenState screen = ads->Screen();
  hash.Number(ads->IsBannerVisible());
  hash.Number(ads->BannerStyle() ? static_cast<int>(*ads->BannerStyle()) : -1);
  hash.Number(screen.visible);
  if (!screen.visible) return;
  hash.Number(static_cast<int>(screen.kind));
  hash.Text(screen.placement);
  hash.Number(screen.secondsLeft);
  hash.Number(screen.closeButtonVisible);
}
}  // namespace

WindowHost::WindowHost(EngineContext& context, GameHost& game, SdlWindow& window, std::optional<Script> script,
                       TimePoint processStart)
    : _context(context), _game(game), _window(window), _processStart(processStart), _last(processStart) {
  if (script) {
    _script = std::make_unique<ScriptRunner>(std::move(*script), context, &game, [this](const std::string& path) {
      return _window.Screenshot(path, _context.Frames().GetDrawList(), _game.AdNetwork());
    });
  }
  _context.Frames().drawHook = [this](const DrawList& list) { Show(list); };
}

WindowHost::~WindowHost() { _context.Frames().drawHook = nullptr; }

void WindowHost::Show(const DrawList& list) {
  if (_window.IsHidden()) {
    _shownFingerprint.reset();  // drawn afresh when it comes back
    return;
  }
  const bool redraw = _window.TakeRedrawRequest() || !_shownFingerprint;
  bool shown = false;
  if (_window.RedrawsChangesOnly()) {
    // The window finds what changed itself, piece by piece.
    shown = _window.Present(list, _game.AdNetwork(), redraw);
    _shownFingerprint = 0;
  } else {
    DrawHash hash;
    hash.Number(DrawListFingerprint(list));
    const Vec2 size = _window.OutputSize();
    hash.Number(size.x);
    hash.Number(size.y);
    AddAdScreen(hash, _game.AdNetwork());
    if (!redraw && _shownFingerprint == hash.Value()) return;
    shown = _window.Present(list, _game.AdNetwork(), redraw);
    _shownFingerprint = hash.Value();
  }
  // The list changed but not one pixel did (a bar a fraction of a pixel shorter): that counts
  // as a still frame.
  if (!shown) return;
  _shownThisFrame = true;
  ++_framesShown;
}

void WindowHost::PauseSoundWhileHidden() {
  const bool hidden = _window.IsHidden();
  if (hidden == _soundPaused) return;
  _soundPaused = hidden;
  if (auto* device = dynamic_cast<SdlAudioDevice*>(&_context.Audio().Device())) device->SetOutputPaused(hidden);
}

void WindowHost::RunOneFrame(float dt) {
  PauseSoundWhileHidden();
  SetScreenSize(_context.GetScene(), _window.OutputSize());
  _shownThisFrame = false;
  _context.Frame(dt);
  ++_framesRun;
  if (!_firstFrameLogged) {
    _firstFrameLogged = true;
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _processStart);
    Log::InfoF("First frame drawn {:.0f} ms after start ({} renderer)", ms.count(), _window.RendererName());
  }
}

bool WindowHost::Frame() {
  Runtime& frames = _context.Frames();
  const bool open =
      _window.PumpEvents(frames.GetInput(), _context.GetScene().MainCamera(), _game.AdNetwork(), _script == nullptr);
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
  // A sleep of our own is time that passed for the game's timers too, not a stall.
  const float longest = std::max(MAX_FRAME_SECONDS, static_cast<float>(_waited) + MAX_FRAME_SECONDS);
  if (dt > longest) dt = longest;
  if (dt < 0.0f) dt = 0.0f;
  RunOneFrame(dt);
  if (_pacedByHost) {
    _waited = _hostWait = IdleWait(now);
  } else {
    WaitForNextFrame(now);
  }
  return !frames.QuitRequested();
}

double WindowHost::IdleWait(TimePoint frameStart) {
  const int fps = _context.Frames().TargetFrameRate();
  const double frameSeconds = fps > 0 ? 1.0 / fps : 0.0;
  _idleFrames = _shownThisFrame ? 0 : std::min(_idleFrames + 1, 1000);
  // Busy frames (and the first few still ones, which often lead into the next animation) are
  // paced to the frame rate.
  if (_idleFrames < 3) return 0.0;
  // Nothing changes on the screen: wait for an event, longer the longer it stays still.
  const double limit = _window.IsHidden() ? MAX_HIDDEN_WAIT_SECONDS : MAX_IDLE_WAIT_SECONDS;
  const double wait = std::min(limit, std::max(frameSeconds, frameSeconds * (_idleFrames - 1)));
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
  return std::max(1e-3, wait - spent);
}

void WindowHost::WaitForNextFrame(TimePoint frameStart) {
  const double idle = IdleWait(frameStart);
  if (idle <= 0.0) {
    // Sleep what is left of the frame's time.
    _waited = 0.0;
    const int fps = _context.Frames().TargetFrameRate();
    if (fps <= 0) return;
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(1.0 / fps)));
    return;
  }
  _waited = idle;
  _window.WaitForEvent(_waited);
}

}  // namespace engine
