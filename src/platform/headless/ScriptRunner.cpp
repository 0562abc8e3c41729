/*
 * Plays a script by turning its commands into input, clock changes and files. Advance first plays
 * the frames in `_planned`, then lets queued key and focus input drain, and only then hands the
 * next command to Start. Start acts at once or fills the plan through Plan and PlanMove; Perform
 * later turns each planned frame into calls on Input. The caller must run one game frame after
 * each RunFrame, so that the input is consumed before the next call.
 */
#include "platform/headless/ScriptRunner.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/EngineContext.h"
#include "platform/core/Current.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/render/AdScreenLayout.h"
#include "platform/headless/GameHost.h"
#include "platform/headless/SceneQuery.h"
#include "platform/headless/StateDump.h"
#include "platform/scene/Camera.h"

namespace engine {

namespace {
// A key combination is through in two frames; this only guards against a queue that never empties.
constexpr int MAX_DRAIN_FRAMES = 30;
}  // namespace

ScriptRunner::ScriptRunner(Script script, EngineContext& context, GameHost* host, Screenshot screenshot)
    : _script(std::move(script)), _context(context), _host(host), _screenshot(std::move(screenshot)) {}

// Commands that plan nothing let the loop go on, so several dumps or clock changes in a row run
// within one call. After a failure or the end of the script, further calls give the same status
// again.
ScriptRunner::Status ScriptRunner::Advance() {
  if (_error) return Status::Failed;
  while (true) {
    if (!_planned.empty()) {
      PlannedFrame& run = _planned.front();
      // A copy, because the entry behind `run` may be popped before Perform uses it.
      PlannedFrame frame = run;
      ++run.done;
      if (run.action == PlannedFrame::Action::Move) {
        // `done` has already been raised, so t ends at 1: a move from column 0 to 3 over 3 frames
        // visits 1, 2 and 3.
        const float t = static_cast<float>(run.done) / static_cast<float>(run.frames);
        frame.at = run.from + (run.at - run.from) * t;
      }
      if (run.done >= run.frames) _planned.pop_front();
      Perform(frame);
      ++_framesRun;
      return Status::RunFrame;
    }
    if (_drainInput) {
      if (_context.Frames().GetInput().PendingCount() > 0 && _drainFrames < MAX_DRAIN_FRAMES) {
        ++_drainFrames;
        ++_framesRun;
        return Status::RunFrame;
      }
      _drainInput = false;
    }
    if (_next >= _script.commands.size()) return Status::Finished;
    _current = &_script.commands[_next++];
    const Status status = Start(*_current);
    if (status == Status::Failed) return status;
  }
}

ScriptRunner::Status ScriptRunner::Fail(const ScriptCommand& command, std::string message) {
  _error = ScriptError{_script.file, command.line, std::move(message)};
  _planned.clear();
  return Status::Failed;
}

void ScriptRunner::Plan(PlannedFrame::Action action, Vec2 at, bool inCells, PointerButton button) {
  PlannedFrame frame;
  frame.action = action;
  frame.at = at;
  frame.inCells = inCells;
  frame.button = button;
  _planned.push_back(frame);
}

// The move starts from `_pointerCell`, so that is read before it changes. It takes the new value
// at once, though the frames have yet to run, so that a release planned next lands at the end
// point.
void ScriptRunner::PlanMove(Vec2 toCell, int frames) {
  if (frames > 0) {
    PlannedFrame run;
    run.action = PlannedFrame::Action::Move;
    run.from = _pointerCell;
    run.at = toCell;
    run.frames = frames;
    _planned.push_back(run);
  }
  _pointerCell = toCell;
}

// The camera is looked up on each call, so a moved or replaced camera is followed. Without a host
// the board is a plain grid at z = 0.
std::optional<Vec2> ScriptRunner::CellToScreen(Vec2 cell) const {
  const Camera* camera = _context.GetScene().MainCamera();
  if (camera == nullptr) return std::nullopt;
  const Vec3 world = _host != nullptr ? _host->CellToWorld(cell.x, cell.y)
                                      : Vec3{cell.x * GameHost::CELL_SPACING, cell.y * GameHost::CELL_SPACING, 0.0f};
  return camera->WorldToScreen(world);
}

// Cells become pixels here, when the frame is played; a tap already holds the pixels found when it
// was planned.
void ScriptRunner::Perform(const PlannedFrame& frame) {
  if (frame.action == PlannedFrame::Action::None) return;
  Vec2 screen = frame.at;
  if (frame.inCells) {
    const auto mapped = CellToScreen(frame.at);
    if (!mapped) return;  // the camera went away mid-gesture: nothing to press
    screen = *mapped;
  }
  Input& input = _context.Frames().GetInput();
  switch (frame.action) {
    case PlannedFrame::Action::Down:
      // The question also acts: a press on the close button closes the advertisement. A press that
      // is taken is not queued, so the game does not see it. With no network the press goes
      // through.
      if (AdScreenTakesPress(_host != nullptr ? _host->AdNetwork() : nullptr, _context.GetScene().MainCamera(),
                             screen)) {
        return;
      }
      input.QueuePointerMove(screen);
      input.QueuePointerDown(screen, frame.button);
      break;
    case PlannedFrame::Action::Up:
      input.QueuePointerUp(screen, frame.button);
      break;
    case PlannedFrame::Action::Move:
      input.QueuePointerMove(screen);
      break;
    case PlannedFrame::Action::None:
      break;
  }
}

ScriptRunner::Status ScriptRunner::Start(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  using Action = PlannedFrame::Action;
  Input& input = _context.Frames().GetInput();
  // Checked here so that Tap can use MainCamera() without a null test. Release is left out;
  // Perform skips a cell it cannot map.
  const bool needsCamera = c.kind == Kind::Press || c.kind == Kind::Move || c.kind == Kind::Drag ||
                           c.kind == Kind::RightClick || c.kind == Kind::Tap;
  if (needsCamera && _context.GetScene().MainCamera() == nullptr) {
    return Fail(c, "the scene has no camera, so there is nowhere to point");
  }
  switch (c.kind) {
    case Kind::Wait:
    case Kind::Frames:
      // With zero frames nothing is planned, and the next command starts in the same Advance call.
      if (c.frames > 0) {
        Plan(Action::None, {}, true);
        _planned.back().frames = c.frames;
      }
      break;
    case Kind::Tap: {
      SceneObject* target = TopMost(_context.GetScene(), FindActiveObjects(_context.GetScene(), c.name));
      if (target == nullptr) return Fail(c, fmt::format("no active object named \"{}\"", c.name));
      // Worked out once, so the press and the release hit the same pixel even if the object moves
      // between them.
      const Vec2 screen = _context.GetScene().MainCamera()->WorldToScreen(VisibleCentre(*target));
      Plan(Action::Down, screen, false);
      Plan(Action::Up, screen, false);
      break;
    }
    case Kind::Press:
      if (_pointerHeld) return Fail(c, "the pointer is already pressed (release it first)");
      _pointerCell = {c.x, c.y};
      _pointerHeld = true;
      Plan(Action::Down, _pointerCell, true);
      break;
    case Kind::Move:
      PlanMove({c.x, c.y}, c.frames);
      break;
    case Kind::Release:
      if (!_pointerHeld) return Fail(c, "nothing is pressed");
      _pointerHeld = false;
      Plan(Action::Up, _pointerCell, true);
      break;
    case Kind::Drag:
      // A drag plans its own release, so `_pointerHeld` stays false. The default 0.4 s makes 1 +
      // 24 + 1 = 26 frames.
      if (_pointerHeld) return Fail(c, "the pointer is already pressed (release it first)");
      _pointerCell = {c.x, c.y};
      Plan(Action::Down, _pointerCell, true);
      PlanMove({c.x1, c.y1}, c.frames);
      Plan(Action::Up, _pointerCell, true);
      break;
    case Kind::RightClick:
      Plan(Action::Down, {c.x, c.y}, true, PointerButton::Right);
      Plan(Action::Up, {c.x, c.y}, true, PointerButton::Right);
      break;
    case Kind::Key:
      // Queued now, with no planned frames: the drain in Advance supplies the frames that consume
      // it, counted afresh for each command.
      input.QueueKeyCombination(c.keys);
      _drainInput = true;
      _drainFrames = 0;
      break;
    case Kind::Focus:
      input.QueueFocus(c.focused);
      _drainInput = true;
      _drainFrames = 0;
      break;
    case Kind::ClockAdvance:
    case Kind::ClockSet: {
      TestClock* clock = _context.FixedClock();
      if (clock == nullptr) return Fail(c, "this run uses the system clock, which a script cannot move");
      if (c.kind == Kind::ClockAdvance) {
        clock->Advance(c.advance);
      } else {
        if (c.clock.offset) clock->SetLocalOffset(*c.clock.offset);
        clock->SetUtcNow(c.clock.utc);
      }
      break;
    }
    case Kind::Dump: {
      const std::filesystem::path path(c.name);
      if (const std::string problem = OutputPathProblem(path); !problem.empty()) {
        return Fail(c, fmt::format("cannot write the dump to \"{}\": {}", c.name, problem));
      }
      std::error_code ec;
      // An error in `ec` is not reported here, because the write below fails in turn and gives a
      // reason. A bare file name has no parent folder to create.
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
      std::string error;
      if (!AtomicWriteFile(path, WriteStateDump(_context, _host) + "\n", &error)) {
        return Fail(c, fmt::format("cannot write the dump to \"{}\": {}", c.name, error));
      }
      break;
    }
    case Kind::Kill: {
      // A kill at this frame: what the game handed to the disk before it is on the disk (a
      // writer thread keeps its own pace, which would make the outcome depend on the machine),
      // nothing after it.
      if (auto* writer = Current<FileWriter>::TryGet()) writer->Flush();
      // SIGKILL cannot be caught and skips the flush of a normal exit, so text still buffered in C
      // streams would be lost.
      std::fflush(nullptr);
      std::raise(SIGKILL);
      return Fail(c, "the process outlived its kill");
    }
    case Kind::Screenshot: {
      if (!_screenshot) return Fail(c, "screenshot needs a window or --offscreen");
      const std::filesystem::path path(c.name);
      if (const std::string problem = OutputPathProblem(path); !problem.empty()) {
        return Fail(c, fmt::format("cannot write the screenshot \"{}\": {}", c.name, problem));
      }
      std::error_code ec;
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
      const std::string error = _screenshot(c.name);
      if (!error.empty()) return Fail(c, fmt::format("cannot write the screenshot \"{}\": {}", c.name, error));
      break;
    }
  }
  return Status::RunFrame;  // not returned to the caller: Advance goes on to the planned frames
}

}  // namespace engine
