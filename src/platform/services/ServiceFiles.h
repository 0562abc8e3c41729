#pragma once
// Small file helpers the local services use for their own files in the data directory.
#include <filesystem>
#include <optional>
#include <string>

namespace engine::service_files {

// The whole file, or none when it does not exist or cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& path);
// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool WriteTextAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace engine::service_files
