#pragma once
// The debug log: info, warning and error lines.
//
// Lines go to standard error (unless silenced) and to every live LogCapture, which tests use
// to assert on the exact lines the game writes. Safe to call from any thread.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log final {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Formatting helpers for texts with {0}-style placeholders.
  template <typename... T>
  static void InfoF(fmt::format_string<T...> f, T&&... args) {
    Info(fmt::format(f, std::forward<T>(args)...));
  }
  template <typename... T>
  static void WarningF(fmt::format_string<T...> f, T&&... args) {
    Warning(fmt::format(f, std::forward<T>(args)...));
  }
  template <typename... T>
  static void ErrorF(fmt::format_string<T...> f, T&&... args) {
    Error(fmt::format(f, std::forward<T>(args)...));
  }

  // Which levels reach standard error. Default: all; MERGE_LOG_LEVEL=warning|error|none
  // in the environment raises the bar (tests and the simulator keep the console quiet).
  static void SetConsoleLevel(int minimumLevel);  // 0 info, 1 warning, 2 error, 3 none
};

// Records every line written while it lives. Captures nest; each sees every line.
class LogCapture final {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;                // every line's text
  std::vector<std::string> Texts(LogLevel level) const;  // lines of one level
  bool Contains(std::string_view text) const;            // a line equal to text
  bool ContainsSubstring(std::string_view part) const;   // a line containing part
  std::size_t Count(std::string_view text) const;        // lines equal to text
  void Clear();

 private:
  friend class Log;
  void Append(LogLevel level, std::string_view text);
  struct Impl;
  Impl* _impl;
};

const char* ToString(LogLevel level);

}  // namespace engine
