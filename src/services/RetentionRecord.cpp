/*
 * Reads the stored retention text into a record. A missing or unreadable date loses the whole
 * record, while a missing list or a bad day in it does not; the good days keep their order and
 * their duplicates.
 */
#include "services/RetentionRecord.h"

#include <string>

#include "platform/core/JsonRead.h"

namespace game {

std::optional<RetentionRecord> ParseRetentionRecord(std::string_view text) {
  std::string error;
  const std::optional<engine::Json> json = engine::ParseJson(text, &error);
  if (!json || !json->is_object()) return std::nullopt;
  const auto date = json->find("firstLaunchDate");
  if (date == json->end() || !date->is_string()) return std::nullopt;
  const std::optional<engine::DateTime> first = engine::DateTime::ParseIso(date->get<std::string>());
  if (!first) return std::nullopt;
  RetentionRecord record;
  record.firstLaunchDate = *first;
  if (const auto days = json->find("recordedRetentionDays"); days != json->end() && days->is_array()) {
    for (const auto& day : *days) {
      // Checkpoints are a few days to a few months; anything else is not one of ours.
      if (day.is_number_integer() && day.get<std::int64_t>() >= 0 && day.get<std::int64_t>() <= 100000) {
        // The range is tested on the 64-bit value first, so this cast cannot cut anything off.
        record.recordedDays.push_back(static_cast<int>(day.get<std::int64_t>()));
      }
    }
  }
  return record;
}

}  // namespace game
