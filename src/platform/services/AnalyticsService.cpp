/*
 * Turns each event into one JSON line and appends it to a log of bounded size, either through the
 * file writer's queue or directly in the caller. LogEvent builds the line under _mutex, which
 * guards the event state, and the append runs under _fileMutex, which guards the files, the
 * free-space probe and the append callback. Where both are needed, _mutex is taken first. Append
 * picks the file store or the disk; on disk it checks free space, repairs a torn end once, rotates
 * a full log and then writes.
 */
#include "platform/services/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Current.h"
#include "platform/core/FileStore.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/RandomFactory.h"
#include "platform/time/Clock.h"

namespace engine {

namespace {

// Counts the blocks open to ordinary users, in units of the fragment size: 1000 blocks of 4096
// bytes give 4,096,000. The cast comes first so the product is computed in the wide type.
std::optional<std::uintmax_t> VolumeFreeBytes(const std::filesystem::path& folder) {
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) != 0) return std::nullopt;
  return static_cast<std::uintmax_t>(volume.f_bavail) * volume.f_frsize;
}

// The run's name: the run's random seed (drawn from entropy unless the run is seeded) mixed
// with the time of its first event.
std::string SessionName(const std::string& firstEventTime) {
  // Every byte of the time stamp is folded in, then the shifts spread high bits into low ones. The
  // same seed and time give the same name; without a RandomFactory the time alone decides it. The
  // result is 16 hex digits, hence the 17-byte buffer.
  std::uint64_t mix = 0x9e3779b97f4a7c15ull;
  if (auto* random = Current<RandomFactory>::TryGet()) mix ^= random->Seed();
  for (const char c : firstEventTime) mix = (mix ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  mix ^= mix >> 31;
  mix *= 0xbf58476d1ce4e5b9ull;
  mix ^= mix >> 29;
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(mix));
  return text;
}

}  // namespace

void LocalAnalyticsService::SetLevel(std::string level) {
  std::lock_guard<std::mutex> lock(_mutex);
  _level = std::move(level);
}

void LocalAnalyticsService::SetOnAppend(std::function<void()> onAppend) {
  std::lock_guard<std::mutex> lock(_fileMutex);
  _onAppend = std::move(onAppend);
}

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDirectory, UtcNow utcNow)
    : _directory(std::move(dataDirectory)), _utcNow(std::move(utcNow)) {
  // The clock is looked up at each event, not once here.
  if (!_utcNow) _utcNow = [] { return Clock::Instance().UtcNow().ToIsoString(); };
  _freeSpace = VolumeFreeBytes;
}

void LocalAnalyticsService::SetLimits(std::uintmax_t maxFileBytes, std::uintmax_t reservedFreeBytes) {
  std::lock_guard<std::mutex> lock(_mutex);
  _maxFileBytes = maxFileBytes;
  _reservedFreeBytes = reservedFreeBytes;
}

// Collection starts off, so events logged before it is enabled are dropped. Turning it off does
// not take back lines already queued.
void LocalAnalyticsService::SetCollectionEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(_mutex);
  _collecting = enabled;
}

bool LocalAnalyticsService::IsCollectionEnabled() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _collecting;
}

void LocalAnalyticsService::LogEvent(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::lock_guard<std::mutex> lock(_mutex);
  // Leaves before a number is taken, so events dropped here make no gap in "seq".
  if (!_collecting) return;
  nlohmann::ordered_json line;
  line["name"] = name;
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) line["parameters"][key] = value;
  line["time"] = _utcNow();
  // Named once, from the first collected event's own time stamp, and kept for the life of this
  // object.
  if (_session.empty()) _session = SessionName(line["time"].get<std::string>());
  line["session"] = _session;
  // The number is used up even if Append later fails to write the line, so the log can have gaps
  // but no number twice in one run.
  line["seq"] = _sequence++;
  if (!_level.empty()) line["level"] = _level;
  // Texts from the game may hold anything; invalid UTF-8 is replaced rather than thrown on.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
  // Copied while _mutex is held, because the queued task holds only _fileMutex when it runs.
  const std::uintmax_t maxFileBytes = _maxFileBytes, reservedFreeBytes = _reservedFreeBytes;
  if (FileWriter* writer = Current<FileWriter>::TryGet()) {
    // Queued with _mutex still held, so lines enter the queue in "seq" order. The task captures
    // this, and the flag tells the destructor to flush.
    _queued = true;
    writer->Do([this, text = std::move(text), maxFileBytes, reservedFreeBytes] {
      std::lock_guard<std::mutex> fileLock(_fileMutex);
      Append(text, maxFileBytes, reservedFreeBytes);
      if (_onAppend) _onAppend();
    });
    return;
  }
  // Both mutexes are held from here on, so the callback must not call back into LogEvent or the
  // setters.
  std::lock_guard<std::mutex> fileLock(_fileMutex);
  Append(text, maxFileBytes, reservedFreeBytes);
  if (_onAppend) _onAppend();
}

// Queued tasks use this object's members, so they have to finish before it goes.
LocalAnalyticsService::~LocalAnalyticsService() {
  if (!_queued) return;
  if (FileWriter* writer = Current<FileWriter>::TryGet()) writer->Flush();
}

// A successful disk write in Append clears the flag, so each new run of failures is reported once.
void LocalAnalyticsService::ReportOnce(const std::string& text) {
  if (_reportedWriteError) return;
  _reportedWriteError = true;  // once: a full disk should not flood the log
  Log::Error(text);
}

void LocalAnalyticsService::Append(const std::string& line, std::uintmax_t maxFileBytes,
                                   std::uintmax_t reservedFreeBytes) {
  if (FileStore* store = ActiveFileStore(FilePath())) {
    // The same lines and the same turn-over to the older log, kept by the store.
    const std::optional<std::size_t> size = store->Size(FilePath());
    // With a limit of 262,144, a log of 262,000 bytes and a line of 200 turn over, as 262,200 is
    // too much. An empty log takes even a line longer than the limit.
    if (size && *size > 0 && *size + line.size() > maxFileBytes)
      store->Rename(FilePath(), _directory / OLDER_FILE_NAME);
    store->Append(FilePath(), line);
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(_directory, error);
  // Free space that cannot be told does not stop the write. At the default reserve, a 200-byte
  // line needs 16,777,416 bytes free.
  if (const std::optional<std::uintmax_t> free = _freeSpace ? _freeSpace(_directory) : std::nullopt;
      free && *free < reservedFreeBytes + line.size()) {
    ReportOnce("analytics: the disk is nearly full; events are not kept, so the saves have room");
    return;
  }
  std::string why;
  // Reading is needed as well as appending, since RepairTornEnd looks through the same descriptor.
  int fd = OpenDataFile(FilePath(), O_RDWR | O_APPEND | O_CREAT, why);
  if (fd < 0) {
    ReportOnce("analytics: cannot append to " + FilePath().string() + ": " + why);
    return;
  }
  // Done before the first append, or the new line would be joined to the torn one and both lost.
  if (!_checkedEnd) {
    _checkedEnd = true;
    RepairTornEnd(fd);
  }
  // Measured after the repair; this size is also the length a short write is cut back to.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) + line.size() > maxFileBytes) {
    // Full: it becomes the older log (dropping the one before) and a new one starts.
    ::close(fd);
    // If the rename fails, this line is dropped rather than growing the log past its limit.
    if (!RenameFile(FilePath(), _directory / OLDER_FILE_NAME)) return;
    fd = OpenDataFile(FilePath(), O_RDWR | O_APPEND | O_CREAT, why);
    if (fd < 0) {
      ReportOnce("analytics: cannot append to " + FilePath().string() + ": " + why);
      return;
    }
    // The new log is empty, so a short write must cut back to 0, not to the old log's size.
    info.st_size = 0;
  }
  const ssize_t written = ::write(fd, line.data(), line.size());
  if (written != static_cast<ssize_t>(line.size())) {
    // A line cut short (the disk filled up under it) is taken back, so the file stays whole.
    const int err = errno;
    // With 1000 bytes in the log and 50 of 200 written, the file returns to 1000. If the cut
    // fails, the next append runs the repair again.
    if (written > 0 && ::ftruncate(fd, info.st_size) != 0) _checkedEnd = false;
    ReportOnce("analytics: cannot append to " + FilePath().string() + ": " +
               (written < 0 ? std::string(std::strerror(err)) : std::string("short write")));
  } else {
    _reportedWriteError = false;
  }
  ::close(fd);
}

void LocalAnalyticsService::RepairTornEnd(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) return;
  // Backwards from the end, a block at a time, to the last line end.
  off_t end = info.st_size;
  char block[4096];
  // True while no byte but a line end has been seen; it carries over from block to block.
  bool first = true;
  while (end > 0) {
    // A 10,000-byte file is read as 5904 to 10,000, then 1808 to 5904, then 0 to 1808.
    const off_t start = end > static_cast<off_t>(sizeof(block)) ? end - static_cast<off_t>(sizeof(block)) : 0;
    const ssize_t got = ::pread(fd, block, static_cast<std::size_t>(end - start), start);
    if (got != end - start) return;  // cannot tell; leave it
    for (ssize_t i = got - 1; i >= 0; --i) {
      if (block[i] != '\n') {
        first = false;
        continue;
      }
      if (first) return;  // ends with a line end: whole
      // Keeps the line end itself: start 5904 and i 95 keep 6000 bytes, cutting 4000 off a
      // 10,000-byte file.
      const off_t keep = start + i + 1;
      if (::ftruncate(fd, keep) == 0) {
        Log::WarningF("analytics: cut a torn last line ({} bytes) off {}", info.st_size - keep, FilePath().string());
      }
      return;
    }
    end = start;
  }
  // No line end at all: the whole file is one torn line.
  if (::ftruncate(fd, 0) == 0) {
    Log::WarningF("analytics: cut a torn last line ({} bytes) off {}", info.st_size, FilePath().string());
  }
}

}  // namespace engine
