#pragma once
// The analytics service, and the local one that appends each event as one JSON line
// (name, parameters, UTC time) to "analytics.jsonl" in the data directory while collection is on.
//
// The event log shares the data folder with the player's saves, which come first: it is kept
// to MAX_FILE_BYTES and then rotated to "analytics.jsonl.1" (the older one is dropped), no event
// is written while the folder's volume has less than RESERVED_FREE_BYTES free, and a last line
// torn by a crash or a full disk is cut off before the next event is appended. The lines are
// appended on the file writer's thread when one is installed (in the order logged), so an event
// costs the frame no disk call; without one, at once.
//
// Each line also names the run ("session": the same for every event of one run, drawn from the
// run's random seed and start time, so a seeded run writes the same lines) and the event's
// number in it ("seq"), which together tell an event apart in the event store even when it was
// sent twice; "level" is the level being played, when one is. The log is the queue of the
// uploader (AnalyticsUploader), which reads it under WithLogLocked.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual bool IsCollectionEnabled() const = 0;
  virtual void LogEvent(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& parameters) = 0;
};

class LocalAnalyticsService final : public IAnalyticsService {
 public:
  // The UTC time stamp of an event, as ISO 8601 text.
  using UtcNow = std::function<std::string()>;
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  static constexpr const char* OLDER_FILE_NAME = "analytics.jsonl.1";
  static constexpr std::uintmax_t MAX_FILE_BYTES = 256 * 1024;
  static constexpr std::uintmax_t RESERVED_FREE_BYTES = 16 * 1024 * 1024;
  // The free bytes of the volume that holds `folder`, or nothing when that cannot be told.
  using FreeSpace = std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)>;

  // `utcNow` stamps the events; the current Clock's UTC time unless given.
  explicit LocalAnalyticsService(std::filesystem::path dataDirectory, UtcNow utcNow = {});
  // Waits for the lines still queued on the writer.
  ~LocalAnalyticsService() override;

  void SetCollectionEnabled(bool enabled) override;
  bool IsCollectionEnabled() const override;
  void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters) override;

  std::filesystem::path FilePath() const { return _directory / FILE_NAME; }
  std::filesystem::path OlderFilePath() const { return _directory / OLDER_FILE_NAME; }
  const std::filesystem::path& Directory() const { return _directory; }

  // The level named in the events from now on ("" for none).
  void SetLevel(std::string level);
  // Called after each event is appended (on the file writer's thread when there is one), with
  // the log locked: must not block.
  void SetOnAppend(std::function<void()> onAppend);
  // Runs `f` while no event is appended or rotated (the log's files stay put).
  template <typename F>
  auto WithLogLocked(F&& f) {
    std::lock_guard<std::mutex> lock(_fileMutex);  // where lines are appended and rotated
    return f();
  }

  // For tests: a smaller size limit, and a volume that is as full as they say.
  void SetLimits(std::uintmax_t maxFileBytes, std::uintmax_t reservedFreeBytes);
  void SetFreeSpace(FreeSpace freeSpace) {
    std::lock_guard<std::mutex> lock(_fileMutex);  // read where the lines are appended
    _freeSpace = std::move(freeSpace);
  }

 private:
  // Appends one line, keeping to the limits given. Runs on the writer thread (or at once), with
  // the file's mutex held.
  void Append(const std::string& line, std::uintmax_t maxFileBytes, std::uintmax_t reservedFreeBytes);
  // Cuts a last line without its line end off the file open as `fd`.
  void RepairTornEnd(int fd);
  void ReportOnce(const std::string& text);

  std::filesystem::path _directory;
  UtcNow _utcNow;
  mutable std::mutex _mutex;
  bool _collecting = false;
  bool _queued = false;  // a line went to the writer
  // The file's own state, touched only where lines are appended.
  std::mutex _fileMutex;
  bool _reportedWriteError = false;
  bool _checkedEnd = false;
  std::uintmax_t _maxFileBytes = MAX_FILE_BYTES;
  std::uintmax_t _reservedFreeBytes = RESERVED_FREE_BYTES;
  FreeSpace _freeSpace;
  std::string _session;
  std::uint64_t _sequence = 0;
  std::string _level;
  std::function<void()> _onAppend;
};

}  // namespace engine
