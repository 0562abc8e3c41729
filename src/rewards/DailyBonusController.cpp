/*
 * Runs a repeating cycle of daily rewards from two profile values, the index of the next reward
 * and the date of the last claim. Availability and countdown both measure 24 hours from that date.
 * ClaimCurrentReward only moves these values on: callers check availability and read
 * GetCurrentReward before it.
 */
#include "rewards/DailyBonusController.h"

#include <fmt/format.h>

#include "persistence/Profile.h"
#include "platform/core/Development.h"
#include "platform/core/Log.h"
#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"
#include "rewards/RewardTables.h"

namespace game {

// Built on the first call and kept for the whole run, so the references handed out stay valid.
const DailyBonusReward& DailyBonusController::data() {
  static const DailyBonusReward table{RewardTables::Get().dailyBonus};
  return table;
}

bool DailyBonusController::IsDailyBonusAvailable() {
  const engine::TimeSpan since = engine::Clock::Instance().Now() - Profile::DailyRewardClaimDate().ToLocalTime();
  // Counts whole days: 23:59:59 gives 0 and 24 hours give 1.
  return since.Days() > 0;
}

engine::TimeSpan DailyBonusController::GetTimeUntilNextBonus() {
  return (Profile::DailyRewardClaimDate().ToLocalTime() + engine::TimeSpan(24, 0, 0)) - engine::Clock::Instance().Now();
}

std::string DailyBonusController::GetTimeUntilNextBonusText() {
  // Hours of the day, as a clock face shows them, two digits each. A wait of a day or more (the
  // clock was put back after a claim) shows its whole days in front, or it would read 00:00:00.
  const engine::TimeSpan span = GetTimeUntilNextBonus().Duration();
  if (span.Days() > 0) {
    return fmt::format("{}d {:02}:{:02}:{:02}", span.Days(), span.Hours(), span.Minutes(), span.Seconds());
  }
  return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

const std::vector<std::vector<RewardTypeValue>>& DailyBonusController::GetAll() { return data().days; }

int DailyBonusController::CurrentIndex() {
  const int count = static_cast<int>(GetAll().size());
  const int stored = Profile::DailyRewardIndex();
  if (stored >= 0 && stored < count) return stored;
  engine::Log::ErrorF("Daily reward index {0} is outside the {1}-day cycle; reading it as day {2}", stored, count,
                      ((stored % count) + count) % count + 1);
  // Wraps either way: with seven days, 9 becomes 2 and -1 becomes 6. The list must not be empty.
  return ((stored % count) + count) % count;
}

const std::vector<RewardTypeValue>& DailyBonusController::GetCurrentReward() { return GetAll()[CurrentIndex()]; }

const std::vector<RewardTypeValue>& DailyBonusController::GetFinalReward() { return GetAll().back(); }

void DailyBonusController::ClaimCurrentReward() {
  const int count = static_cast<int>(GetAll().size());
  Profile::SetDailyRewardIndex((CurrentIndex() + 1) % count);
  const engine::Clock& clock = engine::Clock::Instance();
  if constexpr (engine::DEVELOPMENT_BUILD) {
    // Makes the next bonus due ten seconds after the claim.
    Profile::SetDailyRewardClaimDate(clock.Now() - engine::TimeSpan(23, 59, 50));
  } else {
    // Counting from midnight, a claim at 18:00 leaves a wait of six hours, not 24.
    Profile::SetDailyRewardClaimDate(clock.Today());
  }
}

}  // namespace game
