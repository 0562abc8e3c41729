#pragma once
// The game's resources: text and JSON documents loaded by path from the assets folder.
//
// A path names a file under assets/ without its extension ("configs/default" is
// assets/configs/default.json; ".json" is tried first, then ".txt") or with it
// ("sounds/pops.wav"). A missing resource, or a path that tries to leave the assets folder, gives
// a clear error line and an empty result, never a crash. Loaded texts are kept, so asking again is
// cheap; safe to use from several threads.
//
// The assets folder: the environment variable MERGE_ASSETS_DIR, else the build's own folder
// (compile definition MERGE_ASSETS_DIR). The current instance is reached with Current<Resources>.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/JsonRead.h"

namespace engine {

class Resources final {
 public:
  Resources();  // DefaultAssetsDir()
  explicit Resources(std::filesystem::path assetsDir);

  static std::filesystem::path DefaultAssetsDir();
  const std::filesystem::path& AssetsDir() const { return _assetsDir; }

  // The whole text of a resource, or nullopt with an error line.
  std::optional<std::string> LoadText(std::string_view path);
  // The parsed document, or nullopt with an error line (missing, or not valid JSON).
  std::optional<Json> LoadJson(std::string_view path);
  // Whether the resource exists (no log line either way).
  bool Exists(std::string_view path) const;
  // The file a path stands for, if it exists.
  std::optional<std::filesystem::path> Find(std::string_view path) const;

  // Forgets the cached texts (after assets changed on disk).
  void ClearCache();

 private:
  std::filesystem::path _assetsDir;
  mutable std::mutex _mutex;
  std::map<std::string, std::string, std::less<>> _texts;
};

}  // namespace engine
