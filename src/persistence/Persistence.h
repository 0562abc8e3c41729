#pragma once
// The file layer of the game's saves: JSON records in the persistent data directory (the
// current engine::DataDirectory), each written whole through an atomic replace, so a crash
// leaves either the previous file or the new one.
//
// With a current engine::FileWriter (the running game) a save only hands its text over: the
// writer thread puts it on disk after the frame, and every read here sees the newest text asked
// for even before it is on disk. Without one (tools, tests of one class) it is written at once.
//
// A record type T can be saved and loaded when it has
//   void WriteJson(engine::JsonWriter&) const;              // one object, members in order
//   static T ReadJson(engine::JsonObjectReader&);           // lenient, reports bad members
#include <concepts>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"

namespace game {

template <typename T>
concept JsonRecord = requires(const T& record, engine::JsonWriter& writer, engine::JsonObjectReader& reader) {
  record.WriteJson(writer);
  { T::ReadJson(reader) } -> std::same_as<T>;
};

enum class LoadStatus {
  Ok,          // read, every known member usable
  Missing,     // no such file: nothing saved yet
  Unreadable,  // the file is there but could not be read (permissions, I/O, too large)
  Invalid,     // read, but not JSON, not an object, or some members were unusable
};

template <typename T>
struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  // Ok: the record. Invalid with a JSON object: the record with every usable member (the rest
  // fresh). Otherwise empty.
  std::optional<T> value;
  std::string error;                  // why not Ok (empty when Ok or Missing)
  std::vector<std::string> problems;  // one line per unusable member

  bool Ok() const { return status == LoadStatus::Ok; }
};

class Persistence final {
 public:
  // The persistent data directory.
  static std::filesystem::path DefaultPath();
  // The full path of a file in it; nothing (and an error line) for a name that would leave it.
  static std::optional<std::filesystem::path> FullPath(std::string_view localPath);

  static bool Exists(std::string_view localPath);

  // Serialises `target` indented and replaces the file atomically (creating the directory if
  // needed). False when it could not be written (or, with a writer, not even asked for); the
  // cause is logged and put in `error`. A write that fails later on the writer is logged there
  // and shows in LastSaveFailed.
  template <JsonRecord T>
  static bool SaveAsJSON(const T& target, std::string_view localPath, std::string* error = nullptr) {
    return SaveText(ToJsonText(target), localPath, error);
  }
  template <JsonRecord T>
  static std::string ToJsonText(const T& target) {
    engine::JsonWriter writer(engine::JsonWriter::Style::Indented);
    target.WriteJson(writer);
    return writer.Take();
  }
  // Atomic and flushed to disk: before it returns, or on the writer. With `copyLocalPath` the
  // same text then goes to that file as a spare copy (see SaveCopy), once the file is written.
  // Written at once, a failed copy is put in `copyError` (not logged); the writer logs the
  // first failure of a copy itself.
  static bool SaveText(std::string_view text, std::string_view localPath, std::string* error = nullptr,
                       const char* copyLocalPath = nullptr, std::string* copyError = nullptr);
  // Waits until every save asked for is on disk (pause, quit); nothing to do without a writer.
  static void WaitForSaves();
  // Hands what was asked for to the file writer now and goes on (a pause: the frame must not wait).
  static void HandOverSaves();
  // Whether the last write of the file on the writer failed.
  static bool LastSaveFailed(std::string_view localPath);
  // Overwrites the file without waiting for the disk and without the atomic replace: for a copy
  // beside a flushed original (a backup), where a copy torn by a crash or power cut only means
  // that copy is not used. About 20 us instead of the ~800 us of a flushed atomic write.
  // A failure is logged, or put in `error` instead when one is given.
  static bool SaveCopy(std::string_view text, std::string_view localPath, std::string* error = nullptr);

  // Reads and parses the file. Logs nothing itself: the caller decides what a failure means.
  template <JsonRecord T>
  static LoadResult<T> Load(std::string_view localPath) {
    LoadResult<T> result;
    std::optional<engine::Json> json = LoadJson(localPath, result.status, result.error);
    if (!json) return result;
    engine::JsonObjectReader reader(*json, std::string(localPath));
    T value = T::ReadJson(reader);
    result.problems = reader.Problems();
    if (result.problems.empty()) {
      result.status = LoadStatus::Ok;
    } else {
      result.status = LoadStatus::Invalid;
      result.error = result.problems.front();
    }
    if (reader.IsObject()) result.value = std::move(value);
    return result;
  }

  // Deletes the file if it exists; otherwise logs "File does not exist:" and the full path.
  static void Delete(std::string_view localPath);

 private:
  // The parsed document, or nothing with `status` and `error` set.
  static std::optional<engine::Json> LoadJson(std::string_view localPath, LoadStatus& status, std::string& error);
};

}  // namespace game
