#pragma once
// The executable's command line:
//
//   merge-game [--script FILE] [common options]             play in a window (the default)
//   merge-game --headless --script FILE [common options] [--offscreen]
//   merge-game --simulate --games N [--level L] [--seed N] [--jobs J]
//
// Common options: --data-dir DIR, --seed N, --ads finish|cancel|fail|none, --clock ISO-8601,
// --size WIDTHxHEIGHT (the window or offscreen frame, default 540x960).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/services/LocalAdNetwork.h"

namespace engine {

struct CommandLine {
  enum class Mode { Window, Headless, Simulate, Help };
  Mode mode = Mode::Window;
  std::optional<std::string> script;
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;
  std::optional<AdBehaviour> ads;
  std::optional<ClockReading> clock;
  bool offscreen = false;
  int width = 540;
  int height = 960;
  // The simulator's basic options (the simulator reads its whole command line itself).
  std::optional<long> games;
  std::optional<std::string> level;
  std::optional<int> jobs;
};

struct CommandLineResult {
  CommandLine options;
  std::optional<std::string> error;  // what is wrong, for one line on standard error
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
// The usage text printed by --help and after a command line error.
std::string CommandLineUsage();

}  // namespace engine
