/*
 * Resolves local names to paths in the data directory, then saves, reads or deletes the files
 * there. When a FileWriter is current, SaveText queues the text on it, so Exists, LoadJson and
 * Delete consult its pending text as well as the disk. Without one, SaveText does the writing
 * itself before it returns.
 */
#include "persistence/Persistence.h"

#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace game {

using engine::Current;
using engine::DataDirectory;

std::filesystem::path Persistence::DefaultPath() { return Current<DataDirectory>::Get().Path(); }

std::optional<std::filesystem::path> Persistence::FullPath(std::string_view localPath) {
  return Current<DataDirectory>::Get().FilePath(localPath);
}

namespace {

// The writer's newest text for the file, when one is not on disk yet.
std::optional<std::string> PendingText(const std::filesystem::path& path) {
  // With no current writer nothing can be pending, so callers fall through to the disk.
  engine::FileWriter* writer = Current<engine::FileWriter>::TryGet();
  return writer != nullptr ? writer->PendingText(path) : std::nullopt;
}

}  // namespace

bool Persistence::Exists(std::string_view localPath) {
  const auto path = FullPath(localPath);
  // A file saved for the first time may so far exist only as pending text, which the disk check
  // alone would miss.
  return path && (engine::FileExists(*path) || PendingText(*path).has_value());
}

void Persistence::HandOverSaves() {
  if (engine::FileWriter* writer = Current<engine::FileWriter>::TryGet()) writer->HandOver();
}

void Persistence::WaitForSaves() {
  if (engine::FileWriter* writer = Current<engine::FileWriter>::TryGet()) writer->Flush();
}

bool Persistence::LastSaveFailed(std::string_view localPath) {
  engine::FileWriter* writer = Current<engine::FileWriter>::TryGet();
  // Asked every frame: no path is made while every write has gone well.
  if (writer == nullptr || !writer->AnyWriteFailed()) return false;
  const auto path = FullPath(localPath);
  return path && writer->LastWriteFailed(*path);
}

bool Persistence::SaveText(std::string_view text, std::string_view localPath, std::string* error,
                           const char* copyLocalPath, std::string* copyError) {
  DataDirectory& directory = Current<DataDirectory>::Get();
  const auto path = directory.FilePath(localPath);
  if (!path) {
    if (error) *error = "not a file name inside the data directory: " + std::string(localPath);
    return false;
  }
  // Comes before the hand-over as well, so a directory that cannot be created is reported to this
  // caller at once.
  if (!directory.Ensure()) {
    if (error) *error = "the data directory cannot be created: " + directory.Path().string();
    return false;
  }
  std::optional<std::filesystem::path> copy;
  if (copyLocalPath != nullptr) copy = directory.FilePath(copyLocalPath);
  if (engine::FileWriter* writer = Current<engine::FileWriter>::TryGet()) {
    // The writer gets its own string, since the caller's view may be gone by the time the text is
    // written.
    writer->Write(*path, std::string(text), std::move(copy));
    return true;
  }
  if (!engine::AtomicWriteFile(*path, text, error)) return false;
  if (copy) {
    std::string failure;
    // Giving SaveCopy a string keeps it from logging. A failed copy does not change the result,
    // because the main file is already written.
    if (!SaveCopy(text, copyLocalPath, &failure) && copyError != nullptr) *copyError = failure;
  }
  return true;
}

bool Persistence::SaveCopy(std::string_view text, std::string_view localPath, std::string* error) {
  const auto path = FullPath(localPath);
  if (!path) return false;
  std::string failure;
  if (engine::WriteFileInPlace(*path, text, &failure)) return true;
  if (error != nullptr) {
    *error = failure;
  } else {
    engine::Log::Error(failure);
  }
  return false;
}

std::optional<engine::Json> Persistence::LoadJson(std::string_view localPath, LoadStatus& status, std::string& error) {
  const auto path = FullPath(localPath);
  if (!path) {
    status = LoadStatus::Unreadable;
    error = "not a file name inside the data directory: " + std::string(localPath);
    return std::nullopt;
  }
  engine::FileReadResult file;
  // Pending text wins, as the file may still hold the save before it.
  if (std::optional<std::string> pending = PendingText(*path)) {
    file.status = engine::ReadStatus::Ok;
    file.text = std::move(*pending);
  } else {
    file = engine::ReadDataFileResult(*path);
  }
  // Kept apart from Unreadable: Profile::Load answers a missing file with the backup or a fresh
  // profile, but sets a broken one aside.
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
  // After a successful parse the status is still unset here; Load chooses Ok or Invalid once the
  // members are read.
  return json;
}

void Persistence::Delete(std::string_view localPath) {
  const auto path = FullPath(localPath);
  if (!path) return;
  if (PendingText(*path)) Current<engine::FileWriter>::Get().Flush();  // or it comes back
  // Checked after the flush, which may only just have created the file.
  if (!engine::FileExists(*path)) {
    engine::Log::Warning("File does not exist:" + path->string());
    return;
  }
  engine::RemoveFile(*path);
}

}  // namespace game
