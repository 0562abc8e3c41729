/*
 * Converts between a single tick count and calendar parts, and does date arithmetic, zone
 * conversion and ISO text on top of it. Parts are validated before DayNumber turns them into
 * ticks, and Civil turns ticks back into a date. Arithmetic goes through ticks and is clamped to
 * the range, except for months, which work on a month index. Zone offsets and the current time
 * come from Clock::Instance(), so local results, including the offset written for a Local value,
 * depend on the clock installed at the time of the call.
 */
#include "platform/time/DateTime.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/time/Clock.h"

namespace engine {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDayNumber = 719'162;
// Ticks of the whole year 1 (a common year): anything below is "in year 1".
constexpr std::int64_t kYearOneTicks = 365 * TimeSpan::TicksPerDay;

// Day number since 0001-01-01 of a civil date (the days-from-civil algorithm, shifted so
// March is the first month of the computational year).
std::int64_t DayNumber(int year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last,
  // where it cannot shift the months before it.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  // (153 * mp + 2) / 5 is the number of days before month mp counted from March: 0, 31, 61, 92 and
  // so on.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is
  // 719468, so the result is kEpochDayNumber.
  return era * 146'097 + doe - 719'468 + kEpochDayNumber;
}

struct CivilDate {
  int year;
  int month;
  int day;
};

// The inverse of DayNumber; the two must change together, or a date would not survive the trip to
// ticks and back.
CivilDate FromDayNumber(std::int64_t dayNumber) {
  const std::int64_t z = dayNumber - kEpochDayNumber + 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  // Takes the leap days out before dividing by 365. The last term matters on day 146096, the 29
  // February closing a 400-year cycle: without it the quotient would be 146000 / 365 = 400 instead
  // of 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

// Ticks are never negative in a DateTime, so the division rounds down to the day.
CivilDate Civil(std::int64_t ticks) { return FromDayNumber(ticks / TimeSpan::TicksPerDay); }

// The month is tested before DaysInMonth is called, because that throws for a month outside 1 to
// 12. A second of 60 is refused, so leap seconds cannot be represented.
bool ValidParts(int year, int month, int day, int hour, int minute, int second, std::int64_t fractionTicks) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
         second >= 0 && second < 60 && fractionTicks >= 0 && fractionTicks < TimeSpan::TicksPerSecond;
}

// Does no checking; the parts must have passed ValidParts.
std::int64_t TicksOf(int year, int month, int day, int hour, int minute, int second, std::int64_t fractionTicks) {
  return DayNumber(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
         minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond + fractionTicks;
}

// The throwing counterpart of TryCreate, behind the constructors that take parts. Milliseconds are
// tested apart because the second message does not show them.
DateTime Checked(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind) {
  if (millisecond < 0 || millisecond > 999) throw std::out_of_range("DateTime: millisecond out of range");
  auto value = DateTime::TryCreate(year, month, day, hour, minute, second,
                                   static_cast<std::int64_t>(millisecond) * TimeSpan::TicksPerMillisecond, kind);
  if (!value) {
    throw std::out_of_range(fmt::format("DateTime: {}-{}-{} {}:{}:{} is not a valid date and time", year, month, day,
                                        hour, minute, second));
  }
  return *value;
}

// A small cursor over the text being parsed.
class Reader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit Reader(std::string_view text) : _text(text) {}
  bool AtEnd() const { return _pos == _text.size(); }
  char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
  // Moves on only when the character matches, so a caller can try one alternative after another.
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++_pos;
    return true;
  }
  // Exactly `count` decimal digits.
  std::optional<int> Digits(int count) {
    // _pos never passes the end, so this subtraction cannot wrap. A failure leaves the position
    // unchanged.
    if (_text.size() - _pos < static_cast<std::size_t>(count)) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = _text[_pos + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    _pos += count;
    return value;
  }
  bool NextIsDigit() const { return Peek() >= '0' && Peek() <= '9'; }

 private:
  std::string_view _text;
  std::size_t _pos = 0;
};

}  // namespace

// The public way in from raw ticks, which throws; the Raw constructor skips the test and is for
// ticks already known to be in range.
DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
  if (ticks < MinTicks || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks out of range");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(Checked(year, month, day, 0, 0, 0, 0, kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(Checked(year, month, day, hour, minute, second, 0, kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : DateTime(Checked(year, month, day, hour, minute, second, millisecond, kind)) {}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind) {
  if (!ValidParts(year, month, day, hour, minute, second, fractionTicks)) return std::nullopt;
  return DateTime(TicksOf(year, month, day, hour, minute, second, fractionTicks), kind, Raw{});
}

DateTime DateTime::Clamped(std::int64_t ticks, DateTimeKind kind) {
  return DateTime(std::clamp(ticks, MinTicks, MaxTicks), kind, Raw{});
}

DateTime DateTime::UtcNow() { return Clock::Instance().UtcNow(); }
DateTime DateTime::Now() { return Clock::Instance().Now(); }
DateTime DateTime::Today() { return Clock::Instance().Today(); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw std::out_of_range("DateTime: month out of range");
  // The month is checked but the year is not.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return Civil(_ticks).year; }
int DateTime::Month() const { return Civil(_ticks).month; }
int DateTime::Day() const { return Civil(_ticks).day; }

// Day 719162 (1970-01-01) gives 719163 % 7 = 4, a Thursday.
int DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<int>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  const CivilDate date = Civil(_ticks);
  return static_cast<int>(DayNumber(date.year, date.month, date.day) - DayNumber(date.year, 1, 1) + 1);
}

DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind, Raw{}); }

// A plain sum could overflow before Clamped sees it, hence SaturatingAdd first.
DateTime DateTime::AddTicks(std::int64_t ticks) const {
  return Clamped(time_detail::SaturatingAdd(_ticks, ticks), _kind);
}

// This and the next four differ only in the unit: AddSeconds(1.5) adds 15,000,000 ticks.
DateTime DateTime::AddMilliseconds(double value) const {
  return AddTicks(time_detail::TicksFromDouble(value, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double value) const {
  return AddTicks(time_detail::TicksFromDouble(value, TimeSpan::TicksPerSecond));
}
DateTime DateTime::AddMinutes(double value) const {
  return AddTicks(time_detail::TicksFromDouble(value, TimeSpan::TicksPerMinute));
}
DateTime DateTime::AddHours(double value) const {
  return AddTicks(time_detail::TicksFromDouble(value, TimeSpan::TicksPerHour));
}
DateTime DateTime::AddDays(double value) const {
  return AddTicks(time_detail::TicksFromDouble(value, TimeSpan::TicksPerDay));
}

DateTime DateTime::AddMonths(int months) const {
  const CivilDate date = Civil(_ticks);
  // Counts months from year 0, so January of year 1 is 12 and December 9999 is 119999. 31 January
  // 2026 plus one month is 24313, which splits into year 2026 and month 2, and the day is cut to
  // 28.
  const std::int64_t index = static_cast<std::int64_t>(date.year) * 12 + (date.month - 1) + months;
  // Beyond either end the whole value becomes the limit, so the time of day is not kept.
  if (index < 12) return DateTime(MinTicks, _kind, Raw{});
  if (index > 9999LL * 12 + 11) return DateTime(MaxTicks, _kind, Raw{});
  const int year = static_cast<int>(index / 12);
  const int month = static_cast<int>(index % 12) + 1;
  const int day = std::min(date.day, DaysInMonth(year, month));
  return DateTime(DayNumber(year, month, day) * TimeSpan::TicksPerDay + _ticks % TimeSpan::TicksPerDay, _kind, Raw{});
}

DateTime DateTime::AddYears(int years) const {
  const std::int64_t months = static_cast<std::int64_t>(years) * 12;
  // The product is formed in 64 bits because it could overflow an int. 200,000 months is over
  // 16,000 years, more than the whole range, so the clamp never changes a result.
  return AddMonths(static_cast<int>(std::clamp<std::int64_t>(months, -200'000, 200'000)));
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  // Must come before the offset lookup, so that the minimum date converts to itself in any zone.
  if (_ticks < kYearOneTicks) return SpecifyKind(*this, DateTimeKind::Local);
  const TimeSpan offset = Clock::Instance().UtcOffsetAt(*this);
  return Clamped(time_detail::SaturatingAdd(_ticks, offset.Ticks()), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  if (_ticks < kYearOneTicks) return SpecifyKind(*this, DateTimeKind::Utc);
  // The ticks are a local reading here, so the offset is looked up by reading and not by instant
  // as in ToLocalTime.
  const TimeSpan offset = Clock::Instance().UtcOffsetOfLocal(*this);
  return Clamped(time_detail::SaturatingAdd(_ticks, -offset.Ticks()), DateTimeKind::Utc);
}

std::string DateTime::ToIsoString() const {
  const CivilDate date = Civil(_ticks);
  std::string text =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.year, date.month, date.day, Hour(), Minute(), Second());
  // 1,234,500 ticks lose two zeros and print as .12345. The width puts leading zeros back: 500
  // ticks become 5 with five digits, .00005. Zero must be kept out, since the loop would never end
  // on it.
  if (std::int64_t fraction = _ticks % TimeSpan::TicksPerSecond; fraction != 0) {
    int digits = 7;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    text += fmt::format(".{:0{}}", fraction, digits);
  }
  switch (_kind) {
    case DateTimeKind::Utc:
      text += 'Z';
      break;
    case DateTimeKind::Local: {
      // Whole minutes only, as the offset form has no seconds.
      const std::int64_t minutes = Clock::Instance().UtcOffsetOfLocal(*this).Ticks() / TimeSpan::TicksPerMinute;
      // The sign is written once, apart from the digits: -210 minutes become -03:30.
      const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
      text += fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
      break;
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
  Reader in(text);
  const auto year = in.Digits(4);
  if (!year || !in.Accept('-')) return std::nullopt;
  const auto month = in.Digits(2);
  if (!month || !in.Accept('-')) return std::nullopt;
  const auto day = in.Digits(2);
  if (!day) return std::nullopt;

  // A date alone means midnight.
  int hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;
  if (!in.AtEnd()) {
    if (!in.Accept('T') && !in.Accept('t')) return std::nullopt;
    const auto h = in.Digits(2);
    if (!h || !in.Accept(':')) return std::nullopt;
    const auto m = in.Digits(2);
    if (!m) return std::nullopt;
    hour = *h;
    minute = *m;
    if (in.Accept(':')) {
      const auto s = in.Digits(2);
      if (!s) return std::nullopt;
      second = *s;
      if (in.Accept('.')) {
        if (!in.NextIsDigit()) return std::nullopt;
        int digits = 0;
        while (in.NextIsDigit()) {
          const int digit = *in.Digits(1);
          // Digits past the seventh are still consumed, so a longer fraction is cut, not rounded
          // or refused.
          if (digits < 7) {
            fraction = fraction * 10 + digit;
            ++digits;
          }
        }
        // Scales a short fraction to ticks: .5 becomes 5,000,000.
        for (; digits < 7; ++digits) fraction *= 10;
      }
    }
  }

  // The reader only guarantees digits; ranges such as month 13 or hour 24 are refused here.
  auto wall = TryCreate(*year, *month, *day, hour, minute, second, fraction);
  if (!wall) return std::nullopt;
  if (in.AtEnd()) return wall;
  if ((in.Accept('Z') || in.Accept('z')) && in.AtEnd()) return SpecifyKind(*wall, DateTimeKind::Utc);

  const char sign = in.Peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  in.Accept(sign);
  const auto offsetHours = in.Digits(2);
  if (!offsetHours) return std::nullopt;
  int offsetMinutes = 0;
  if (!in.AtEnd()) {
    // The colon may be missing, but once minutes begin they must be two digits up to 59 and end
    // the text.
    in.Accept(':');
    const auto m = in.Digits(2);
    if (!m || *m > 59 || !in.AtEnd()) return std::nullopt;
    offsetMinutes = *m;
  }
  const std::int64_t offset =
      (sign == '-' ? -1 : 1) * (*offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute);
  // The limit covers hours and minutes together: +14:00 passes, +14:01 does not.
  if (offset > 14 * TimeSpan::TicksPerHour || offset < -14 * TimeSpan::TicksPerHour) return std::nullopt;

  // A date with an offset is read as the reading machine's local time. A reading in year 1
  // stays as written (see ToLocalTime).
  if (wall->Ticks() < kYearOneTicks) return SpecifyKind(*wall, DateTimeKind::Local);
  // 09:30+02:00 becomes 07:30 UTC and then the local reading. Clamping matters near the end of
  // year 9999, where a negative offset can push the UTC value out of range.
  return Clamped(wall->Ticks() - offset, DateTimeKind::Utc).ToLocalTime();
}

const char* ToString(DateTimeKind kind) {
  switch (kind) {
    case DateTimeKind::Utc:
      return "Utc";
    case DateTimeKind::Local:
      return "Local";
    case DateTimeKind::Unspecified:
      break;
  }
  return "Unspecified";
}

// The kind is printed because == ignores it: two values can compare equal and still differ here.
std::ostream& operator<<(std::ostream& out, const DateTime& value) {
  return out << value.ToIsoString() << " (" << ToString(value.Kind()) << ')';
}

}  // namespace engine
