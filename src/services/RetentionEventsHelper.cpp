/*
 * Turns the days elapsed since a reference date into a checkpoint day and compares that with the
 * days already recorded. Checkpoints must be in ascending order, because the search stops at the
 * first one beyond the visit day.
 */
#include "services/RetentionEventsHelper.h"

#include <algorithm>

#include "platform/time/Clock.h"

namespace game {

int RetentionEventsHelper::GetVisitDayNumber(engine::DateTime initDate) {
  // Days() truncates toward zero. Like a .NET subtraction, the kinds are not looked at.
  return (engine::Clock::Instance().UtcNow() - initDate).Days();
}

int RetentionEventsHelper::CurrentRetentionDayForVisitDay(const std::vector<int>& checkingDays, int visitDay) {
  for (std::size_t i = 0; i < checkingDays.size(); ++i) {
    // With checkpoints 1, 3 and 7, visit day 4 stops at 7 and returns 3; day 0 stops at 1 and
    // returns 0.
    if (checkingDays[i] > visitDay) return i == 0 ? 0 : checkingDays[i - 1];
  }
  return 0;
}

int RetentionEventsHelper::GetCurrentRetentionDay(const std::vector<int>& checkingDays, engine::DateTime initDate) {
  return CurrentRetentionDayForVisitDay(checkingDays, GetVisitDayNumber(initDate));
}

int RetentionEventsHelper::GetUnrecordedRetentionDay(const std::vector<int>& checkingDays,
                                                     const std::vector<int>& recordedDays, engine::DateTime initDate) {
  const int day = GetCurrentRetentionDay(checkingDays, initDate);
  const bool recorded = std::find(recordedDays.begin(), recordedDays.end(), day) != recordedDays.end();
  // Day 0 is a result like the others and is returned until it is recorded.
  return recorded ? -1 : day;
}

}  // namespace game
