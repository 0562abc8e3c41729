#pragma once
// The engine's stored settings: a small store of integers by key ("show_ads", "sfx_enabled",
// ...), kept in "settings.json" in the data directory and written atomically after every change:
// through the current FileWriter when there is one (once per frame, off the main thread),
// else at once.
//
// A settings file that cannot be parsed or read is moved aside (settings.json.corrupt-<time>) with an
// error line, and the store starts empty; it is never silently overwritten. A member that is
// not a 32-bit integer is dropped with an error line. When the file cannot be written the store
// keeps working in memory, logs each failed write, and tries again on the next change.
//
// The current instance is reached with Current<SettingsStore>.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class FileWriter;

class SettingsStore final {
 public:
  static constexpr const char* kFileName = "settings.json";

  // The store in "settings.json" of the current data directory.
  SettingsStore();
  // The store kept in `file` (tests, tools).
  explicit SettingsStore(std::filesystem::path file);
  // Hands a change not yet handed over to the writer.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  // Stores the value and writes the file (only when something changed).
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  // Removes the key and writes the file (only when it was there).
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file now, on this thread; false (and an error line) when it cannot be written.
  bool Save();

  const std::filesystem::path& File() const { return _file; }

  // The file's text for a set of values (sorted by key, indented like the save files).
  static std::string ToJson(const std::map<std::string, std::int32_t, std::less<>>& values);

 private:
  void Load();
  static std::optional<nlohmann::json> ParseSettingsText(std::string_view text, std::string* error);
  void Changed();
  bool Unsaved() const;
  void EnsureFolder() const;
  mutable bool _folderReady = false;

  std::filesystem::path _file;
  std::map<std::string, std::int32_t, std::less<>> _values;
  bool _unsaved = false;
  FileWriter* _writer = nullptr;  // the writer holding a request for this file, if any
};

}  // namespace engine
