#pragma once
// The analytics service, and the local one that appends each event as one JSON line
// (name, parameters, UTC time) to "analytics.jsonl" in the data directory while collection is on.
#include <filesystem>
#include <functional>
#include <mutex>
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

  // `utcNow` stamps the events; the current Clock's UTC time unless given.
  explicit LocalAnalyticsService(std::filesystem::path dataDirectory, UtcNow utcNow = {});

  void SetCollectionEnabled(bool enabled) override;
  bool IsCollectionEnabled() const override;
  void LogEvent(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& parameters) override;

  std::filesystem::path FilePath() const { return _directory / FILE_NAME; }

 private:
  std::filesystem::path _directory;
  UtcNow _utcNow;
  mutable std::mutex _mutex;
  bool _collecting = false;
  bool _reportedWriteError = false;
};

}  // namespace engine
