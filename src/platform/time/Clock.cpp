/*
 * Supplies the current instant and zone offset from the machine or from a test's pinned values.
 * Clock builds local time on the two virtual lookups, and Instance picks the installed clock or
 * falls back to the system one.
 */
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace engine {

TimeSpan Clock::UtcOffsetOfLocal(DateTime local) const {
  // Guess with the offset at the reading taken as UTC, then correct once with the offset at the
  // instant that guess gives. Ticks are clamped so the lookups stay inside the range.
  const auto at = [this](std::int64_t ticks) {
    return UtcOffsetAt(DateTime(std::clamp<std::int64_t>(ticks, DateTime::MinTicks, DateTime::MaxTicks)));
  };
  // If a zone moves from +01:00 to +02:00 at 01:00 UTC, a local 01:30 that day is first looked up
  // as 01:30 UTC (+02:00), then as 23:30 UTC the evening before, giving the right +01:00.
  const TimeSpan first = at(local.Ticks());
  return at(local.Ticks() - first.Ticks());
}

DateTime Clock::Now() const {
  const DateTime utc = UtcNow();
  return DateTime::SpecifyKind(utc, DateTimeKind::Utc).ToLocalTime();
}

const Clock& Clock::Instance() {
  if (const Clock* current = Current<Clock>::TryGet()) return *current;
  static const SystemClock system;
  return system;
}

DateTime SystemClock::UtcNow() const {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch);
  return DateTime(DateTime::UnixEpochTicks + ticks.count(), DateTimeKind::Utc);
}

TimeSpan SystemClock::UtcOffsetAt(DateTime utc) const {
  const std::int64_t seconds = (utc.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
  // Integer seconds are enough for an offset lookup; negative ones are raised to 0.
  const std::time_t when = static_cast<std::time_t>(std::max<std::int64_t>(seconds, 0));
  std::tm parts{};
  if (localtime_r(&when, &parts) == nullptr) return TimeSpan::Zero();
  return TimeSpan(static_cast<std::int64_t>(parts.tm_gmtoff) * TimeSpan::TicksPerSecond);
}

TestClock::TestClock() : TestClock(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc)) {}

TestClock::TestClock(DateTime utcNow, TimeSpan localOffset) : _utcTicks(0), _offsetTicks(localOffset.Ticks()) {
  SetUtcNow(utcNow);
}

DateTime TestClock::UtcNow() const { return DateTime(_utcTicks.load(), DateTimeKind::Utc); }

TimeSpan TestClock::UtcOffsetAt(DateTime) const { return TimeSpan(_offsetTicks.load()); }

TimeSpan TestClock::UtcOffsetOfLocal(DateTime) const { return TimeSpan(_offsetTicks.load()); }

void TestClock::SetUtcNow(DateTime now) {
  // Reads the offset, so the constructor must have set _offsetTicks before calling this.
  if (now.Kind() == DateTimeKind::Local) now = now - TimeSpan(_offsetTicks.load());
  _utcTicks.store(now.Ticks());
}

void TestClock::SetLocalNow(DateTime localNow) { _utcTicks.store((localNow - TimeSpan(_offsetTicks.load())).Ticks()); }

void TestClock::Advance(TimeSpan by) { _utcTicks.store(UtcNow().Add(by).Ticks()); }

// The UTC instant stays put and the local reading moves: 12:00 UTC reads 14:00 after setting
// +02:00.
void TestClock::SetLocalOffset(TimeSpan offset) { _offsetTicks.store(offset.Ticks()); }

}  // namespace engine
