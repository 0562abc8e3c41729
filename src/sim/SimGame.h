#pragma once
// One whole game of the real game played by a bot: the application is built on a data folder,
// start-up runs, the bot picks the level and presses Play, drags chips through the game's input
// until the game-over screen, and answers the continue offer and the dialogs on the way as a
// player would. All of it on the game's own clock: nothing waits on the machine's.
//
// Time skips: while nothing animates and the bot has chosen to wait (its thinking time, an ad's
// countdown, a turn running out), the clock jumps in one frame to just before the next thing
// that is due, then steps frame by frame through it, so a skipped game makes the same moves as
// a stepped one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/LocalAdNetwork.h"
#include "sim/GameRecord.h"

namespace game::sim {

struct SimOptions {
  std::string level = "easy";
  std::string bot = "greedy";
  engine::AdBehaviour ads = engine::AdBehaviour::Finish;
  // The remote configuration's text (written as the data folder's "remote_config.json") and the
  // name its games are reported under.
  std::optional<std::string> remoteConfig;
  std::string configName = "default";
  double thinkSeconds = 1.0;  // scales the bot's think-time model (1: a practised player's pace)
  double skill = 1.0;         // for the look-ahead bot: the share of moves it plays its best
  bool skipTime = true;
  bool soak = false;  // check the board and the save after every settled move
  double maxGameSeconds = 4 * 3600.0;
  std::string clock = "2026-06-01T12:00:00Z";
  // Polled between frames; true ends the game at once (it is reported as "interrupted").
  std::function<bool()> interrupted;
  // Ends the game as soon as its board is up (reported as "probe"): a check that the game
  // starts on the configuration, its keys listed in `remoteKeys` when given.
  bool probe = false;
  std::vector<std::string>* remoteKeys = nullptr;
  // Filled with one line per move (the board, the drag, the score) when given.
  std::vector<std::string>* moveLog = nullptr;
  // The game's data folder lives in memory (nothing is written to disk; the folder is not made)
  // rather than in `dataDir` on disk, as a folder that is kept between games needs.
  bool filesInMemory = true;
};

// Plays game `index` with `seed` in `dataDir` (made if missing; a returning player's folder, so
// the game opens on the main menu rather than the tutorial).
GameRecord PlayGame(long index, std::uint64_t seed, const std::filesystem::path& dataDir, const SimOptions& options);

}  // namespace game::sim
