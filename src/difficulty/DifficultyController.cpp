/*
 * Keeps one set of turn and group values in force and changes it as the difficulty level changes.
 * Init ties the controller to the board's score, reads both documents and applies the start-up
 * level. From then on each new score goes through IncreaseCurrentScore, which calls SetDifficulty
 * when a trigger point is reached. ParseSettings checks a whole document before LoadFromFile swaps
 * it in, so a bad one leaves the earlier levels untouched. Loading does not apply anything by
 * itself: the values move when SetDifficulty runs, and the static getters read them from the
 * current controller.
 */
#include "difficulty/DifficultyController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "board/Table.h"
#include "persistence/Consts.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Files.h"
#include "platform/core/FloatChars.h"
#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/services/UrlOpener.h"

namespace game {

namespace {

using engine::Json;
using Keys = Consts::Keys;

// A remote text can be anything; the error line quotes this much of it.
constexpr std::size_t kQuotedTextLimit = 2000;

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Decimal integer, optional sign, surrounding white space allowed, nothing else.
std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  // std::from_chars accepts a leading minus but not a plus, so the plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end test is what refuses
  // "12a" and "17.5". A number too large for an int comes back as an error, not as a cut value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Decimal number with a point ("20.0", "17.5", "20"); a finite value of zero or more.
std::optional<float> ParseSeconds(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::optional<float> value = engine::ParseFloatChars(text, engine::FloatFormat::Fixed);
  // A NaN is not below zero, so the sign test alone would let it through; isfinite stops it, and
  // infinity as well.
  if (!value || !std::isfinite(*value) || *value < 0.0f) return std::nullopt;
  return value;
}

// These are the keys SetDifficulty applies, and the two lists must stay in step. A key handled
// there but absent here would skip the check in ParseSettings, and a bad value would then silently
// keep the old number.
bool IsRecognised(const std::string& key) {
  return key == Keys::CHANCE_TO_CREATE_GROUP || key == Keys::CHANCE_TO_CREATE_CONNECTION ||
         key == Keys::MAX_GROUPS_COUNT || key == Keys::MAX_CONNECTIONS_PER_GROUP || key == Keys::TURN_TIME;
}

// Each key must be tested with the parser SetDifficulty uses for it: "17.5" is good for TURN_TIME,
// but the other recognised keys need a whole number.
bool ValueParses(const KeyValue& pair) {
  if (pair.key == Keys::TURN_TIME) return ParseSeconds(pair.value).has_value();
  return ParseInt(pair.value).has_value();
}

// A value written as a string, or as a bare number by a hand-edited document.
std::optional<std::string> TextOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  // A float keeps its point in the text: a bare 20.0 becomes "20.0", which works as a turn time
  // but is refused by ParseInt for the other recognised keys.
  if (value.is_number_float()) return value.dump();
  return std::nullopt;
}

std::optional<Difficulty> DifficultyOf(const Json& value) {
  // The order must match the enumeration, because the index found becomes the level: "Hard" stands
  // at 3, the value of Difficulty::Hard.
  static constexpr std::array<const char*, 5> names = {"VeryEasy", "Easy", "Medium", "Hard", "VeryHard"};
  if (value.is_number_integer()) {
    // Read as 64 bits so that a huge number fails the range test. Cut to 32 bits, 4294967296 would
    // turn into 0 and pass as VeryEasy.
    const auto n = value.get<std::int64_t>();
    if (n >= 0 && n <= 4) return static_cast<Difficulty>(n);
    return std::nullopt;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (text == names[i]) return static_cast<Difficulty>(i);
    }
  }
  return std::nullopt;
}

engine::Resources* CurrentResources() { return engine::Current<engine::Resources>::TryGet(); }

DifficultyController* Applied() { return engine::Current<DifficultyController>::TryGet(); }

}  // namespace

DifficultyController::~DifficultyController() = default;

// ---------------------------------------------------------------------------------------------
// Documents

std::optional<std::vector<DifficultyController::DifficultySetting>> DifficultyController::ParseSettings(
    std::string_view json) {
  std::optional<Json> document = engine::ParseJson(json, nullptr);
  // An empty list counts as invalid, since swapping it in would leave SetDifficulty with no level
  // to apply.
  if (!document || !document->is_array() || document->empty()) return std::nullopt;
  std::vector<DifficultySetting> settings;
  settings.reserve(document->size());
  for (const Json& level : *document) {
    DifficultySetting setting;
    if (level.is_null()) {
      // A null level keeps its place as a level without values. Dropping it would shift the ones
      // after it, because the position in the list is the level number.
      settings.push_back(std::move(setting));
      continue;
    }
    if (!level.is_object()) return std::nullopt;
    const auto values = level.find("values");
    if (values != level.end() && !values->is_null()) {
      if (!values->is_array()) return std::nullopt;
      for (const Json& entry : *values) {
        // Pairs are found by key, not by position, so a null entry can be left out, unlike a null
        // level.
        if (entry.is_null()) continue;
        if (!entry.is_object()) return std::nullopt;
        KeyValue pair;
        if (const auto key = entry.find("key"); key != entry.end() && !key->is_null()) {
          if (!key->is_string()) return std::nullopt;
          pair.key = key->get<std::string>();
        }
        if (const auto value = entry.find("value"); value != entry.end() && !value->is_null()) {
          std::optional<std::string> text = TextOf(*value);
          if (!text) return std::nullopt;
          pair.value = std::move(*text);
        }
        // A recognised value that cannot be applied would fail half-way through a level.
        if (IsRecognised(pair.key) && !ValueParses(pair)) return std::nullopt;
        // Unknown keys are kept as well: SetDifficulty passes over them, and SettingsText includes
        // them when it writes the levels out.
        setting.values.push_back(std::move(pair));
      }
    }
    settings.push_back(std::move(setting));
  }
  return settings;
}

bool DifficultyController::LoadFromFile(std::string_view json) {
  // Text of nothing but white space counts as empty too, so Import of a blank file answers true
  // with the levels unchanged.
  if (Trim(json).empty()) return true;
  std::optional<std::vector<DifficultySetting>> settings = ParseSettings(json);
  if (!settings) {
    std::string quoted(json.substr(0, kQuotedTextLimit));
    // A text of 2500 bytes is quoted up to byte 2000 and followed by "... (500 more characters)".
    if (json.size() > kQuotedTextLimit)
      quoted += fmt::format("... ({0} more characters)", json.size() - kQuotedTextLimit);
    engine::Log::Error("Corrupted difficulty data:" + quoted);
    return false;
  }
  difficultySettings = std::move(*settings);
  return true;
}

// The outer shape is the one ParseSettings reads, a list of objects that each hold a "values"
// list. A level that was null in the document comes out with an empty list.
std::string DifficultyController::SettingsText() const {
  engine::JsonWriter writer(engine::JsonWriter::Style::Indented);
  writer.BeginArray();
  for (const DifficultySetting& setting : difficultySettings) {
    writer.BeginObject().Key("values").BeginArray();
    for (const KeyValue& pair : setting.values) pair.WriteJson(writer);
    writer.EndArray().EndObject();
  }
  writer.EndArray();
  return writer.Take();
}

void DifficultyController::LoadTriggers() {
  engine::Resources* resources = CurrentResources();
  if (resources == nullptr) {
    engine::Log::Error("No resources to read the difficulty trigger points from");
    return;
  }
  std::optional<Json> document = resources->LoadJson(TRIGGERS_RESOURCE);
  if (!document) return;  // the resources said why
  if (!document->is_object()) {
    engine::Log::ErrorF("The difficulty trigger points \"{0}\" are not an object; the level stays as it is",
                        TRIGGERS_RESOURCE);
    return;
  }
  if (const auto start = document->find("currentDifficulty"); start != document->end()) {
    // A valid level here replaces one given by SetStartingDifficulty; a missing or invalid one
    // leaves that in force, and the trigger points are still read.
    if (std::optional<Difficulty> level = DifficultyOf(*start)) {
      _currentDifficulty = *level;
    } else {
      engine::Log::ErrorF("The start-up difficulty in \"{0}\" is not a level: {1}", TRIGGERS_RESOURCE, start->dump());
    }
  }
  const auto triggers = document->find("difficultyTriggers");
  if (triggers == document->end()) return;
  if (!triggers->is_array()) {
    engine::Log::ErrorF("The trigger points in \"{0}\" are not a list", TRIGGERS_RESOURCE);
    return;
  }
  // Gathered aside and swapped in at the end, so the early returns above keep the old points. A
  // list whose entries are all skipped does replace them, with no points at all.
  std::vector<DifficultyTriggerPoint> points;
  for (const Json& entry : *triggers) {
    DifficultyTriggerPoint point;
    std::optional<Difficulty> level;
    bool ok = entry.is_object();
    if (ok) {
      const auto score = entry.find("scoreToTrigger");
      const auto difficulty = entry.find("difficulty");
      std::string problem;
      // The chain stops at the first failure, so neither iterator is read before its test against
      // end(), and `level` is sure to hold a value when `ok` stays true.
      ok = score != entry.end() && engine::JsonToValue(*score, point.scoreToTrigger, &problem) &&
           difficulty != entry.end() && (level = DifficultyOf(*difficulty)).has_value();
    }
    if (!ok) {
      engine::Log::ErrorF("A trigger point in \"{0}\" is not a score and a level; skipped: {1}", TRIGGERS_RESOURCE,
                          entry.dump());
      continue;
    }
    point.difficulty = *level;
    points.push_back(point);
  }
  difficultyTriggers = std::move(points);
}

void DifficultyController::Init(Table& table) { Init(&table); }

void DifficultyController::Init(Table* table) {
  if (table != nullptr) {
    // The board may outlive the controller or the other way round: the handler checks a token
    // that dies with the controller, and the controller never reaches back into the board.
    auto alive = std::make_shared<DifficultyController*>(this);
    // The member keeps the token alive after Init returns, while the handler holds it weakly. A
    // second Init replaces the token, so the handler added by the first one goes quiet as well.
    _alive = alive;
    _table = table;
    _scoreSubscription =
        table->ScoreUpdate.Add([weak = std::weak_ptr<DifficultyController*>(alive)](TableScoreUpdateData data) {
          if (auto self = weak.lock()) (*self)->IncreaseCurrentScore(data.newValue);
        });
  } else {
    engine::Log::Error("The difficulty controller has no board: the level will not follow the score");
  }
  // Must come before SetDifficulty below, because the triggers document may change the level that
  // is applied there.
  LoadTriggers();
  engine::Resources* resources = CurrentResources();
  std::optional<std::string> text = resources != nullptr ? resources->LoadText(SETTINGS_RESOURCE) : std::nullopt;
  if (text) {
    // The answer can be ignored: a failed load has already written its error line, and
    // SetDifficulty copes with having no levels.
    LoadFromFile(*text);
  } else if (resources == nullptr) {
    engine::Log::Error("No resources to read the difficulty settings from");
  }
  SetDifficulty(_currentDifficulty);
}

// ---------------------------------------------------------------------------------------------
// Levels

void DifficultyController::SetDifficulty(Difficulty difficulty) {
  // Recorded even if there are no settings to apply, so IncreaseCurrentScore still compares
  // against the right level and does not fire the same trigger point again.
  _currentDifficulty = difficulty;
  if (difficultySettings.empty()) {
    engine::Log::ErrorF("No difficulty settings to apply level {0}; the values stay as they are",
                        static_cast<int>(difficulty));
    return;
  }
  const int level = static_cast<int>(difficulty);
  std::size_t index = 0;
  // A list with fewer than five levels serves its last entry for the higher ones: with 3 entries,
  // Hard (3) uses index 2. The empty case has returned above, so size() - 1 cannot wrap round.
  if (level >= 0 && level <= 4)
    index = std::min<std::size_t>(static_cast<std::size_t>(level), difficultySettings.size() - 1);
  // A key this level does not name keeps the value already in force, so what a level gives can
  // depend on the one before it. If a key appears twice, the later pair wins.
  for (const KeyValue& pair : difficultySettings[index].values) {
    if (pair.key == Keys::CHANCE_TO_CREATE_GROUP) {
      // ParseSettings has refused values that do not parse; the fallback covers pairs put straight
      // into the public difficultySettings.
      _chanceToCreateGroup = ParseInt(pair.value).value_or(_chanceToCreateGroup);
      engine::Log::InfoF("{0}: {1}", pair.key, _chanceToCreateGroup);
    } else if (pair.key == Keys::CHANCE_TO_CREATE_CONNECTION) {
      _chanceToCreateConnection = ParseInt(pair.value).value_or(_chanceToCreateConnection);
      engine::Log::InfoF("{0}: {1}", pair.key, _chanceToCreateConnection);
    } else if (pair.key == Keys::MAX_GROUPS_COUNT) {
      // Held to 0..MAX_GROUPS_LIMIT whatever the document says: "9" gives 4 and "-1" gives 0.
      _maxGroupsCount = std::clamp(ParseInt(pair.value).value_or(_maxGroupsCount), 0, MAX_GROUPS_LIMIT);
      engine::Log::InfoF("{0}: {1}", pair.key, _maxGroupsCount);
    } else if (pair.key == Keys::MAX_CONNECTIONS_PER_GROUP) {
      _maxConnectionsPerGroup = ParseInt(pair.value).value_or(_maxConnectionsPerGroup);
      engine::Log::InfoF("{0}: {1}", pair.key, _maxConnectionsPerGroup);
    } else if (pair.key == Keys::TURN_TIME) {
      _turnTime = ParseSeconds(pair.value).value_or(_turnTime);
      engine::Log::InfoF("{0}: {1}", pair.key, _turnTime);
    }
  }
}

// `score` is the new total, not the gain. The current level is compared afresh at each point, so
// one jump can climb several levels: from VeryEasy, with points 100 for Easy and 200 for Medium, a
// score of 250 applies Easy and then Medium.
void DifficultyController::IncreaseCurrentScore(int score) {
  for (const DifficultyTriggerPoint& point : difficultyTriggers) {
    if (score >= point.scoreToTrigger && _currentDifficulty < point.difficulty) SetDifficulty(point.difficulty);
  }
}

// There is no comparison with the current level, so this can lower it: at Hard, with points 100
// for Easy and 200 for Medium, a score of 150 gives Easy. List order matters: with those points
// reversed, 250 would end at Easy. A score below every point leaves the level alone.
void DifficultyController::SetStartingCurrentScore(int score) {
  for (const DifficultyTriggerPoint& point : difficultyTriggers) {
    if (point.scoreToTrigger <= score) SetDifficulty(point.difficulty);
  }
}

// ---------------------------------------------------------------------------------------------
// Development tools

bool DifficultyController::ExtractToFile(engine::IUrlOpener* opener) const {
  engine::DataDirectory* directory = engine::Current<engine::DataDirectory>::TryGet();
  if (directory == nullptr || !directory->Ensure()) return false;
  const std::filesystem::path folder = directory->Path() / EXTRACT_FOLDER;
  std::error_code ec;
  if (std::filesystem::is_symlink(folder, ec)) {
    // Our files stay in the data folder: a link there would take this one elsewhere.
    engine::Log::ErrorF("\"{}\" is a symbolic link, not a folder of the game; nothing is extracted", folder.string());
    return false;
  }
  // This form reports through `ec` instead of throwing; the result of the write below decides the
  // answer.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / EXTRACT_FILE;
  if (!engine::AtomicWriteFile(file, SettingsText())) return false;
  // The file is already written here, so having no opener does not turn the answer into false.
  if (opener == nullptr) opener = engine::Current<engine::IUrlOpener>::TryGet();
  if (opener != nullptr) opener->OpenUrl("file://" + file.string());
  return true;
}

bool DifficultyController::Import() {
  engine::DataDirectory* directory = engine::Current<engine::DataDirectory>::TryGet();
  if (directory == nullptr) return false;
  std::optional<std::string> text = engine::ReadDataFile(directory->Path() / EXTRACT_FOLDER / EXTRACT_FILE);
  if (!text) return false;
  // Replaces the stored levels only; edited values take effect at the next SetDifficulty.
  return LoadFromFile(*text);
}

// ---------------------------------------------------------------------------------------------
// The applied values

int DifficultyController::ChanceToCreateGroup() { return Applied() ? Applied()->_chanceToCreateGroup : 0; }
int DifficultyController::ChanceToCreateConnection() { return Applied() ? Applied()->_chanceToCreateConnection : 0; }
int DifficultyController::MaxGroupsCount() { return Applied() ? Applied()->_maxGroupsCount : 0; }
int DifficultyController::MaxConnectionsPerGroup() { return Applied() ? Applied()->_maxConnectionsPerGroup : 0; }
float DifficultyController::TurnTime() { return Applied() ? Applied()->_turnTime : 0.0f; }

// Needs a current controller, as there is no fallback like the 0 of the getters. The length set
// here lasts until SetDifficulty applies a level that names TURN_TIME.
void DifficultyController::SetTurnTime(float seconds) {
  engine::Current<DifficultyController>::Get()._turnTime = seconds;
}

}  // namespace game
