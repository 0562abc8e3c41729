#pragma once
// Small file operations for the data directory. None of them throws; each failure writes one
// clear error line naming the file and the cause, and is reported through the return value.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `text` so that a crash or power cut leaves either the old or the new file,
// never a part of one: a temporary file in the same folder is written, flushed to disk and renamed
// over the target, then the folder itself is flushed. The folder must exist. A symbolic link at
// `path` is set aside (see SetAsideLink), never written through.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// True while `path` is the temporary file of an AtomicWriteFile still running in this process
// (on any thread): a clean-up of leftover temporaries must not take it away mid-write.
bool IsTemporaryInUse(const std::filesystem::path& path);

// Overwrites `path` in place without waiting for the disk and without the atomic replace: for a
// spare copy beside a flushed original, where a copy torn by a crash only means that copy is not
// used. False and `error` set when it cannot be written (nothing logged, except for a symbolic
// link in its place, which is set aside as OpenDataFile does).
bool WriteFileInPlace(const std::filesystem::path& path, std::string_view text, std::string* error);

enum class ReadStatus { Ok, Missing, Failed };

struct FileReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::string text;   // the contents when Ok
  std::string error;  // why not, when Missing or Failed
};

// Files larger than this are refused instead of being read into memory.
inline constexpr std::size_t kMaxReadFileBytes = 64u * 1024u * 1024u;

// Reads a whole file. A missing file is the normal "nothing saved yet" case and logs nothing;
// any other failure (a folder, no permission, too large, an I/O error) logs an error line.
FileReadResult ReadFileResult(const std::filesystem::path& path);
// The contents, or nullopt when the file is missing or unreadable (see ReadFileResult).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Opens `path` with `flags` (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...) only when it is a
// regular file: the open never blocks (a named pipe in a file's place is refused, not waited
// on). Returns the descriptor, or -1 with errno set (ENOENT for a missing file) and the cause in
// `error`. Logs nothing.
int OpenRegularFile(const std::filesystem::path& path, int flags, std::string& error);

// The game's own files (everything in the data folder) are never opened through a symbolic
// link: a link in a file's place would send a write, an append or a truncation to whatever it
// points at. A link found there is set aside (renamed "<name>.link-<UTC time>", the link itself,
// its target untouched) with an error line, and the name is then free for a file of our own.
//
// SetAsideLink: true when `path` holds no link (none was there, or it has been moved); false,
// with an error line, when a link is there and cannot be moved.
bool SetAsideLink(const std::filesystem::path& path);
// OpenRegularFile for a data file: a link is set aside first, then the open goes on (with
// O_CREAT a new file is made; without it the file reads as missing, errno ENOENT).
int OpenDataFile(const std::filesystem::path& path, int flags, std::string& error);
// ReadFileResult for a data file: a link is set aside and the file reads as missing.
FileReadResult ReadDataFileResult(const std::filesystem::path& path);
std::optional<std::string> ReadDataFile(const std::filesystem::path& path);

// Why a path given for output (a dump, a picture, a simulator's lines or report) must not be
// written: it exists and is not a regular file ("it is a character device", "it is a folder",
// "it is a symbolic link", ...). Writing there would replace a device node by a file, or write
// through a link. Empty when the path may be written: nothing is there, or a regular file.
std::string OutputPathProblem(const std::filesystem::path& path);

// True when `path` names an existing regular file (or a link to one).
bool FileExists(const std::filesystem::path& path);

// Removes a file: true when it was removed, false when it did not exist (no log line) or could
// not be removed (error line).
bool RemoveFile(const std::filesystem::path& path);

// Renames `from` to `to`, replacing `to`; false and an error line on failure.
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a file that cannot be used (corrupt, unreadable) out of the way so it is never silently
// overwritten: "<name>.<tag>-<UTC time>" beside it, e.g. settings.json.corrupt-20260601T093015Z
// (with "-2", "-3"... when that name is taken). Logs a warning line naming both files.
// Returns the new path, or nullopt (and an error line) when it could not be moved.
std::optional<std::filesystem::path> SetAsideFile(const std::filesystem::path& path, std::string_view tag = "corrupt");

// Like SetAsideFile, but the file stays where it is and a copy is written under the set-aside
// name: for a file that is still in use but will be replaced by something that lacks part of it.
std::optional<std::filesystem::path> KeepCopyOfFile(const std::filesystem::path& path, std::string_view tag);

// Removes the temporary files ("<name>.tmp-<pid>-<n>") that writes cut short by a crash or a
// kill left in `folder`, for every file in it. A temporary of a process that is still running
// (this one included, unless the file is older than this process) may be a write in progress
// and stays. Returns how many were removed (a warning line if any).
int RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder);

}  // namespace engine
