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
// - a file that cannot be read at all (permissions, over the size limit, not a regular file) is
//   no saved game, with an error line, and is set aside as "table_save.json.unreadable-<time>";
// - a file whose entries the board could not all place (see Table) is continued with the rest,
//   and a copy of it is kept as "table_save.json.skipped-<UTC time>" (KeepCopy), since the next
//   save writes only what is on the board.
#include <optional>
#include <string>
#include <string_view>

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
  // then stays as it was. The game calls it with settled boards only (Table::IsSettled).
  // `written`, when given, receives the record written.
  static bool Save(const GameConfig& config, Table& table, const TurnController& turnController,
                   const DifficultyController& difficultyController, const ITimeProvider& gameTimeProvider,
                   GameSave* written = nullptr);
  // Whether two records hold the same board: the same elements in the same cells with the same
  // contents, and the same links (the rest of the record is not looked at).
  static bool SameBoard(const GameSave& a, const GameSave& b);
  // Replaces the file with this record (atomically, flushed before it returns).
  static bool Write(const GameSave& save, std::string* error = nullptr);
  // The saved record, valid or not; none when there is no file or it is no saved game (above).
  static std::optional<GameSave> Load();
  // Keeps a copy of the file as it is now, as "table_save.json.<tag>-<UTC time>".
  static void KeepCopy(std::string_view tag);
  // Writes the saved record back with isValid false and waits until it is on disk; when it
  // cannot be written (a full disk), the file is set aside as "table_save.json.ended-<UTC time>"
  // instead. True when no continuable game is left on disk (also when there was none); false
  // only when neither worked.
  static bool MakeLatestSaveInvalid();
};

}  // namespace game
