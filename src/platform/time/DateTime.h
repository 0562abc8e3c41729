#pragma once
// A calendar date and time of day in 100 ns ticks since 0001-01-01T00:00:00 (proleptic
// Gregorian calendar, years 1 to 9999), tagged with a kind: Utc, Local (this machine's zone as
// the current Clock reports it) or Unspecified. Comparisons and subtraction look at the ticks
// only, never at the kind, so a Utc and a Local value with the same clock reading are equal.
//
// Arithmetic never throws: results beyond the range are held at MinValue/MaxValue. Building a
// value from out-of-range parts is a programming mistake and throws std::out_of_range; use
// TryCreate for outside input.
//
// The text form is ISO 8601 as our save files hold it: "2026-06-01T09:30:15.12345Z".
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/TimeSpan.h"

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime final {
 public:
  static constexpr std::int64_t MinTicks = 0;
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31T23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01T00:00:00

  // The minimum date, 0001-01-01T00:00:00 of unspecified kind.
  constexpr DateTime() = default;
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  // The value for these parts, or nothing when a part is out of range (30 February, hour 24, ...).
  // fractionTicks is the part of the second in ticks, 0 to 9999999.
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           std::int64_t fractionTicks = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }

  // The current time from the current Clock (UtcNow of kind Utc, Now and Today of kind Local).
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today();

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value._ticks, kind, Raw{}); }

  constexpr std::int64_t Ticks() const { return _ticks; }
  constexpr DateTimeKind Kind() const { return _kind; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000); }
  int DayOfWeek() const;  // 0 Sunday ... 6 Saturday
  int DayOfYear() const;  // 1 to 366

  DateTime Date() const;  // midnight of the same day, same kind
  TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }

  // Fractional amounts are rounded to the nearest tick. Results keep the kind.
  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime Subtract(TimeSpan span) const { return AddTicks(span.Negate().Ticks()); }
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  DateTime AddMonths(int months) const;  // the day is cut to the new month's length
  DateTime AddYears(int years) const;

  // Conversions between the local zone of the current Clock and UTC. A value of unspecified
  // kind counts as the other kind (ToLocalTime treats it as UTC, ToUniversalTime as local).
  // Dates in year 1 keep their clock reading and only change kind: the minimum date is our
  // "never", and a zone's offsets in year 1 (local mean time, such as +00:53) are meaningless.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // ISO 8601: "yyyy-MM-ddTHH:mm:ss", then a fraction of up to seven digits without trailing
  // zeros (none when zero), then "Z" for Utc, the local offset ("+02:00") for Local, nothing for
  // Unspecified.
  std::string ToIsoString() const;

  // Reads the ISO 8601 forms we write and a few more: "yyyy-MM-dd", "yyyy-MM-ddTHH:mm",
  // "yyyy-MM-ddTHH:mm:ss[.f...]" (digits past the seventh are dropped), followed by nothing
  // (Unspecified), "Z" (Utc) or an offset "+hh:mm", "+hhmm", "+hh" up to 14 hours. A value with
  // an offset becomes this machine's local time of kind Local (held at the ends of the range),
  // as the serializer that wrote our reference saves reads them. Anything else, including
  // surrounding spaces, gives nothing.
  static std::optional<DateTime> ParseIso(std::string_view text);

  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Subtract(span); }
  DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
  DateTime& operator-=(TimeSpan span) { return *this = Subtract(span); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }

  bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
  std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

 private:
  struct Raw {};
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind, Raw) : _ticks(ticks), _kind(kind) {}
  static DateTime Clamped(std::int64_t ticks, DateTimeKind kind);

  std::int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

const char* ToString(DateTimeKind kind);
std::ostream& operator<<(std::ostream& out, const DateTime& value);  // ISO text and kind

}  // namespace engine
