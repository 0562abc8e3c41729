#pragma once
// What "retention.json" keeps between launches: the date retention days count from, and the
// checkpoints already reported.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/time/DateTime.h"

namespace game {

struct RetentionRecord {
  engine::DateTime firstLaunchDate;
  std::vector<int> recordedDays;
};

// The record in `text`, or nothing when it is not a JSON object with a readable
// "firstLaunchDate". Entries of "recordedRetentionDays" that are not day numbers are dropped.
std::optional<RetentionRecord> ParseRetentionRecord(std::string_view text);

}  // namespace game
