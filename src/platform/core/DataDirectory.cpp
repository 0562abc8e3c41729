/*
 * Settles the folder for the game's files once, at construction, and maps plain names onto paths
 * inside it. Reading, writing, testing and removing first go through FilePath, which can refuse
 * the name, and then use the functions of Files.h. WriteFile also calls Ensure, so a read creates
 * no folder.
 */
#include "platform/core/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// A variable set to an empty text counts as unset; an empty HOME would otherwise give the relative
// path .local/share/merge-game.
std::optional<std::string> NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Keeps the path as given when it cannot be made absolute, so construction goes on without an
// exception from the lookup.
std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal();
}

}  // namespace

DataDirectory::DataDirectory() : DataDirectory(DefaultPath(std::nullopt)) {}

// Made absolute once, so a later change of the working folder cannot move the saves.
DataDirectory::DataDirectory(std::filesystem::path path) : _path(Absolute(path)) {}

std::filesystem::path DataDirectory::DefaultPath(const std::optional<std::string>& dataDirOption) {
  if (dataDirOption && !dataDirOption->empty()) return *dataDirOption;
  if (auto env = NonEmptyEnv("MERGE_DATA_DIR")) return *env;
  if (auto xdg = NonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(*xdg) / kFolderName;
  if (auto home = NonEmptyEnv("HOME")) {
    return std::filesystem::path(*home) / ".local" / "share" / kFolderName;
  }
  return std::filesystem::path(kFolderName);  // no home at all: beside the working folder
}

// Looks at the disk on each call, so a folder that vanished is made again; only the error line is
// limited to once.
bool DataDirectory::Ensure() {
  std::error_code ec;
  if (std::filesystem::is_directory(_path, ec)) return true;
  std::filesystem::create_directories(_path, ec);
  if (!ec && std::filesystem::is_directory(_path, ec)) return true;
  if (!_reportedFailure) {
    _reportedFailure = true;
    Log::ErrorF("Cannot create data directory \"{}\": {}", _path.string(),
                ec ? ec.message() : std::string("a file is in the way"));
  }
  return false;
}

std::optional<std::filesystem::path> DataDirectory::FilePath(std::string_view name) const {
  std::filesystem::path relative(name);
  bool bad = name.empty() || relative.is_absolute() || relative.has_root_name();
  // Whole parts are compared: "a..b.json" passes, "logs/../x" does not. Absolute names are stopped
  // too, because joining one with / would discard _path.
  for (const auto& part : relative) {
    if (part == "..") bad = true;
  }
  if (bad) {
    Log::ErrorF("Refused data file name \"{}\": not a plain name inside the data directory", name);
    return std::nullopt;
  }
  return _path / relative;
}

bool DataDirectory::WriteFile(std::string_view name, std::string_view text) {
  auto path = FilePath(name);
  if (!path) return false;
  if (!Ensure()) {
    Log::ErrorF("Cannot write file \"{}\": the data directory is not available", path->string());
    return false;
  }
  std::error_code ec;
  // For "logs/today.txt" the parent is the logs folder, which Ensure does not make. The error code
  // only prevents a throw; the result comes from the write below.
  if (path->parent_path() != _path) std::filesystem::create_directories(path->parent_path(), ec);
  return AtomicWriteFile(*path, text);
}

std::optional<std::string> DataDirectory::ReadFile(std::string_view name) const {
  auto path = FilePath(name);
  if (!path) return std::nullopt;
  return engine::ReadDataFile(*path);
}

bool DataDirectory::Exists(std::string_view name) const {
  auto path = FilePath(name);
  return path && FileExists(*path);
}

bool DataDirectory::Remove(std::string_view name) const {
  auto path = FilePath(name);
  return path && RemoveFile(*path);
}

}  // namespace engine
