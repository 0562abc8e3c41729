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
  void LogEvent(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& parameters) override;

  std::filesystem::path FilePath() const { return _directory / FILE_NAME; }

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
};

}  // namespace engine
