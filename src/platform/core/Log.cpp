/*
 * Sends each log line to standard error, subject to a console level, and to every registered
 * LogCapture, whatever that level is. One process-wide mutex guards the console level and the list
 * of captures, while each capture guards its own lines with a second mutex. Writing takes the
 * global mutex first and then a capture's; the query methods take only the capture's, so the two
 * are never locked in opposite orders. Captures register themselves on construction and unregister
 * on destruction.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// A function-local static is built on first use, so logging works even from another file's static
// initialiser.
std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

// Unset or unrecognised values, such as "Warning" with a capital, give 0, which prints everything.
int InitialConsoleLevel() {
  const char* env = std::getenv("MERGE_LOG_LEVEL");
  if (env == nullptr) return 0;
  if (std::strcmp(env, "warning") == 0) return 1;
  if (std::strcmp(env, "error") == 0) return 2;
  if (std::strcmp(env, "none") == 0) return 3;
  return 0;
}

// The environment is read once, on the first call; callers hold LogMutex while they use the
// reference.
int& ConsoleLevel() {
  static int level = InitialConsoleLevel();
  return level;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

struct LogCapture::Impl {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(LogMutex());
  // Relies on LogLevel counting Info 0, Warning 1, Error 2, so a level of 3 lets nothing through.
  if (static_cast<int>(level) >= ConsoleLevel()) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  for (LogCapture* capture : Captures()) capture->Append(level, text);
}

void Log::SetConsoleLevel(int minimumLevel) {
  std::lock_guard<std::mutex> lock(LogMutex());
  ConsoleLevel() = minimumLevel;
}

LogCapture::LogCapture() : _impl(new Impl) {
  std::lock_guard<std::mutex> lock(LogMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  {
    // Write holds this mutex through its whole delivery loop, so once the pointer is erased no
    // Append can still be using _impl when it is deleted.
    std::lock_guard<std::mutex> lock(LogMutex());
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
  }
  delete _impl;
}

void LogCapture::Append(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  // The text is copied because the view may point into a temporary, as it does for the formatting
  // helpers.
  _impl->lines.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return _impl->lines;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  std::vector<std::string> texts;
  for (const auto& line : _impl->lines) texts.push_back(line.text);
  return texts;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  std::vector<std::string> texts;
  for (const auto& line : _impl->lines) {
    if (line.level == level) texts.push_back(line.text);
  }
  return texts;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return std::any_of(_impl->lines.begin(), _impl->lines.end(),
                     [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

std::size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return static_cast<std::size_t>(
      std::count_if(_impl->lines.begin(), _impl->lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  _impl->lines.clear();
}

}  // namespace engine
