#pragma once
// Runs a parsed script against a running game, one frame at a time: Advance() carries out the
// commands that take no time (dump, clock, screenshot) and prepares the next frame's input, then
// asks the host to run one frame of the fixed step. The host owns the loop (a headless loop, the
// window's frame function, or a browser's), so nothing here blocks or owns the thread.
//
// Commands that take time run whole frames: `wait`/`frames` the frames asked for, `tap` and
// `rclick` a press frame and a release frame, `press` and `release` one frame each, `move` its
// frames, `drag` all of them, `key` until its releases are through, `focus` one frame.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/headless/Script.h"
#include "platform/scene/PointerEvents.h"

namespace engine {

class EngineContext;
class GameHost;

class ScriptRunner final {
 public:
  // Writes the current frame as a PNG file; returns why not, or an empty text when written.
  using Screenshot = std::function<std::string(const std::string& path)>;

  ScriptRunner(Script script, EngineContext& context, GameHost* host, Screenshot screenshot = nullptr);

  enum class Status { RunFrame, Finished, Failed };
  // Runs commands up to the next frame. RunFrame: run one frame, then call again.
  Status Advance();

  // The failure, naming the line, once Advance returned Failed.
  const std::optional<ScriptError>& Error() const { return _error; }
  // Frames the script has asked for so far.
  std::uint64_t FramesRun() const { return _framesRun; }

 private:
  // One frame's pointer action, planned in board cells or screen pixels, or a run of frames:
  // `frames` frames of nothing (a wait), or a move from `from` to `at` spread over `frames`
  // frames. A run is one entry however long, so a day's wait takes no memory.
  struct PlannedFrame {
    enum class Action { None, Down, Up, Move } action = Action::None;
    PointerButton button = PointerButton::Left;
    bool inCells = true;
    Vec2 at;  // cells (column, row) or screen pixels
    Vec2 from;
    int frames = 1;
    int done = 0;
  };

  Status Start(const ScriptCommand& command);
  Status Fail(const ScriptCommand& command, std::string message);
  void Plan(PlannedFrame::Action action, Vec2 at, bool inCells, PointerButton button = PointerButton::Left);
  void PlanMove(Vec2 toCell, int frames);
  void Perform(const PlannedFrame& frame);
  std::optional<Vec2> CellToScreen(Vec2 cell) const;

  Script _script;
  EngineContext& _context;
  GameHost* _host;
  Screenshot _screenshot;
  std::size_t _next = 0;
  std::deque<PlannedFrame> _planned;
  bool _drainInput = false;  // after the plan: frames until the queued input is through
  int _drainFrames = 0;
  const ScriptCommand* _current = nullptr;
  Vec2 _pointerCell{};  // where the script last put the pointer (cells)
  bool _pointerHeld = false;
  std::uint64_t _framesRun = 0;
  std::optional<ScriptError> _error;
};

}  // namespace engine
