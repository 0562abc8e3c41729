/*
 * Reads whole files, and replaces files by filling a temporary one beside the target and renaming
 * it over.
 */
#include "platform/services/ServiceFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine::service_files {

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

bool WriteTextAtomically(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  // The error is not examined here: if the directory is missing, the open below fails.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary = path.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < text.size()) {
    // One write may take only part of the text, so the loop goes on from the first byte not yet
    // written.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      std::filesystem::remove(temporary, error);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so the target's name never points to text that has not been flushed.
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace engine::service_files
