/*
 * Checks calendar arithmetic, ISO text and clock lookups on values counted in ticks of 100 ns.
 * Pure arithmetic is tested directly, while tests that depend on the current time or the local
 * offset first put a ScopedTestClock in place, because DateTime takes both from the current clock.
 * The last test uses the real system clock and changes the process's TZ variable, which it has to
 * put back before it returns. DateTime equality compares ticks and ignores the kind, so the kind
 * gets checks of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"
#include "platform/time/TimeSpan.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::ScopedTestClock;
using engine::TimeSpan;

namespace {
const TimeSpan kBerlinSummer = TimeSpan(2, 0, 0);
}

TEST(TimeSpan, PartsTotalsAndText) {
  // The number of arguments decides what they mean: five run from days to milliseconds, four from
  // days to seconds, and three are hours, minutes and seconds.
  const TimeSpan span(1, 2, 3, 4, 500);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  EXPECT_EQ(span.Milliseconds(), 500);
  EXPECT_DOUBLE_EQ(span.TotalHours(), 26 + 3 / 60.0 + 4.5 / 3600.0);
  EXPECT_EQ(span.ToString(), "1.02:03:04.5000000");
  // Negative spans: parts truncate toward zero and carry the sign.
  const TimeSpan negative = -TimeSpan(0, 1, 30, 0);
  EXPECT_EQ(negative.Hours(), -1);
  EXPECT_EQ(negative.Minutes(), -30);
  EXPECT_DOUBLE_EQ(negative.TotalMinutes(), -90.0);
  EXPECT_EQ(negative.Duration(), TimeSpan(1, 30, 0));
  EXPECT_EQ(negative.ToString(), "-01:30:00");
  // The minimum is -2^63 ticks, whose magnitude does not fit a signed 64-bit count, so formatting
  // cannot simply negate the value and print it.
  EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
}

TEST(TimeSpan, FromDoublesRoundToTicksAndNeverThrow) {
  EXPECT_EQ(TimeSpan::FromHours(1.5), TimeSpan(1, 30, 0));
  EXPECT_EQ(TimeSpan::FromSeconds(0.00000005).Ticks(), 1);  // half a tick rounds up
  // NaN becomes zero, while doubles far outside the tick range are held at the nearer end instead
  // of overflowing in the conversion.
  EXPECT_EQ(TimeSpan::FromDays(std::nan("")), TimeSpan::Zero());
  EXPECT_EQ(TimeSpan::FromDays(1e300), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::FromDays(-1e300), TimeSpan::MinValue());
  EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
  // The negated minimum would be one tick more than the maximum, so the result is held there.
  EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
}

TEST(DateTime, CalendarParts) {
  struct Case {
    int y, m, d;
    // Monday counts as 1. Day 60 appears twice: 2000-02-29 is 31 + 29 in a leap year, while
    // 1900-03-01 is 31 + 28 + 1 because 1900 is not one.
    int dayOfWeek, dayOfYear;
  };
  // Known weekdays across the range, leap days and century rules.
  const Case cases[] = {
      {1, 1, 1, 1, 1},      {1970, 1, 1, 4, 1},     {2000, 2, 29, 2, 60},   {1900, 3, 1, 4, 60},
      {2026, 6, 1, 1, 152}, {2024, 12, 31, 2, 366}, {9999, 12, 31, 5, 365},
  };
  for (const Case& c : cases) {
    const DateTime value(c.y, c.m, c.d, 13, 14, 15, 16);
    SCOPED_TRACE(value.ToIsoString());
    EXPECT_EQ(value.Year(), c.y);
    EXPECT_EQ(value.Month(), c.m);
    EXPECT_EQ(value.Day(), c.d);
    EXPECT_EQ(value.Hour(), 13);
    EXPECT_EQ(value.Minute(), 14);
    EXPECT_EQ(value.Second(), 15);
    EXPECT_EQ(value.Millisecond(), 16);
    EXPECT_EQ(value.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(value.DayOfYear(), c.dayOfYear);
  }
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  // A millisecond is 10,000 ticks, so 9,999 more reach the last tick before year 10000; MaxTicks
  // is itself a valid value.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::MaxTicks);
  // Parts that name no real date or time give an empty result from TryCreate but an exception from
  // the constructor.
  EXPECT_FALSE(DateTime::TryCreate(2026, 2, 29));
  EXPECT_FALSE(DateTime::TryCreate(2026, 6, 1, 24, 0, 0));
  EXPECT_FALSE(DateTime::TryCreate(10000, 1, 1));
  EXPECT_THROW(DateTime(2026, 13, 1), std::out_of_range);
}

TEST(DateTime, ArithmeticKeepsKindAndHoldsAtTheEnds) {
  const DateTime noon(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(noon.AddHours(24), DateTime(2026, 6, 2, 12, 0, 0));
  EXPECT_EQ(noon.AddDays(-1.5).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(noon.AddDays(-1.5), DateTime(2026, 5, 31, 0, 0, 0));
  EXPECT_EQ(noon.AddSeconds(0.9).Millisecond(), 900);
  EXPECT_EQ(noon.Date(), DateTime(2026, 6, 1));
  EXPECT_EQ(noon.Date().Kind(), DateTimeKind::Utc);
  // A day that the target month lacks is pulled back to that month's last day, here from the 31st
  // to the 29th.
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddHours(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime(9000, 1, 1).AddYears(5000), DateTime::MaxValue());
  // Subtraction and comparison look at the ticks only.
  const DateTime localNoon = DateTime::SpecifyKind(noon, DateTimeKind::Local);
  EXPECT_EQ(noon, localNoon);
  EXPECT_EQ((noon.AddMinutes(90) - noon).TotalHours(), 1.5);
  EXPECT_LT(noon, noon.AddTicks(1));
  EXPECT_EQ((DateTime(2026, 6, 1) - DateTime::MinValue()).Days(), 739767);
}

TEST(DateTime, IsoTextRoundTrip) {
  ScopedTestClock clock(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc), kBerlinSummer);
  struct Case {
    DateTime value;
    const char* text;
  };
  // The suffix carries the kind, which lets parsing restore it: Z for Utc, the clock's offset for
  // Local, nothing for Unspecified. Trailing zeros of the fraction are dropped, so 1,234,500 ticks
  // print as .12345, and a zero fraction leaves out the point as well.
  const Case cases[] = {
      {DateTime::MinValue(), "0001-01-01T00:00:00"},
      {DateTime(2026, 6, 1, 9, 30, 15, DateTimeKind::Utc).AddTicks(1'234'500), "2026-06-01T09:30:15.12345Z"},
      {DateTime(2026, 6, 1, 0, 0, 0, DateTimeKind::Local), "2026-06-01T00:00:00+02:00"},
      {DateTime(2026, 6, 1, 0, 0, 0).AddTicks(1), "2026-06-01T00:00:00.0000001"},
      {DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.ToIsoString(), c.text);
    const std::optional<DateTime> back = DateTime::ParseIso(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->Ticks(), c.value.Ticks()) << c.text;
    EXPECT_EQ(back->Kind(), c.value.Kind()) << c.text;
  }
  // A negative offset with a half hour shows that the sign is written once, in front, and that the
  // minutes are not lost.
  clock->SetLocalOffset(-TimeSpan(0, 3, 30, 0));
  EXPECT_EQ(DateTime(2026, 1, 2, 3, 4, 5, DateTimeKind::Local).ToIsoString(), "2026-01-02T03:04:05-03:30");
}

TEST(DateTime, ParsingAnOffsetGivesThisMachinesLocalTime) {
  // Written in Berlin (+02:00), read on a machine at +09:00: the same instant, shown locally.
  ScopedTestClock clock(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc), TimeSpan(9, 0, 0));
  // Midnight at +02:00 is 22:00 UTC on 31 May, and nine hours on from that is 07:00 on 1 June.
  const auto value = DateTime::ParseIso("2026-06-01T00:00:00+02:00");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Kind(), DateTimeKind::Local);
  EXPECT_EQ(*value, DateTime(2026, 6, 1, 7, 0, 0));
  EXPECT_EQ(value->ToUniversalTime(), DateTime(2026, 5, 31, 22, 0, 0));

  struct Case {
    const char* text;
    std::optional<DateTime> expected;  // compared as ticks; nothing = rejected
  };
  // Offsets may be written +02:00, +0200 or -05. For -05, 10:00 is 15:00 UTC and therefore
  // midnight at +09:00. Fraction digits past the seventh are cut off, not rounded: .123456789
  // gives 1,234,567 ticks. Text has to match from its first to its last character, so a leading
  // space or trailing junk is rejected.
  const Case cases[] = {
      {"2026-06-01", DateTime(2026, 6, 1)},
      {"2026-06-01T10:15", DateTime(2026, 6, 1, 10, 15, 0)},
      {"2026-06-01T10:15:00.123456789Z", DateTime(2026, 6, 1, 10, 15, 0).AddTicks(1'234'567)},
      {"2026-06-01T10:00:00+0200", DateTime(2026, 6, 1, 17, 0, 0)},
      {"2026-06-01T10:00:00-05", DateTime(2026, 6, 2, 0, 0, 0)},
      {"0001-01-01T00:00:00+02:00", DateTime::MinValue()},  // year 1 is never shifted
      {"9999-12-31T23:00:00-05:00", DateTime::MaxValue()},  // held at the end of the range
      {"", std::nullopt},
      {"2026-02-30T00:00:00", std::nullopt},
      {"2026-06-01T24:00:00", std::nullopt},
      {"2026-06-01T10:00:00.", std::nullopt},
      {"2026-06-01T10:00:00+15:00", std::nullopt},
      {"2026-06-01T10:00:00Zjunk", std::nullopt},
      {" 2026-06-01T10:00:00", std::nullopt},
      {"10000-01-01T00:00:00", std::nullopt},
      {"2026-6-1", std::nullopt},
      {"garbage", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = DateTime::ParseIso(c.text);
    // This has to be an ASSERT: if text that should be rejected were parsed, going on would read
    // the empty `expected` below.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->Ticks(), c.expected->Ticks()) << c.text;
    }
  }
}

TEST(Clock, TestClockPinsNowAndTheZone) {
  ScopedTestClock clock(DateTime(2026, 6, 1, 23, 30, 0, DateTimeKind::Utc), kBerlinSummer);
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  // 23:30 UTC is already 01:30 of the next day at +02:00, so Today has to come from the local
  // date, not the UTC one.
  EXPECT_EQ(DateTime::Now(), DateTime(2026, 6, 2, 1, 30, 0));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today(), DateTime(2026, 6, 2));
  EXPECT_EQ(engine::Clock::Instance().LocalOffset(), kBerlinSummer);
  clock->Advance(TimeSpan(1, 0, 0));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 6, 2, 0, 30, 0));
  // Setting the local time moves the UTC time behind it: midnight on 3 June less two hours is
  // 22:00 on 2 June.
  clock->SetLocalNow(DateTime(2026, 6, 3, 0, 0, 0));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 6, 2, 22, 0, 0));
  // Unspecified counts as UTC going local and as local going UTC; year 1 only changes kind.
  const DateTime reading(2026, 6, 1, 12, 0, 0);
  EXPECT_EQ(reading.ToLocalTime(), DateTime(2026, 6, 1, 14, 0, 0));
  EXPECT_EQ(reading.ToUniversalTime(), DateTime(2026, 6, 1, 10, 0, 0));
  EXPECT_EQ(DateTime::MinValue().ToLocalTime().Ticks(), 0);
  EXPECT_EQ(DateTime::MinValue().ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::MinValue().ToUniversalTime().Ticks(), 0);
}

TEST(Clock, SystemClockFollowsTheMachineZone) {
  // Run in a zone with summer time so the offset really comes from the zone rules.
  const char* previous = std::getenv("TZ");
  // The text is copied before setenv, which may invalidate the pointer from getenv. After that,
  // `previous` serves only to tell whether TZ was set at all.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "Europe/Berlin", 1);
  // The C library picks up the changed variable here; the same call is needed again after the old
  // value is restored.
  tzset();
  const engine::SystemClock system;
  EXPECT_EQ(system.UtcOffsetAt(DateTime(2026, 6, 1, 12, 0, 0)), TimeSpan(2, 0, 0));
  EXPECT_EQ(system.UtcOffsetAt(DateTime(2026, 1, 1, 12, 0, 0)), TimeSpan(1, 0, 0));
  // Far past dates never give the zone's local mean time (+00:53:28 for Berlin).
  EXPECT_EQ(system.UtcOffsetAt(DateTime(1, 1, 1)), TimeSpan(1, 0, 0));
  // 02:30 on the spring-forward night does not exist; the lookup still settles on an offset.
  const TimeSpan gap = system.UtcOffsetOfLocal(DateTime(2026, 3, 29, 2, 30, 0));
  // Either side of the clock change is accepted, since no single offset is right for a time that
  // was skipped.
  EXPECT_TRUE(gap == TimeSpan(1, 0, 0) || gap == TimeSpan(2, 0, 0));
  const DateTime now = system.UtcNow();
  EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
  EXPECT_GT(now.Year(), 2020);
  // An unset TZ differs from an empty one, so it is removed again rather than set to empty text.
  // The checks above are EXPECTs, so a failed one still reaches this restore.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
