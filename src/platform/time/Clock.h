#pragma once
// Wall-clock time for the game: the current UTC time and the local zone's offset. Everything
// that asks "what time is it" or converts between UTC and local goes through the current
// Clock, so a test can pin both the instant and the zone (say 12:00 UTC in June, +02:00)
// and the results do not depend on the machine the test runs on.
//
// With no Clock installed (Current<Clock>), the system clock and zone are used.
#include <atomic>
#include <utility>
#include <cstdint>

#include "platform/core/Current.h"
#include "platform/time/DateTime.h"
#include "platform/time/TimeSpan.h"

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;

  // The current time, kind Utc.
  virtual DateTime UtcNow() const = 0;
  // The local zone's offset from UTC at the instant given by utc's ticks (its kind is ignored).
  virtual TimeSpan UtcOffsetAt(DateTime utc) const = 0;
  // The offset that applies to a local clock reading. The default asks UtcOffsetAt twice, which
  // settles on one of the two readings in the hour a zone falls back and skips ahead over the
  // hour it springs forward.
  virtual TimeSpan UtcOffsetOfLocal(DateTime local) const;

  // The current local time, kind Local.
  DateTime Now() const;
  // Midnight of the current local day, kind Local.
  DateTime Today() const { return Now().Date(); }
  // The local offset in effect now.
  TimeSpan LocalOffset() const { return UtcOffsetAt(UtcNow()); }

  // The current Clock, or the system clock when none is installed.
  static const Clock& Instance();
};

// The machine's clock and time zone (system_clock and localtime_r's tm_gmtoff). Instants before
// 1970 use the offset of 1970-01-01, so historical local mean time never shows up.
class SystemClock final : public Clock {
 public:
  DateTime UtcNow() const override;
  TimeSpan UtcOffsetAt(DateTime utc) const override;
};

// A clock for tests and scripted runs: a fixed instant that moves only when told to, and a fixed
// local offset. Safe to read from other threads while a test moves it.
class TestClock final : public Clock {
 public:
  // 2026-06-01T12:00:00Z in a zone at +00:00 unless told otherwise.
  TestClock();
  explicit TestClock(DateTime utcNow, TimeSpan localOffset = TimeSpan::Zero());

  DateTime UtcNow() const override;
  TimeSpan UtcOffsetAt(DateTime utc) const override;
  TimeSpan UtcOffsetOfLocal(DateTime local) const override;

  // A Local value is turned into UTC with this clock's offset; other kinds are taken as UTC.
  void SetUtcNow(DateTime now);
  // Sets the time from a local clock reading (kind ignored).
  void SetLocalNow(DateTime localNow);
  void Advance(TimeSpan by);
  void SetLocalOffset(TimeSpan offset);

 private:
  std::atomic<std::int64_t> _utcTicks;
  std::atomic<std::int64_t> _offsetTicks;
};

// Owns a TestClock and installs it as the current Clock for its lifetime.
class ScopedTestClock final {
 public:
  template <typename... Args>
  explicit ScopedTestClock(Args&&... args) : _clock(std::forward<Args>(args)...), _binding(_clock) {}
  TestClock& operator*() { return _clock; }
  TestClock* operator->() { return &_clock; }
  TestClock& Value() { return _clock; }

 private:
  TestClock _clock;
  CurrentBinding<Clock> _binding;
};

}  // namespace engine
