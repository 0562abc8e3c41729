#pragma once
// A script for the runner: one command a line, '#' starts a comment, a byte-order mark at the
// start is skipped. The whole file is read and checked before anything runs, so a typo on the
// last line does not waste a long run.
//
//   wait S                 advance S seconds of game time (frames of 1/60 s)
//   frames N               advance N frames
//   tap NAME | tap A/B     press and release on the top-most active object so named (B inside A)
//   press X Y              press on board cell (column X, row Y); fractions lie between cells
//   move X Y [S]           move the held pointer there, spread over S seconds (default: one frame)
//   release                release the pointer where it is
//   drag X0 Y0 X1 Y1 [S]   press, move over S seconds (default 0.4), release
//   rclick X Y             a secondary-button press and release on a cell
//   key NAME               back, f4, f6, t, p, ctrl+t, ... (a key or a combination)
//   focus lost|gained      the application loses or regains focus
//   clock +S | clock -S    move the wall clock by S seconds
//   clock ISO-8601         set the wall clock ("2026-06-01T12:00:00Z", "...+02:00")
//   dump PATH              write the state as JSON
//   screenshot PATH        write the current frame as PNG (window or --offscreen)
//   kill                   the process dies here as if killed (SIGKILL): no quit, no last save;
//                          the writes handed to the disk before this frame land first, so the
//                          files are the same on a fast or a slow machine
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Input.h"
#include "platform/time/DateTime.h"
#include "platform/time/TimeSpan.h"

namespace engine {

// A wall-clock reading from a script or the command line: the instant, and the zone offset when
// the text named one ("+02:00"; "Z" and no zone leave the zone as it is).
struct ClockReading {
  DateTime utc;
  std::optional<TimeSpan> offset;
};
// "2026-06-01T12:00:00Z", "2026-06-01T14:00:00+02:00", "2026-06-01" (taken as UTC).
std::optional<ClockReading> ParseClockReading(std::string_view text);

struct ScriptCommand {
  enum class Kind {
    Wait,
    Frames,
    Tap,
    Press,
    Move,
    Release,
    Drag,
    RightClick,
    Key,
    Focus,
    ClockAdvance,
    ClockSet,
    Dump,
    Screenshot,
    Kill,
  };
  Kind kind = Kind::Wait;
  int line = 0;                // 1-based line in the file
  std::string source;          // the line as written (without the comment)
  int frames = 0;              // wait, frames, move, drag: frames to spread over
  std::string name;            // tap: the name or path; dump, screenshot: the file; key: as written
  float x = 0.0f, y = 0.0f;    // press, move, drag (start), rclick
  float x1 = 0.0f, y1 = 0.0f;  // drag (end)
  std::vector<Key> keys;       // key
  bool focused = true;         // focus
  TimeSpan advance;            // clock +S
  ClockReading clock;          // clock ISO
};

struct ScriptError {
  std::string file;
  int line = 0;  // 0: not tied to a line
  std::string message;
  // "FILE:LINE: message".
  std::string Text() const;
};

struct Script {
  std::string file;  // the name used in error messages
  std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
  Script script;
  std::optional<ScriptError> error;  // the first bad line
};

// The step of the runner; whole seconds of game time become frames of this length.
inline constexpr double SCRIPT_FRAME_SECONDS = 1.0 / 60.0;
// The longest single wait (a day of game time), so a typo cannot hang a run for ever.
inline constexpr double SCRIPT_MAX_WAIT_SECONDS = 24.0 * 3600.0;
// The most game time a whole script may take (its waits, frames, moves and drags together), and
// the most commands it may hold: a generated script gone wrong is refused before it runs, rather
// than running for days or filling the memory.
inline constexpr double SCRIPT_MAX_TOTAL_SECONDS = 48.0 * 3600.0;
inline constexpr std::size_t SCRIPT_MAX_COMMANDS = 200000;

ScriptParseResult ParseScript(std::string_view text, std::string file);
// Reads and parses a file; a missing or unreadable file is an error on line 0.
ScriptParseResult LoadScript(const std::string& path);

// Frames of the fixed step that make up `seconds` (rounded to the nearest frame).
int SecondsToFrames(double seconds);

}  // namespace engine
