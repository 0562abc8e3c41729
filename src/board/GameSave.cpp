/*
 * Converts a saved game to and from JSON and repairs loaded values that the game could not
 * continue from. Writing and reading go down the same tree: the save, its table data, its chips,
 * and its groups with their connections. Problems found in a nested object are passed up to the
 * enclosing reader, and a list entry with any problem is left out. Reading does not limit values;
 * BringSavedGameIntoRange does that as a separate step on the finished save. Chip payloads are
 * small JSON texts of their own, stored as strings inside the chip entries.
 */
#include "board/GameSave.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"

namespace game {

namespace {

using engine::Json;
using engine::JsonObjectReader;
using engine::JsonWriter;

// A nested reader's problems, told to the reader of the enclosing object under the member's path
// ("chips[3]": member "id": expected an integer, found a string).
void Relay(JsonObjectReader& parent, const std::string& path, const JsonObjectReader& nested) {
  for (const std::string& problem : nested.Problems()) {
    std::string_view text = problem;
    // Nested readers are made with an empty path, so their problems can begin with a bare
    // separator; it goes because the path is supplied here.
    if (text.starts_with(": ")) text.remove_prefix(2);
    parent.AddProblem(path, text);
  }
}

// Reads an array of records member by member. A JSON null stands for an empty list (a .NET
// writer writes a missing list that way). Entries with an unusable member are dropped whole.
template <typename T>
void ReadRecords(JsonObjectReader& reader, std::string_view name, std::vector<T>& target) {
  const Json* member = reader.Member(name);
  // A missing member leaves the target as it was, whereas a null one empties it.
  if (member == nullptr) return;
  if (member->is_null()) {
    target.clear();
    return;
  }
  const Json* array = reader.Array(name);
  if (array == nullptr) return;
  std::vector<T> records;
  records.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    const std::string path = std::string(name) + "[" + std::to_string(i) + "]";
    JsonObjectReader nested((*array)[i], "");
    T record = T::ReadJson(nested);
    // Any problem drops the entry, including one relayed from deeper down. If the second of three
    // chips is bad, the result holds the first and third, and the problem is filed under
    // "chips[1]".
    if (nested.Problems().empty()) {
      records.push_back(std::move(record));
    } else {
      Relay(reader, path, nested);
    }
  }
  // Replaced only once the whole array has been read, so the target never holds a half-read list.
  target = std::move(records);
}

// Answers none both for text that does not parse and for valid JSON that is not an object; the
// callers then return a save with its default values.
std::optional<Json> ParsePayload(std::string_view payload) {
  std::optional<Json> json = engine::ParseJson(payload, nullptr);
  if (!json || !json->is_object()) return std::nullopt;
  return json;
}

}  // namespace

// --- payloads ---

std::string NumberChipSave::ToPayload() const {
  // What the compact writer makes of {"number": n}, without a writer for every chip of every save.
  return "{\"number\":" + std::to_string(number) + "}";
}

NumberChipSave NumberChipSave::FromPayload(std::string_view payload) {
  NumberChipSave save;
  // The form ToPayload writes is read at once (a board is loaded often: on continue, and by a
  // bot that tries drags on a copy); anything else goes through the JSON reader.
  constexpr std::string_view HEAD = "{\"number\":";
  // The length test guarantees at least one character between the prefix and the closing brace.
  // For {"number":12} the prefix takes 10 of 13 characters, which leaves "12" as the digits.
  if (payload.size() > HEAD.size() + 1 && payload.substr(0, HEAD.size()) == HEAD && payload.back() == '}') {
    const std::string_view digits = payload.substr(HEAD.size(), payload.size() - HEAD.size() - 1);
    const std::size_t lead = !digits.empty() && digits.front() == '-' ? 1 : 0;
    // JSON allows no leading zeros but from_chars would accept them, so "007" is refused here and
    // left to the JSON reader, while "0" and "-0" pass.
    const bool canonical = digits.size() > lead && (digits[lead] != '0' || digits.size() == lead + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number counts only if it fits an int and uses up all the digits. Text such as "1.5"
    // stops early, and an overflow sets the error; both fall through to the JSON reader.
    if (canonical && error == std::errc() && end == digits.data() + digits.size()) {
      save.number = number;
      return save;
    }
  }
  if (std::optional<Json> json = ParsePayload(payload)) {
    JsonObjectReader reader(*json, "payload");
    reader.Read("number", save.number);
  }
  return save;
}

UniqueChipSave UniqueChipSave::FromPayload(std::string_view payload) {
  UniqueChipSave save;
  if (std::optional<Json> json = ParsePayload(payload)) {
    JsonObjectReader reader(*json, "payload");
    reader.Read("uniqueId", save.uniqueId);
  }
  return save;
}

std::string PumpkinChipSave::ToPayload() const {
  JsonWriter writer(JsonWriter::Style::Compact);
  writer.BeginObject().Key("level").Int(level).Key("uniqueId").OptionalString(uniqueId).EndObject();
  return writer.Take();
}

std::string InfinityChipSave::ToPayload() const {
  JsonWriter writer(JsonWriter::Style::Compact);
  writer.BeginObject().Key("timesMerged").Int(timesMerged).Key("uniqueId").OptionalString(uniqueId).EndObject();
  return writer.Take();
}

// --- entries ---

void ChipSave::WriteJson(JsonWriter& writer) const {
  writer.BeginObject();
  writer.Key("id").Int(id);
  writer.Key("gridIndex").BeginObject().Key("x").Int(gridIndex.x).Key("y").Int(gridIndex.y).EndObject();
  writer.Key("chipType").OptionalString(chipType);
  writer.Key("payload").OptionalString(payload);
  // Without a badge the member is left out altogether, unlike chipType and payload, whose keys are
  // always written.
  if (badge) writer.Key("badge").String(*badge);
  writer.EndObject();
}

ChipSave ChipSave::ReadJson(JsonObjectReader& reader) {
  ChipSave save;
  reader.Read("id", save.id);
  // A missing or null gridIndex is not reported as a problem; the chip keeps its default cell.
  if (const Json* index = reader.Member("gridIndex"); index != nullptr && !index->is_null()) {
    if (reader.Object("gridIndex") != nullptr) {
      JsonObjectReader nested(*index, "");
      nested.Read("x", save.gridIndex.x);
      nested.Read("y", save.gridIndex.y);
      // A bad coordinate becomes a problem of the chip itself, so ReadRecords drops the chip
      // instead of placing it on a wrong cell.
      Relay(reader, "gridIndex", nested);
    }
  }
  reader.Read("chipType", save.chipType);
  reader.Read("payload", save.payload);
  if (const Json* badge = reader.Member("badge"); badge != nullptr && !badge->is_null()) {
    // Optional and only for the look: a bad one costs the badge, never the chip.
    if (badge->is_string()) {
      save.badge = badge->get<std::string>();
    } else {
      // Logged instead of added to the reader's problems, because any problem there would make
      // ReadRecords drop the whole chip.
      engine::Log::WarningF("Saved element {0} has a badge that is not a name; it comes back without one", save.id);
    }
  }
  return save;
}

void ConnectionSave::WriteJson(JsonWriter& writer) const {
  writer.BeginObject().Key("fromChip").Int(fromChip).Key("toChip").Int(toChip).EndObject();
}

ConnectionSave ConnectionSave::ReadJson(JsonObjectReader& reader) {
  ConnectionSave save;
  reader.Read("fromChip", save.fromChip);
  reader.Read("toChip", save.toChip);
  return save;
}

void GroupSave::WriteJson(JsonWriter& writer) const {
  writer.BeginObject().Key("connectionSaves").BeginArray();
  for (const ConnectionSave& connection : connectionSaves) connection.WriteJson(writer);
  writer.EndArray().EndObject();
}

GroupSave GroupSave::ReadJson(JsonObjectReader& reader) {
  GroupSave save;
  // A bad connection is left out of this list, but its problem is also relayed to the group's
  // reader, so the enclosing ReadRecords drops the whole group.
  ReadRecords(reader, "connectionSaves", save.connectionSaves);
  return save;
}

// --- the running game's data ---

void WriteTableData(JsonWriter& writer, const TableData& data) {
  writer.BeginObject();
  writer.Key("availableStars").Int(data.availableStars);
  writer.Key("averageNumber").Int(data.averageNumber);
  writer.Key("canShowTodaysBestScore").Bool(data.canShowTodaysBestScore);
  writer.Key("earnedCoins").Int(data.earnedCoins);
  writer.Key("gainedNewHighScore").Bool(data.gainedNewHighScore);
  writer.Key("gainRewardProgress").Float(data.gainRewardProgress);
  writer.Key("mode").OptionalString(data.mode);
  writer.Key("reached15AtLeastOnce").Bool(data.reached15AtLeastOnce);
  writer.Key("score").Int(data.score);
  writer.Key("seasonalEventId").OptionalString(data.seasonalEventId);
  writer.Key("starCompleteValue").Float(data.starCompleteValue);
  writer.Key("targetMilestoneIndex").Int(data.targetMilestoneIndex);
  writer.Key("times20reached").Int(data.times20reached);
  writer.Key("uniqueNumberMerged").BeginArray();
  for (int number : data.uniqueNumberMerged) writer.Int(number);
  writer.EndArray();
  writer.EndObject();
}

TableData ReadTableData(JsonObjectReader& reader) {
  TableData data;
  reader.Read("availableStars", data.availableStars);
  reader.Read("averageNumber", data.averageNumber);
  reader.Read("canShowTodaysBestScore", data.canShowTodaysBestScore);
  reader.Read("earnedCoins", data.earnedCoins);
  reader.Read("gainedNewHighScore", data.gainedNewHighScore);
  reader.Read("gainRewardProgress", data.gainRewardProgress);
  reader.Read("mode", data.mode);
  reader.Read("reached15AtLeastOnce", data.reached15AtLeastOnce);
  reader.Read("score", data.score);
  reader.Read("seasonalEventId", data.seasonalEventId);
  reader.Read("starCompleteValue", data.starCompleteValue);
  reader.Read("targetMilestoneIndex", data.targetMilestoneIndex);
  reader.Read("times20reached", data.times20reached);
  // Null stands for an empty list here too, as in ReadRecords, and so does not reach the array
  // read below.
  if (const Json* merged = reader.Member("uniqueNumberMerged"); merged != nullptr && merged->is_null()) {
    data.uniqueNumberMerged.clear();
  } else {
    reader.Read("uniqueNumberMerged", data.uniqueNumberMerged);
  }
  return data;
}

// --- ranges ---

namespace {

// Highest value a loaded counter or total may start from: far above any real game, and far enough
// below the integer limit that the game can go on counting from it.
constexpr int LOADED_COUNT_LIMIT = 1'000'000'000;

// Moves a value to the nearer end of the inclusive range low to high and logs the change; a value
// already inside stays untouched and unlogged.
template <typename T>
void Clamp(T& value, T low, T high, const char* name) {
  if (value >= low && value <= high) return;  // also false for a float that is not a number
  // Only NaN differs from itself, and it goes to the low end. An average number of 40 becomes 16,
  // and a reward meter of NaN becomes 0.
  const T fixed = value < low || value != value ? low : high;
  engine::Log::WarningF("The saved game's {0} {1} is out of range; it is now {2}", name, value, fixed);
  value = fixed;
}

// The comparison is exact and case-sensitive, and an absent mode counts as unknown.
bool KnownMode(const std::optional<std::string>& mode) {
  return mode && (*mode == "easy" || *mode == "medium" || *mode == "hard" || *mode == "infinity");
}

}  // namespace

// Changes the save in place. The mode is settled first because the table data takes its copy from
// it further down.
void BringSavedGameIntoRange(GameSave& save) {
  if (!KnownMode(save.mode)) {
    engine::Log::WarningF("The saved game's mode {0} is unknown; it continues as \"easy\"", save.mode.value_or("null"));
    save.mode = "easy";
  }
  Clamp(save.currentTurn, 0, 1'000'000, "turn");
  Clamp(save.chipIdCounter, 0, LOADED_COUNT_LIMIT, "id counter");
  Clamp(save.secondsPlayed, 0.0f, 1.0e9f, "play time");
  // A save without table data is done at this point; its own mode, turn, id counter and play time
  // have already been corrected.
  if (!save.data) return;
  // The data is held by shared pointer, so the corrections below are seen by every holder of the
  // same object.
  TableData& data = *save.data;
  // The save's own mode wins whenever the two disagree.
  if (data.mode != save.mode) data.mode = save.mode;
  // New rows draw from 1 up to (not including) the average number, which merges raise up to 16.
  Clamp(data.averageNumber, 3, 16, "average number");
  Clamp(data.score, 0, LOADED_COUNT_LIMIT, "score");
  Clamp(data.earnedCoins, 0, LOADED_COUNT_LIMIT, "coins earned");
  Clamp(data.times20reached, 0, LOADED_COUNT_LIMIT, "goal count");
  Clamp(data.availableStars, 0, LOADED_COUNT_LIMIT, "star count");
  // Unlike the other counters, this one may be -1.
  Clamp(data.targetMilestoneIndex, -1, LOADED_COUNT_LIMIT, "milestone position");
  Clamp(data.gainRewardProgress, 0.0f, 1.0f, "reward meter");
  // The star meter fills in quarters and empties when it reaches one.
  Clamp(data.starCompleteValue, 0.0f, 0.75f, "star meter");
  // Rounds down to a whole quarter: 0.6 becomes 2.4, then 2, then 0.5. The clamp before it keeps a
  // value such as 0.99 at 0.75, below a full meter.
  data.starCompleteValue = std::floor(data.starCompleteValue * 4.0f) / 4.0f;
  const std::size_t merged = data.uniqueNumberMerged.size();
  // Bad entries are removed, not clamped, since a clamped one would claim a merge of a number the
  // list never held. Comparing sizes afterwards gives one warning however many go.
  std::erase_if(data.uniqueNumberMerged, [](int n) { return n < 1 || n > LOADED_COUNT_LIMIT; });
  if (data.uniqueNumberMerged.size() != merged) {
    engine::Log::Warning("The saved game's list of merged numbers held numbers out of range; they are dropped");
  }
}

// --- the file ---

void GameSave::WriteJson(JsonWriter& writer) const {
  writer.BeginObject();
  writer.Key("isValid").Bool(isValid);
  writer.Key("mode").OptionalString(mode);
  writer.Key("configId").OptionalString(configId);
  writer.Key("currentTurn").Int(currentTurn);
  writer.Key("difficulty").Int(difficulty);
  writer.Key("data");
  // Missing table data is written as an explicit null, which ReadJson treats the same as an absent
  // member.
  if (data) {
    WriteTableData(writer, *data);
  } else {
    writer.Null();
  }
  writer.Key("chipIdCounter").Int(chipIdCounter);
  writer.Key("chips").BeginArray();
  for (const ChipSave& chip : chips) chip.WriteJson(writer);
  writer.EndArray();
  writer.Key("groups").BeginArray();
  for (const GroupSave& group : groups) group.WriteJson(writer);
  writer.EndArray();
  writer.Key("secondsPlayed").Float(secondsPlayed);
  writer.EndObject();
}

// Fills the save with what the reader can deliver and leaves the problems in the reader for the
// caller to judge. Values are not checked against their ranges here.
GameSave GameSave::ReadJson(JsonObjectReader& reader) {
  GameSave save;
  reader.Read("isValid", save.isValid);
  reader.Read("mode", save.mode);
  reader.Read("configId", save.configId);
  reader.Read("currentTurn", save.currentTurn);
  reader.Read("difficulty", save.difficulty);
  if (const Json* data = reader.Member("data"); data != nullptr && !data->is_null()) {
    if (reader.Object("data") != nullptr) {
      JsonObjectReader nested(*data, "");
      // The table data is kept even when some of its members had problems, unlike a chip or group,
      // which is dropped whole. Relaying still reports those problems under "data".
      save.data = std::make_shared<TableData>(ReadTableData(nested));
      Relay(reader, "data", nested);
    }
  }
  reader.Read("chipIdCounter", save.chipIdCounter);
  ReadRecords(reader, "chips", save.chips);
  ReadRecords(reader, "groups", save.groups);
  reader.Read("secondsPlayed", save.secondsPlayed);
  return save;
}

}  // namespace game
