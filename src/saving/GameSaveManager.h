#pragma once
// The saved game: written after every settled move that changed the board and after every row
// push, marked invalid (never deleted) when a game ends, read at start-up to offer "continue".
//
// What a bad file means:
// - a file that is not JSON (cut off, garbage, not an object) is no saved game: an error line
//   says so and the file is set aside as "table_save.json.corrupt-<UTC time>", so the next save
//   never overwrites it unseen;
// - a file that is JSON but has members of the wrong type keeps what could be read: an error
//   line per member, the original is set aside as "table_save.json.damaged-<UTC time>" and the
//   salvaged record is written in its place, so later reads in the same run agree;
// - a file that cannot be read at all (permissions, I/O) is no saved game, with an error line.
// What the board does with entries it cannot place is the board's own business (see Table).
#include <optional>
#include <string>

#include "board/GameSave.h"

namespace game {

class Table;
class TurnController;
class DifficultyController;
class ITimeProvider;
struct GameConfig;

class GameSaveManager final {
 public:
  static constexpr const char* TABLE_SAVE_FILE = "table_save.json";

  // Builds the record from the board, adds the difficulty, the mode, the configuration's id, the
  // current turn and the seconds played, and replaces the file. False (logged) when the board
  // holds an element that has no saved form or the file could not be written; the previous file
  // then stays as it was.
  static bool Save(const GameConfig& config, Table& table, const TurnController& turnController,
                   const DifficultyController& difficultyController, const ITimeProvider& gameTimeProvider);
  // Replaces the file with this record (atomically, flushed before it returns).
  static bool Write(const GameSave& save, std::string* error = nullptr);
  // The saved record, valid or not; none when there is no file or it is no saved game (above).
  static std::optional<GameSave> Load();
  // Writes the saved record back with isValid false; nothing when there is none.
  static void MakeLatestSaveInvalid();
};

}  // namespace game
