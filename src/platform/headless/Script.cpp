/*
 * Turns script text into a checked list of commands and stops at the first bad line. LoadScript
 * reads the file and passes its text to ParseScript, which strips comments and blanks and gives
 * the words of each remaining line to ParseLine. The helpers report a bad word by throwing
 * LineError, which ParseScript turns into a ScriptError with file and line. Waits, moves and drags
 * leave here as whole frames, so the runner counts frames, not seconds.
 */
#include "platform/headless/Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/core/Files.h"
#include "platform/core/FloatChars.h"

namespace engine {

namespace {

// A run of spaces and tabs is one separator, so no word is empty; ParseLine relies on that when it
// calls front() and back(). The views point into `line` and must not outlive it.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// One leading '+' is dropped, so "+5" reads as 5. NaN is refused here because comparisons such as
// `*v < 0.0` are false for it, and it would slip through the callers' range checks.
std::optional<double> ParseNumber(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const std::optional<double> value = ParseDoubleChars(word);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Thrown inside the parser, caught per line.
struct LineError {
  std::string message;
};

double Seconds(std::string_view word, std::string_view what) {
  const auto v = ParseNumber(word);
  if (!v || *v < 0.0) throw LineError{fmt::format("{} must be a number of seconds, not \"{}\"", what, word)};
  if (*v > SCRIPT_MAX_WAIT_SECONDS) {
    throw LineError{fmt::format("{} of {} seconds is longer than a day", what, word)};
  }
  return *v;
}

// Cell coordinates: a board is a few cells wide, but a pointer may go off it; keep it sane.
float Cell(std::string_view word) {
  const auto v = ParseNumber(word);
  if (!v || std::fabs(*v) > 1000.0) throw LineError{fmt::format("\"{}\" is not a cell coordinate", word)};
  return static_cast<float>(*v);
}

// The verb is not counted. `w` must hold at least the verb, because the size is unsigned and 0 - 1
// would wrap to a huge number.
void Arity(const std::vector<std::string_view>& w, std::size_t min, std::size_t max, std::string_view usage) {
  if (w.size() - 1 < min || w.size() - 1 > max) throw LineError{fmt::format("usage: {}", usage)};
}

// Needs at least one word; ParseScript skips blank lines first. Each known verb checks its
// argument count before reading w[1] and beyond. The caller fills in `line` and `source`.
ScriptCommand ParseLine(const std::vector<std::string_view>& w) {
  ScriptCommand c;
  const std::string_view verb = w[0];
  if (verb == "wait") {
    Arity(w, 1, 1, "wait SECONDS");
    c.kind = ScriptCommand::Kind::Wait;
    c.frames = SecondsToFrames(Seconds(w[1], "wait"));
  } else if (verb == "frames") {
    Arity(w, 1, 1, "frames N");
    c.kind = ScriptCommand::Kind::Frames;
    const auto v = ParseNumber(w[1]);
    // The upper bound is a day at 60 frames a second, about 5184000 frames, which keeps the cast
    // to int in range.
    if (!v || *v < 0.0 || *v != std::floor(*v) || *v > SCRIPT_MAX_WAIT_SECONDS / SCRIPT_FRAME_SECONDS) {
      throw LineError{fmt::format("frames must be a whole number of frames, not \"{}\"", w[1])};
    }
    c.frames = static_cast<int>(*v);
  } else if (verb == "tap") {
    Arity(w, 1, 1, "tap NAME or tap PARENT/NAME");
    c.kind = ScriptCommand::Kind::Tap;
    c.name = std::string(w[1]);
    // Refuses empty path parts: "/A", "A/" and "A//B" fail, "A/B" passes.
    if (c.name.front() == '/' || c.name.back() == '/' || c.name.find("//") != std::string::npos) {
      throw LineError{fmt::format("\"{}\" is not a name or a path of names", w[1])};
    }
  } else if (verb == "press") {
    Arity(w, 2, 2, "press X Y");
    c.kind = ScriptCommand::Kind::Press;
    c.x = Cell(w[1]);
    c.y = Cell(w[2]);
  } else if (verb == "move") {
    Arity(w, 2, 3, "move X Y [SECONDS]");
    c.kind = ScriptCommand::Kind::Move;
    c.x = Cell(w[1]);
    c.y = Cell(w[2]);
    c.frames = w.size() > 3 ? SecondsToFrames(Seconds(w[3], "move")) : 1;
    // A short time can round to no frames: 0.005 s is 0.3 of a frame. The runner's PlanMove queues
    // nothing for zero frames, so one is kept for the pointer to arrive.
    if (c.frames < 1) c.frames = 1;
  } else if (verb == "release") {
    Arity(w, 0, 0, "release");
    c.kind = ScriptCommand::Kind::Release;
  } else if (verb == "kill") {
    Arity(w, 0, 0, "kill");
    c.kind = ScriptCommand::Kind::Kill;
  } else if (verb == "drag") {
    Arity(w, 4, 5, "drag X0 Y0 X1 Y1 [SECONDS]");
    c.kind = ScriptCommand::Kind::Drag;
    c.x = Cell(w[1]);
    c.y = Cell(w[2]);
    c.x1 = Cell(w[3]);
    c.y1 = Cell(w[4]);
    c.frames = SecondsToFrames(w.size() > 5 ? Seconds(w[5], "drag") : 0.4);
    if (c.frames < 1) c.frames = 1;
  } else if (verb == "rclick") {
    Arity(w, 2, 2, "rclick X Y");
    c.kind = ScriptCommand::Kind::RightClick;
    c.x = Cell(w[1]);
    c.y = Cell(w[2]);
  } else if (verb == "key") {
    Arity(w, 1, 1, "key NAME (back, f4, f6, t, p, ctrl+t, ...)");
    c.kind = ScriptCommand::Kind::Key;
    c.name = std::string(w[1]);
    c.keys = ParseKeyCombination(w[1]);
    // The extra tests refuse a stray plus sign, as in "+t", "t+" or "ctrl++t", whatever keys were
    // read.
    if (c.keys.empty() || w[1].front() == '+' || w[1].back() == '+' || w[1].find("++") != std::string_view::npos)
      throw LineError{fmt::format("unknown key \"{}\"", w[1])};
  } else if (verb == "focus") {
    Arity(w, 1, 1, "focus lost|gained");
    c.kind = ScriptCommand::Kind::Focus;
    if (w[1] == "lost") {
      c.focused = false;
    } else if (w[1] == "gained") {
      c.focused = true;
    } else {
      throw LineError{fmt::format("focus is \"lost\" or \"gained\", not \"{}\"", w[1])};
    }
  } else if (verb == "clock") {
    Arity(w, 1, 1, "clock +SECONDS or clock ISO-8601");
    // The sign picks the form: "clock +90" is a shift, while an unsigned "clock 90" goes to the
    // date reader below and not to ParseNumber.
    if (w[1].front() == '+' || w[1].front() == '-') {
      const auto v = ParseNumber(w[1]);
      if (!v || std::fabs(*v) > 1e10) throw LineError{fmt::format("\"{}\" is not a number of seconds", w[1])};
      c.kind = ScriptCommand::Kind::ClockAdvance;
      c.advance = TimeSpan::FromSeconds(*v);
    } else {
      const auto reading = ParseClockReading(w[1]);
      if (!reading) throw LineError{fmt::format("\"{}\" is not an ISO 8601 date and time", w[1])};
      c.kind = ScriptCommand::Kind::ClockSet;
      c.clock = *reading;
    }
  } else if (verb == "dump" || verb == "screenshot") {
    Arity(w, 1, 1, fmt::format("{} PATH", verb));
    c.kind = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
    c.name = std::string(w[1]);
  } else {
    throw LineError{fmt::format("unknown command \"{}\"", verb)};
  }
  return c;
}

}  // namespace

std::string ScriptError::Text() const {
  if (line <= 0) return fmt::format("{}: {}", file, message);
  return fmt::format("{}:{}: {}", file, line, message);
}

// Halves round away from zero: 0.025 s is 1.5 frames and becomes 2. The result must fit an int,
// which the parser's limit of a day ensures for script commands.
int SecondsToFrames(double seconds) { return static_cast<int>(std::llround(seconds / SCRIPT_FRAME_SECONDS)); }

std::optional<ClockReading> ParseClockReading(std::string_view text) {
  std::string_view base = text;
  std::optional<TimeSpan> offset;
  if (!base.empty() && (base.back() == 'Z' || base.back() == 'z')) {
    base.remove_suffix(1);
  } else if (const std::size_t t = base.find('T'); t != std::string_view::npos) {
    // The search starts at the 'T' because the date before it has dashes of its own.
    const std::size_t sign = base.find_first_of("+-", t);
    if (sign != std::string_view::npos) {
      // Let the date reader check the offset's form, then read it ourselves.
      const auto checked = DateTime::ParseIso(text);
      if (!checked) return std::nullopt;
      const std::string_view zone = base.substr(sign + 1);
      const int hours = (zone[0] - '0') * 10 + (zone[1] - '0');
      int minutes = 0;
      if (zone.size() >= 4) {
        // "02:00" has its minutes at index 3 and "0200" at index 2; a bare "02" has none.
        const std::size_t m = zone[2] == ':' ? 3 : 2;
        minutes = (zone[m] - '0') * 10 + (zone[m + 1] - '0');
      }
      const std::int64_t ticks = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
      offset = TimeSpan::FromTicks(base[sign] == '-' ? -ticks : ticks);
      base = base.substr(0, sign);
    }
  }
  const auto reading = DateTime::ParseIso(base);
  if (!reading || reading->Kind() != DateTimeKind::Unspecified) return std::nullopt;
  // Local time minus the offset is UTC: 14:00 at +02:00 becomes 12:00, and 14:00 at -02:00 becomes
  // 16:00.
  const DateTime instant = offset ? *reading - *offset : *reading;
  return ClockReading{DateTime::SpecifyKind(instant, DateTimeKind::Utc), offset};
}

// On an error the commands before the bad line stay in the result, so callers must look at `error`
// before using the script. An empty text gives an empty script and no error.
ScriptParseResult ParseScript(std::string_view text, std::string file) {
  ScriptParseResult result;
  result.script.file = file;
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  std::size_t pos = 0;
  std::int64_t totalFrames = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // After the last line `pos` becomes size + 1, which ends the loop; left at size, it would read
    // an empty line for ever.
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    try {
      ScriptCommand command = ParseLine(SplitWords(line));
      if (result.script.commands.size() >= SCRIPT_MAX_COMMANDS) {
        throw LineError{fmt::format("the script holds more than {} commands", SCRIPT_MAX_COMMANDS)};
      }
      totalFrames += command.frames;
      // The limit of 48 hours is 10368000 frames, so two waits of a day fit and one more frame
      // does not. The 1e-9 absorbs rounding, since 1/60 has no exact binary form.
      if (static_cast<double>(totalFrames) * SCRIPT_FRAME_SECONDS > SCRIPT_MAX_TOTAL_SECONDS + 1e-9) {
        throw LineError{fmt::format("the script's waits add up to more than {} hours of game time",
                                    SCRIPT_MAX_TOTAL_SECONDS / 3600.0)};
      }
      command.line = lineNumber;
      command.source = std::string(line);
      result.script.commands.push_back(std::move(command));
    } catch (const LineError& e) {
      result.error = ScriptError{file, lineNumber, e.message};
      return result;
    }
  }
  return result;
}

ScriptParseResult LoadScript(const std::string& path) {
  const FileReadResult read = ReadFileResult(path);
  if (read.status != ReadStatus::Ok) {
    ScriptParseResult result;
    result.script.file = path;
    result.error = ScriptError{path, 0, read.status == ReadStatus::Missing ? "no such script file" : read.error};
    return result;
  }
  return ParseScript(read.text, path);
}

}  // namespace engine
