#pragma once
// Daily rewards: a fixed cycle of seven days, one claim per local calendar day. Each claim moves
// the player one day on, however many days were missed; after the seventh the cycle starts again.
// The progress lives in the profile (DailyRewardIndex, the day to claim next, and
// DailyRewardClaimDate, the local midnight of the last claim); this class keeps no other state.
#include <string>
#include <vector>

#include "platform/time/TimeSpan.h"
#include "rewards/RewardTypeValue.h"

namespace game {

// The reward table: one list of rewards per day, in order.
struct DailyBonusReward {
  std::vector<std::vector<RewardTypeValue>> days;
};

class DailyBonusController final {
 public:
  DailyBonusController() = delete;

  // The table, built on first use.
  static const DailyBonusReward& data();

  // At least one whole day has passed (local time) since the last claim's date. The stored date
  // is a local midnight, so a claim made on one day opens the next at the following midnight.
  static bool IsDailyBonusAvailable();
  // (last claim's date + 24 h) - local now.
  static engine::TimeSpan GetTimeUntilNextBonus();
  // Its absolute value as hh:mm:ss.
  static std::string GetTimeUntilNextBonusText();

  static const std::vector<std::vector<RewardTypeValue>>& GetAll();
  // The day to claim next. A stored index outside the cycle (a damaged profile) is read modulo
  // the cycle's length, with an error line.
  static const std::vector<RewardTypeValue>& GetCurrentReward();
  static const std::vector<RewardTypeValue>& GetFinalReward();
  // The stored index, brought into the cycle.
  static int CurrentIndex();
  // One day on, and today's local midnight as the claim date (both saved). Development builds
  // date the claim 23:59:50 back instead, so the next bonus comes ten seconds later.
  static void ClaimCurrentReward();
};

}  // namespace game
