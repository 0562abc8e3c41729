/*
 * Maps local names to paths in the current data directory and reads, writes and deletes files
 * there. A name the directory refuses yields no path, and each operation then stops before
 * touching the disk. SaveText replaces a file atomically, while SaveCopy trades that protection
 * for speed. LoadJson only parses; the Load template turns the document into a record.
 */
#include "persistence/Persistence.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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
  // Checked after the name, so a refused name does not create the directory.
  if (!directory.Ensure()) {
    if (error) *error = "the data directory cannot be created: " + directory.Path().string();
    return false;
  }
  return engine::AtomicWriteFile(*path, text, error);
}

bool Persistence::SaveCopy(std::string_view text, std::string_view localPath, std::string* error) {
  const auto path = FullPath(localPath);
  if (!path) return false;
  const auto fail = [&](const char* cause) {
    const std::string message = "Cannot write " + path->string() + ": " + cause;
    if (error != nullptr) {
      *error = message;
    } else {
      engine::Log::Error(message);
    }
    return false;
  };
  // Overwritten in place and cut to length, never truncated to zero or renamed over: on ext4 both
  // of those make the kernel flush the data at once, which would cost as much as the flushed
  // original. A copy torn by a crash is not valid JSON and is simply not used.
  std::string refused;
  // O_CREAT makes a missing file but not a missing directory; unlike SaveText, nothing here calls
  // Ensure.
  const int fd = engine::OpenRegularFile(*path, O_WRONLY | O_CREAT, refused);
  if (fd < 0) return fail(refused.c_str());
  std::size_t written = 0;
  bool ok = true;
  // One write may take only part of the text: if 600 of 1000 bytes go out, the next pass starts at
  // byte 600. An interrupted call is repeated with the count unchanged. Empty text skips the loop
  // and goes straight to the cut.
  while (ok && written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  // Cuts off what remains of a longer older file: 300 new bytes over 500 old ones would otherwise
  // leave 200 stale bytes after the JSON. It is skipped after a failed write.
  ok = ok && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
  // Saved before close, which may overwrite errno.
  const int cause = errno;
  ::close(fd);
  return ok || fail(std::strerror(cause));
}

std::optional<engine::Json> Persistence::LoadJson(std::string_view localPath, LoadStatus& status, std::string& error) {
  const auto path = FullPath(localPath);
  if (!path) {
    status = LoadStatus::Unreadable;
    error = "not a file name inside the data directory: " + std::string(localPath);
    return std::nullopt;
  }
  engine::FileReadResult file = engine::ReadFileResult(*path);
  // A missing file sets no error text, as it just means nothing has been saved yet.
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
  // On success the status is left alone, because Load can choose between Ok and Invalid only after
  // reading the members.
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
