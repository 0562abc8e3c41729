#pragma once
// The window's frame function: one call is one frame (events in, the game's frame, drawing).
// Nothing here loops; main() calls Frame() until it returns false, and a browser build can hand
// the same function to its own main loop.
//
// Played by a person, frames take the real time that passed (at most 0.1 s, so a stall does not
// throw the game forward). Driven by a script, every frame is the fixed 1/60 s step and the
// person's mouse and keys are ignored, so the run is the same as the headless one; the window
// closes when the script ends.
//
// Battery: a frame is shown only when one of its pixels changed (the window redraws only the
// pieces of the draw list and the advertisement screen that changed, and shows only those
// rectangles), and nothing is drawn while the window is hidden. Frames are paced to
// the game's frame rate from the measured time, whatever the renderer says about vertical sync
// (the software renderer claims it and does not wait). When a frame changed nothing the loop
// sleeps until an event arrives or the next frame of the game's timers is due, a little later
// each time up to a tenth of a second (half a second while hidden). A host that paces itself
// (the browser's animation frames) turns the pacing off with SetPacedByHost; scripted runs are
// never paced.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/headless/ScriptRunner.h"

namespace engine {

class DrawList;
class EngineContext;
class GameHost;
class SdlWindow;

class WindowHost final {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  WindowHost(EngineContext& context, GameHost& game, SdlWindow& window, std::optional<Script> script,
             TimePoint processStart);
  ~WindowHost();

  // One frame. False once the game is over: the window was closed, the game quit, or the
  // script ended or failed.
  bool Frame();

  // The caller waits between frames itself (a browser calls Frame() once per animation frame):
  // Frame() never sleeps, which would block the page.
  void SetPacedByHost(bool value) { _pacedByHost = value; }
  // For a host that paces itself: after a frame, how long it may wait before the next one, in
  // seconds, unless an event comes first. 0: the next frame is due at the frame rate (the screen
  // is changing); more once frames change nothing, up to a tenth of a second.
  double WaitBeforeNextFrame() const { return _hostWait; }

  // 0, or 2 when the script failed (ErrorText names the line).
  int ExitCode() const { return _exitCode; }
  const std::string& ErrorText() const { return _error; }

  // Frames run and frames shown.
  std::uint64_t FramesRun() const { return _framesRun; }
  std::uint64_t FramesShown() const { return _framesShown; }

 private:
  void PauseSoundWhileHidden();
  void RunOneFrame(float dt);
  void Show(const DrawList& list);
  void WaitForNextFrame(TimePoint frameStart);
  // Counts the still frames; gives the idle wait (0 while the screen changes).
  double IdleWait(TimePoint frameStart);

  EngineContext& _context;
  GameHost& _game;
  SdlWindow& _window;
  std::unique_ptr<ScriptRunner> _script;
  TimePoint _processStart;
  TimePoint _last;
  bool _firstFrameLogged = false;
  bool _pacedByHost = false;
  bool _shownThisFrame = false;
  bool _soundPaused = false;                       // the sound card's mixing is stopped while the window is hidden
  std::optional<std::uint64_t> _shownFingerprint;  // of the frame on the screen (none: draw afresh)
  int _idleFrames = 0;                             // frames in a row that changed nothing
  double _waited = 0.0;                            // seconds slept on purpose before this frame
  double _hostWait = 0.0;                          // what a self-pacing host may wait now
  std::uint64_t _framesRun = 0;
  std::uint64_t _framesShown = 0;
  int _exitCode = 0;
  std::string _error;
};

}  // namespace engine
