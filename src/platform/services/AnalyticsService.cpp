#include "platform/services/AnalyticsService.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/time/Clock.h"

namespace engine {

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDirectory, UtcNow utcNow)
    : _directory(std::move(dataDirectory)), _utcNow(std::move(utcNow)) {
  if (!_utcNow) _utcNow = [] { return Clock::Instance().UtcNow().ToIsoString(); };
}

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
  if (!_collecting) return;
  nlohmann::ordered_json line;
  line["name"] = name;
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) line["parameters"][key] = value;
  line["time"] = _utcNow();
  // Texts from the game may hold anything; invalid UTF-8 is replaced rather than thrown on.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::error_code error;
  std::filesystem::create_directories(_directory, error);
  std::ofstream out(FilePath(), std::ios::app | std::ios::binary);
  out << text << '\n';
  out.flush();
  if (!out && !_reportedWriteError) {
    _reportedWriteError = true;  // once: a full disk should not flood the log
    Log::Error("analytics: cannot append to " + FilePath().string());
  }
}

}  // namespace engine
