#pragma once
// The saved game as it is stored in "table_save.json": one GameSave record with the running
// game's data, one ChipSave per occupied cell of the chip layer and one GroupSave per group.
//
// Every member is written, in the order of the fields below, null ones as null. A chip's kind
// specific data (its payload) is a compact JSON text kept inside a string member, so its quotes
// appear escaped in the file: "payload": "{\"number\":7}".
//
// Reading is lenient: a missing member keeps the fresh record's value, unknown members are
// ignored, member order does not matter. A member of the wrong type keeps the fresh value and is
// reported to the reader; a chip or connection entry with such a member is dropped whole (and
// reported), so a half-read entry never lands on the board with made-up values.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/TableData.h"
#include "board/Vector2Int.h"

namespace engine {
class JsonWriter;
class JsonObjectReader;
}  // namespace engine

namespace game {

// Payload of a "number" entry: {"number":7}.
struct NumberChipSave {
  int number = 0;
  std::string ToPayload() const;
  // The number held by any payload text; 0 when it has none (stars, unique elements) or does not parse.
  static NumberChipSave FromPayload(std::string_view payload);
};

// Payload of a "star" entry: {}.
struct StarChipSave {
  std::string ToPayload() const { return "{}"; }
};

// Payload of a "unique" entry: the kind of special element. Only its two kinds are written.
struct UniqueChipSave {
  std::optional<std::string> uniqueId;
  // The uniqueId held by a payload text; none when it has none or does not parse.
  static UniqueChipSave FromPayload(std::string_view payload);
};

// {"level":2,"uniqueId":"pumpkin"}: the kind's own member first, then the inherited one.
struct PumpkinChipSave : UniqueChipSave {
  int level = 0;
  PumpkinChipSave() { uniqueId = "pumpkin"; }
  std::string ToPayload() const;
};

// {"timesMerged":2,"uniqueId":"infinity"}.
struct InfinityChipSave : UniqueChipSave {
  int timesMerged = 0;
  InfinityChipSave() { uniqueId = "infinity"; }
  std::string ToPayload() const;
};

// One occupied cell of the chip layer.
struct ChipSave {
  int id = 0;
  Vector2IntSimple gridIndex;
  std::optional<std::string> chipType;  // "number", "star", "unique"
  std::optional<std::string> payload;   // compact JSON text of the kind's payload record
  // The badge the chip carries: "coin", "wheel" or "bell". Written last and only when there is
  // one, so a board without badges saves exactly as before and an older reader ignores it;
  // a missing member is no badge, and one that is not a string is dropped with a warning.
  std::optional<std::string> badge = std::nullopt;

  void WriteJson(engine::JsonWriter& writer) const;
  static ChipSave ReadJson(engine::JsonObjectReader& reader);
};

// One link of a group, by the ids of its two elements.
struct ConnectionSave {
  int fromChip = 0;
  int toChip = 0;

  void WriteJson(engine::JsonWriter& writer) const;
  static ConnectionSave ReadJson(engine::JsonObjectReader& reader);
};

// One group: its links in the group's order.
struct GroupSave {
  std::vector<ConnectionSave> connectionSaves;

  void WriteJson(engine::JsonWriter& writer) const;
  static GroupSave ReadJson(engine::JsonObjectReader& reader);
};

// The whole file.
struct GameSave {
  bool isValid = false;
  std::optional<std::string> mode;      // the start mode ("easy", "medium", "hard", "infinity")
  std::optional<std::string> configId;  // the game configuration's id; written, not read back
  int currentTurn = 0;
  int difficulty = 0;  // the difficulty as its enumeration value; written, not read back
  // The board's data record itself (not a copy) when written by the board; null in a fresh record.
  std::shared_ptr<TableData> data;
  int chipIdCounter = 0;
  std::vector<ChipSave> chips;
  std::vector<GroupSave> groups;
  float secondsPlayed = 0.0f;

  void WriteJson(engine::JsonWriter& writer) const;
  static GameSave ReadJson(engine::JsonObjectReader& reader);
};

// Brings every value of a loaded save into the range a running game can hold (a hand-edited or
// damaged file may hold anything the format allows), with a warning line for each value changed.
// The limits a board sets itself (cells, chip numbers, links) are checked where the board is rebuilt.
void BringSavedGameIntoRange(GameSave& save);

// The running game's data in the same file (the "data" member).
void WriteTableData(engine::JsonWriter& writer, const TableData& data);
TableData ReadTableData(engine::JsonObjectReader& reader);

}  // namespace game
