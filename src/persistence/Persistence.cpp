#include "persistence/Persistence.h"

#include <fstream>

#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace game {

using engine::Current;
using engine::DataDirectory;

std::filesystem::path Persistence::DefaultPath() { return Current<DataDirectory>::Get().Path(); }

std::optional<std::filesystem::path> Persistence::FullPath(std::string_view localPath) {
  return Current<DataDirectory>::Get().FilePath(localPath);
}

bool Persistence::Exists(std::string_view localPath) {
  const auto path = FullPath(localPath);
  return path && engine::FileExists(*path);
}

bool Persistence::SaveText(std::string_view text, std::string_view localPath, std::string* error) {
  DataDirectory& directory = Current<DataDirectory>::Get();
  const auto path = directory.FilePath(localPath);
  if (!path) {
    if (error) *error = "not a file name inside the data directory: " + std::string(localPath);
    return false;
  }
  if (!directory.Ensure()) {
    if (error) *error = "the data directory cannot be created: " + directory.Path().string();
    return false;
  }
  return engine::AtomicWriteFile(*path, text, error);
}

bool Persistence::SaveCopy(std::string_view text, std::string_view localPath) {
  const auto path = FullPath(localPath);
  if (!path) return false;
  std::filesystem::path temporary = *path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      engine::Log::ErrorF("Cannot write {}", temporary.string());
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  return engine::RenameFile(temporary, *path);
}

std::optional<engine::Json> Persistence::LoadJson(std::string_view localPath, LoadStatus& status, std::string& error) {
  const auto path = FullPath(localPath);
  if (!path) {
    status = LoadStatus::Unreadable;
    error = "not a file name inside the data directory: " + std::string(localPath);
    return std::nullopt;
  }
  engine::FileReadResult file = engine::ReadFileResult(*path);
  if (file.status == engine::ReadStatus::Missing) {
    status = LoadStatus::Missing;
    return std::nullopt;
  }
  if (file.status != engine::ReadStatus::Ok) {
    status = LoadStatus::Unreadable;
    error = file.error;
    return std::nullopt;
  }
  std::string parseError;
  std::optional<engine::Json> json = engine::ParseJson(file.text, &parseError);
  if (!json) {
    status = LoadStatus::Invalid;
    error = std::string(localPath) + " is not JSON: " + parseError;
  }
  return json;
}

void Persistence::Delete(std::string_view localPath) {
  const auto path = FullPath(localPath);
  if (!path) return;
  if (!engine::FileExists(*path)) {
    engine::Log::Warning("File does not exist:" + path->string());
    return;
  }
  engine::RemoveFile(*path);
}

}  // namespace game
