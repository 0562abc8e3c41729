#include "platform/services/AnalyticsService.h"

#include <cstdio>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDirectory, UtcNow utcNow)
    : _directory(std::move(dataDirectory)), _utcNow(std::move(utcNow)) {
  if (!_utcNow) _utcNow = [] { return std::chrono::system_clock::now(); };
}

void LocalAnalyticsService::SetCollectionEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(_mutex);
  _collecting = enabled;
}

bool LocalAnalyticsService::IsCollectionEnabled() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _collecting;
}

std::string LocalAnalyticsService::FormatUtc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  long long fraction = millis % 1000;
  if (fraction < 0) {
    fraction += 1000;
    seconds -= 1;
  }
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, fraction);
  return text;
}

void LocalAnalyticsService::LogEvent(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_collecting) return;
  nlohmann::ordered_json line;
  line["name"] = name;
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) line["parameters"][key] = value;
  line["time"] = FormatUtc(_utcNow());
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
