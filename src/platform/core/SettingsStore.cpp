#include "platform/core/SettingsStore.h"

#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"

namespace engine {

SettingsStore::SettingsStore() : SettingsStore(Current<DataDirectory>::Get().Path() / kFileName) {}

SettingsStore::SettingsStore(std::filesystem::path file) : _file(std::move(file)) { Load(); }

SettingsStore::~SettingsStore() {
  if (_writer != nullptr) _writer->Submit(_file);
}

void SettingsStore::Load() {
  FileReadResult read = ReadDataFileResult(_file);
  if (read.status == ReadStatus::Missing) return;  // nothing stored yet
  if (read.status == ReadStatus::Failed) {
    // Already logged. Moved aside so that the next change cannot overwrite values we never saw.
    Log::ErrorF("Stored settings \"{}\" cannot be read; starting with no settings", _file.string());
    SetAsideFile(_file, "unreadable");
    return;
  }
  std::string error;
  std::optional<nlohmann::json> doc = ParseSettingsText(read.text, &error);
  if (doc && !doc->is_object()) error = std::string("expected an object, found ") + JsonKindName(Json(doc->type()));
  if (!doc || !doc->is_object()) {
    Log::ErrorF("Stored settings \"{}\" are corrupt ({}); starting with no settings", _file.string(), error);
    SetAsideFile(_file);
    return;
  }
  for (const auto& [key, value] : doc->items()) {
    std::int32_t number = 0;
    std::string problem;
    // Only plain values are looked at; an object or an array is reported by its kind alone.
    const Json plain = value.is_object() ? Json::object() : value.is_array() ? Json::array() : Json(value);
    if (JsonToValue(plain, number, &problem)) {
      _values[key] = number;
    } else {
      Log::ErrorF("Stored setting \"{}\" in \"{}\" dropped: {}", key, _file.string(), problem);
    }
  }
}

// The settings file read into a document keyed by name: the ordered document of the saves finds
// members by a linear search, so a file of 100,000 keys would take minutes to read.
std::optional<nlohmann::json> SettingsStore::ParseSettingsText(std::string_view text, std::string* error) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void SettingsStore::SetInt(std::string_view key, int value) {
  auto it = _values.find(key);
  if (it != _values.end() && it->second == value && !Unsaved()) return;
  if (it == _values.end()) {
    _values.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  Changed();
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  if (it == _values.end() && !Unsaved()) return;
  if (it != _values.end()) _values.erase(it);
  Changed();
}

void SettingsStore::DeleteAll() {
  if (_values.empty() && !Unsaved()) return;
  _values.clear();
  Changed();
}

bool SettingsStore::Unsaved() const { return _unsaved || (_writer != nullptr && _writer->LastWriteFailed(_file)); }

// Once there, the folder is taken to stay: the text is made at the end of a frame, which must
// not stat the disk at every change of a setting.
void SettingsStore::EnsureFolder() const {
  if (_folderReady) return;
  std::error_code ec;
  std::filesystem::path folder = _file.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
  }
  _folderReady = folder.empty() || std::filesystem::is_directory(folder, ec);
}

// With a writer, the file's text is made once at the end of the frame however many settings
// changed in it (a store of many keys would otherwise be rewritten whole at every change).
void SettingsStore::Changed() {
  FileWriter* writer = Current<FileWriter>::TryGet();
  if (writer == nullptr) {
    Save();
    return;
  }
  _writer = writer;
  _unsaved = false;
  writer->WriteLater(_file, [this] {
    EnsureFolder();
    return ToJson(_values);
  });
}

bool SettingsStore::Save() {
  EnsureFolder();
  if (_writer != nullptr) _writer->Submit(_file);  // an older text must not land after this one
  _unsaved = !AtomicWriteFile(_file, ToJson(_values));
  return !_unsaved;
}

std::string SettingsStore::ToJson(const std::map<std::string, std::int32_t, std::less<>>& values) {
  JsonWriter writer;
  writer.BeginObject();
  for (const auto& [key, value] : values) writer.Key(key).Int(value);
  writer.EndObject();
  return writer.Take();
}

}  // namespace engine
