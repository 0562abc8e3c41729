#pragma once
// A length of time in 100 ns ticks, shaped like the game's date arithmetic expects:
// whole-unit parts (Days, Hours, ...) that truncate toward zero, fractional totals
// (TotalHours, ...), and saturating arithmetic instead of overflow.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine {

class TimeSpan final {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

  // Conversions from a (possibly fractional) count of units, rounded to the nearest tick.
  // NaN gives zero; values beyond the range saturate at MinValue/MaxValue (these never throw).
  static TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
  static TimeSpan FromMilliseconds(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromDays(double value);

  constexpr std::int64_t Ticks() const { return _ticks; }

  // Whole-unit parts, truncated toward zero and carrying the sign ("-1.02:03:04" has Days -1,
  // Hours -2, ...).
  int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
  int Hours() const { return static_cast<int>((_ticks / TicksPerHour) % 24); }
  int Minutes() const { return static_cast<int>((_ticks / TicksPerMinute) % 60); }
  int Seconds() const { return static_cast<int>((_ticks / TicksPerSecond) % 60); }
  int Milliseconds() const { return static_cast<int>((_ticks / TicksPerMillisecond) % 1000); }

  double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }

  TimeSpan Duration() const;  // the absolute value
  TimeSpan Negate() const;
  TimeSpan Add(TimeSpan other) const;
  TimeSpan Subtract(TimeSpan other) const;

  TimeSpan operator-() const { return Negate(); }
  TimeSpan operator+(TimeSpan other) const { return Add(other); }
  TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
  TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
  TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }

  constexpr bool operator==(const TimeSpan&) const = default;
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // "[-][d.]hh:mm:ss[.fffffff]", e.g. "01:30:00", "-1.02:03:04.5000000".
  std::string ToString() const;

 private:
  std::int64_t _ticks = 0;
};

std::ostream& operator<<(std::ostream& out, TimeSpan span);

namespace time_detail {
// Adds two tick counts, saturating at the int64 range.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);
// Rounds value * ticksPerUnit to the nearest tick; NaN gives 0, overflow saturates.
std::int64_t TicksFromDouble(double value, std::int64_t ticksPerUnit);
}  // namespace time_detail

}  // namespace engine
