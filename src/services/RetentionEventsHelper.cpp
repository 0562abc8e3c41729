#include "services/RetentionEventsHelper.h"

#include <algorithm>

namespace game {

int RetentionEventsHelper::GetVisitDayNumber(TimePoint initDate) {
  return GetVisitDayNumber(initDate, std::chrono::system_clock::now());
}

int RetentionEventsHelper::GetVisitDayNumber(TimePoint initDate, TimePoint now) {
  using Days = std::chrono::duration<long long, std::ratio<86400>>;
  // duration_cast truncates toward zero, as a whole-day count should.
  const long long days = std::chrono::duration_cast<Days>(now - initDate).count();
  return static_cast<int>(std::clamp<long long>(days, -2147483647LL, 2147483647LL));
}

int RetentionEventsHelper::CurrentRetentionDayForVisitDay(const std::vector<int>& checkingDays, int visitDay) {
  for (std::size_t i = 0; i < checkingDays.size(); ++i) {
    if (checkingDays[i] > visitDay) return i == 0 ? 0 : checkingDays[i - 1];
  }
  return 0;
}

int RetentionEventsHelper::GetCurrentRetentionDay(const std::vector<int>& checkingDays, TimePoint initDate) {
  return GetCurrentRetentionDay(checkingDays, initDate, std::chrono::system_clock::now());
}

int RetentionEventsHelper::GetCurrentRetentionDay(const std::vector<int>& checkingDays, TimePoint initDate,
                                                  TimePoint now) {
  return CurrentRetentionDayForVisitDay(checkingDays, GetVisitDayNumber(initDate, now));
}

int RetentionEventsHelper::GetUnrecordedRetentionDay(const std::vector<int>& checkingDays,
                                                     const std::vector<int>& recordedDays, TimePoint initDate) {
  return GetUnrecordedRetentionDay(checkingDays, recordedDays, initDate, std::chrono::system_clock::now());
}

int RetentionEventsHelper::GetUnrecordedRetentionDay(const std::vector<int>& checkingDays,
                                                     const std::vector<int>& recordedDays, TimePoint initDate,
                                                     TimePoint now) {
  const int day = GetCurrentRetentionDay(checkingDays, initDate, now);
  const bool recorded = std::find(recordedDays.begin(), recordedDays.end(), day) != recordedDays.end();
  return recorded ? -1 : day;
}

}  // namespace game
