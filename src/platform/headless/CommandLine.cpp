/*
 * Turns the argument list into a CommandLine in two stages. A left-to-right loop stores each
 * option and checks its value on its own; the checks that involve several options come after it,
 * so the order of the arguments does not matter to them. The first problem ends the parse with its
 * message in the result's error, and the options read up to then stay in the result, so a caller
 * has to look at the error before using them.
 */
#include "platform/headless/CommandLine.h"

#include <charconv>

#include <fmt/format.h>

namespace engine {

namespace {

// Accepts the text only when the number fills it completely: "12" gives 12, while "", "12x", " 12"
// and "+12" give nothing. A number too large for T is refused rather than wrapped, and so is "-1"
// for an unsigned T.
template <typename T>
std::optional<T> ParseInteger(const std::string& text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so comparing the end pointer is
  // what rejects trailing text.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string CommandLineUsage() {
  return "usage:\n"
         "  merge-game [--script FILE] [OPTIONS]                      play in a window\n"
         "  merge-game --headless --script FILE [OPTIONS] [--offscreen] run a script without a window\n"
         "  merge-game --simulate --games N [--level easy|medium|hard|infinity] [--seed N] [--jobs J]\n"
         "             [--bot B] [--remote-config FILE] [--out FILE] [--report FILE] [--shard K/N] ...\n"
         "options:\n"
         "  --data-dir DIR       where saves and settings live (default: the user's data folder)\n"
         "  --seed N             make every random draw repeatable\n"
         "  --ads MODE           the local ad network: finish, cancel, fail or none\n"
         "  --clock ISO-8601     start the wall clock here (2026-06-01T12:00:00Z)\n"
         "  --size WxH           the window or offscreen frame in pixels (default 540x960)\n"
         "  --offscreen          draw frames without a window, so a script can take screenshots\n";
}

// Expects the arguments without the program's name, since args[0] is already read as an option.
// When an option is repeated, the last value wins.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  bool headless = false;
  bool simulate = false;
  // Returns a copy of the result, so every check can report and leave in one statement.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value it returns, and the loop's own ++i then steps past it. Whatever
    // comes next is taken as the value, even another option: "--seed --headless" fails because
    // "--headless" is not a number. The pointer is null at the end of the list.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) return nullptr;
      return &args[++i];
    };
    // Help leaves at once, so later arguments are not looked at and the checks after the loop are
    // skipped; a mistake before it is still reported.
    if (a == "--help" || a == "-h") {
      o.mode = CommandLine::Mode::Help;
      return result;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--simulate") {
      simulate = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--script" || a == "--data-dir" || a == "--seed" || a == "--ads" || a == "--clock" ||
               a == "--size" || a == "--games" || a == "--level" || a == "--jobs") {
      const std::string* v = value();
      if (v == nullptr) return fail(fmt::format("{} needs a value", a));
      if (a == "--script") {
        o.script = *v;
      } else if (a == "--data-dir") {
        if (v->empty()) return fail("--data-dir needs a folder");
        o.dataDir = *v;
      } else if (a == "--seed") {
        o.seed = ParseInteger<std::uint64_t>(*v);
        if (!o.seed) return fail(fmt::format("--seed needs a whole number, not \"{}\"", *v));
      } else if (a == "--ads") {
        o.ads = ParseAdBehaviour(*v);
        if (!o.ads) return fail(fmt::format("--ads is finish, cancel, fail or none, not \"{}\"", *v));
      } else if (a == "--clock") {
        o.clock = ParseClockReading(*v);
        if (!o.clock) return fail(fmt::format("--clock needs an ISO 8601 date and time, not \"{}\"", *v));
      } else if (a == "--size") {
        const std::size_t x = v->find('x');
        // For "540x960" x is 3, giving "540" and "960". Without an 'x' both sides stay empty, and
        // "540x960x2" fails because "960x2" is not a whole number.
        const auto w = x == std::string::npos ? std::nullopt : ParseInteger<int>(v->substr(0, x));
        const auto h = x == std::string::npos ? std::nullopt : ParseInteger<int>(v->substr(x + 1));
        if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
          return fail(fmt::format("--size needs WIDTHxHEIGHT in pixels (64 to 8192), not \"{}\"", *v));
        }
        o.width = *w;
        o.height = *h;
      } else if (a == "--games") {
        o.games = ParseInteger<long>(*v);
        if (!o.games || *o.games < 1) return fail(fmt::format("--games needs a positive number, not \"{}\"", *v));
      } else if (a == "--level") {
        if (*v != "easy" && *v != "medium" && *v != "hard" && *v != "infinity") {
          return fail(fmt::format("--level is easy, medium, hard or infinity, not \"{}\"", *v));
        }
        o.level = *v;
      } else if (a == "--jobs") {
        o.jobs = ParseInteger<int>(*v);
        if (!o.jobs || *o.jobs < 1) return fail(fmt::format("--jobs needs a positive number, not \"{}\"", *v));
      }
    } else {
      return fail(fmt::format("unknown argument \"{}\"", a));
    }
  }
  // The mode is settled only now, when all the flags are known. With neither flag it keeps its
  // default, the window, where a script is optional.
  if (headless && simulate) return fail("--headless and --simulate do not go together");
  if (simulate) {
    o.mode = CommandLine::Mode::Simulate;
    if (!o.games) return fail("--simulate needs --games N");
  } else if (headless) {
    o.mode = CommandLine::Mode::Headless;
    if (!o.script) return fail("--headless needs --script FILE");
  } else if (o.offscreen) {
    return fail("--offscreen is for --headless runs (the window draws its own frames)");
  }
  return result;
}

}  // namespace engine
