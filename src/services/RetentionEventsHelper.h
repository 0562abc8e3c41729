#pragma once
// Retention checkpoints for the "Retention_D" events: which checkpoint day the player is on,
// counted in whole days from a reference date to the current UTC time (the current Clock).
#include <vector>

#include "platform/time/DateTime.h"

namespace game {

class RetentionEventsHelper final {
 public:
  // Whole days (toward zero) of the current UTC time minus `initDate`.
  static int GetVisitDayNumber(engine::DateTime initDate);
  // The last checkpoint not after the visit day; 0 past the last checkpoint. A reference date
  // later than now (a clock turned back) counts as day 0.
  static int GetCurrentRetentionDay(const std::vector<int>& checkingDays, engine::DateTime initDate);
  // The current checkpoint if it is not among `recordedDays`, else -1.
  static int GetUnrecordedRetentionDay(const std::vector<int>& checkingDays, const std::vector<int>& recordedDays,
                                       engine::DateTime initDate);

  static int CurrentRetentionDayForVisitDay(const std::vector<int>& checkingDays, int visitDay);
};

}  // namespace game
