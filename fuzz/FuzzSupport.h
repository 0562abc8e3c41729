#pragma once
// Shared by the fuzz targets: a scratch folder for the loaders that read real files, and the
// quiet log a fuzzer wants (millions of error lines are the point, not news).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "persistence/Persistence.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

namespace fuzz {

inline void Quiet() {
  static const bool done = [] {
    engine::Log::SetConsoleLevel(3);
    return true;
  }();
  (void)done;
}

// A folder of this process, emptied before each input. In memory where the machine has a
// shared-memory file system: the loaders flush what they write, and a flush to a real disk takes
// milliseconds, far longer than the loader itself.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "merge-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline void EmptyScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Scratch(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

// Writes the input as `name` in the emptied scratch folder and returns its path.
inline std::filesystem::path PutInput(const char* name, const std::uint8_t* data, std::size_t size) {
  EmptyScratch();
  const std::filesystem::path path = Scratch() / name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// What the game writes of a record reads back without a problem and writes the same text again.
template <typename Record>
void ExpectSameWhenReadBack(const Record& record, const char* name) {
  const std::string text = game::Persistence::ToJsonText(record);
  std::optional<engine::Json> again = engine::ParseJson(text, nullptr);
  if (!again) std::abort();
  engine::JsonObjectReader back(*again, name);
  const Record reread = Record::ReadJson(back);
  if (!back.Problems().empty() || game::Persistence::ToJsonText(reread) != text) std::abort();
}

}  // namespace fuzz
