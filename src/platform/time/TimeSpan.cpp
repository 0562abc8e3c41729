/*
 * Builds, combines and prints lengths of time held as one signed 64-bit tick count. Fractional
 * inputs pass through TicksFromDouble, which turns a double into a tick count that fits, and sums
 * pass through SaturatingAdd. Subtraction is built from Negate and Add, and Duration also relies
 * on Negate. Nothing here changes an existing span: each operation returns a new one.
 */
#include "platform/time/TimeSpan.h"

#include <cmath>
#include <ostream>

#include <fmt/format.h>

namespace engine {

namespace time_detail {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t result = 0;
  // Two numbers of opposite sign cannot overflow when added, so on overflow both share a sign and
  // b alone tells which end was passed.
  if (__builtin_add_overflow(a, b, &result)) return b > 0 ? INT64_MAX : INT64_MIN;
  return result;
}

std::int64_t TicksFromDouble(double value, std::int64_t ticksPerUnit) {
  if (std::isnan(value)) return 0;
  // Halves round away from zero: 1.5 seconds is 15,000,000 ticks, and 2.5 ticks become 3. The
  // range checks must come before the cast, since casting a double that does not fit is undefined.
  const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (ticks >= 9223372036854775808.0) return INT64_MAX;
  if (ticks <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(ticks);
}

}  // namespace time_detail

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

// Parts are simply summed, so they need not be in their usual range: 90 minutes gives the same
// span as 1 hour 30 minutes, and negative parts subtract.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : _ticks(static_cast<std::int64_t>(days) * TicksPerDay + static_cast<std::int64_t>(hours) * TicksPerHour +
             static_cast<std::int64_t>(minutes) * TicksPerMinute + static_cast<std::int64_t>(seconds) * TicksPerSecond +
             static_cast<std::int64_t>(milliseconds) * TicksPerMillisecond) {}

TimeSpan TimeSpan::FromMilliseconds(double value) {
  return TimeSpan(time_detail::TicksFromDouble(value, TicksPerMillisecond));
}
TimeSpan TimeSpan::FromSeconds(double value) { return TimeSpan(time_detail::TicksFromDouble(value, TicksPerSecond)); }
TimeSpan TimeSpan::FromMinutes(double value) { return TimeSpan(time_detail::TicksFromDouble(value, TicksPerMinute)); }
TimeSpan TimeSpan::FromHours(double value) { return TimeSpan(time_detail::TicksFromDouble(value, TicksPerHour)); }
TimeSpan TimeSpan::FromDays(double value) { return TimeSpan(time_detail::TicksFromDouble(value, TicksPerDay)); }

TimeSpan TimeSpan::Duration() const { return _ticks < 0 ? Negate() : *this; }

// INT64_MIN has no positive counterpart, so it maps to INT64_MAX, one tick short of its true
// magnitude.
TimeSpan TimeSpan::Negate() const { return TimeSpan(_ticks == INT64_MIN ? INT64_MAX : -_ticks); }

TimeSpan TimeSpan::Add(TimeSpan other) const { return TimeSpan(time_detail::SaturatingAdd(_ticks, other._ticks)); }

TimeSpan TimeSpan::Subtract(TimeSpan other) const { return Add(other.Negate()); }

std::string TimeSpan::ToString() const {
  // Work on the magnitude as unsigned so MinValue prints too.
  const bool negative = _ticks < 0;
  // Adding 1 before negating keeps INT64_MIN in range: it becomes -INT64_MAX, negates to
  // INT64_MAX, and the unsigned + 1 restores 2^63.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(_ticks + 1)) + 1u : static_cast<std::uint64_t>(_ticks);
  const std::uint64_t days = magnitude / TicksPerDay;
  const std::uint64_t rest = magnitude % TicksPerDay;
  std::string text = negative ? "-" : "";
  if (days != 0) text += fmt::format("{}.", days);
  text += fmt::format("{:02}:{:02}:{:02}", rest / TicksPerHour, rest / TicksPerMinute % 60, rest / TicksPerSecond % 60);
  // Seven digits because a second has 10,000,000 ticks; the zero padding matters, as 1 ms is
  // 10,000 ticks and prints as ".0010000".
  if (const std::uint64_t fraction = rest % TicksPerSecond; fraction != 0) text += fmt::format(".{:07}", fraction);
  return text;
}

std::ostream& operator<<(std::ostream& out, TimeSpan span) { return out << span.ToString(); }

}  // namespace engine
