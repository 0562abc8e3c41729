#pragma once
// Retention checkpoints for the "Retention_D" events: which checkpoint day the player is on,
// counted in whole days from a reference date.
#include <chrono>
#include <vector>

namespace game {

class RetentionEventsHelper final {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // Whole days (toward zero) from `initDate` to now (UTC).
  static int GetVisitDayNumber(TimePoint initDate);
  static int GetVisitDayNumber(TimePoint initDate, TimePoint now);
  // The last checkpoint not after the visit day; 0 past the last checkpoint. A reference date
  // later than now (a clock turned back) counts as day 0.
  static int GetCurrentRetentionDay(const std::vector<int>& checkingDays, TimePoint initDate);
  static int GetCurrentRetentionDay(const std::vector<int>& checkingDays, TimePoint initDate, TimePoint now);
  // The current checkpoint if it is not among `recordedDays`, else -1.
  static int GetUnrecordedRetentionDay(const std::vector<int>& checkingDays, const std::vector<int>& recordedDays,
                                       TimePoint initDate);
  static int GetUnrecordedRetentionDay(const std::vector<int>& checkingDays, const std::vector<int>& recordedDays,
                                       TimePoint initDate, TimePoint now);

  static int CurrentRetentionDayForVisitDay(const std::vector<int>& checkingDays, int visitDay);
};

}  // namespace game
