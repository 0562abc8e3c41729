/*
 * Turns the milestone list's JSON text into a list whose numbers strictly rise and whose last one
 * is 99. The loader takes the text from the current resources, and a missing resource manager or
 * resource counts as an empty array. The parser drops broken entries one by one, so a single bad
 * entry does not cost the rest.
 */
#include "flow/ModeConfig.h"

#include "platform/core/Current.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace game::mode_config {

namespace {

std::optional<std::string> ResourceText(const std::string& path) {
  engine::Resources* resources = engine::Current<engine::Resources>::TryGet();
  if (resources == nullptr) return std::nullopt;
  return resources->LoadText(path);
}

}  // namespace

std::vector<TargetNumberData> ParseTargetNumberDatas(const std::string& text) {
  std::vector<TargetNumberData> list;
  std::string error;
  std::optional<engine::Json> json = engine::ParseJson(text, &error);
  // Text that can't be used is only logged. Control still reaches the tail below, so the caller
  // gets at least the one milestone of 99.
  if (!json || !json->is_array()) {
    engine::Log::ErrorF("Milestone list \"{0}\" is not a list ({1})", TARGET_NUMBER_MERGES,
                        json ? std::string("not an array") : error);
  } else {
    for (const engine::Json& entry : *json) {
      if (!entry.is_object()) {
        engine::Log::Error("Milestone entry is not an object; skipped");
        continue;
      }
      TargetNumberData data;
      std::string problem;
      bool ok = true;
      // A field left out keeps its default; one that is present but can't be converted clears ok
      // and drops the whole entry.
      if (auto it = entry.find("numberToTrigger"); it != entry.end())
        ok &= engine::JsonToValue(*it, data.numberToTrigger, &problem);
      if (auto it = entry.find("giveReward"); it != entry.end())
        ok &= engine::JsonToValue(*it, data.giveReward, &problem);
      int rewardType = 0;
      if (auto it = entry.find("rewardType"); it != entry.end()) ok &= engine::JsonToValue(*it, rewardType, &problem);
      if (auto it = entry.find("rewardValue"); it != entry.end())
        ok &= engine::JsonToValue(*it, data.rewardValue, &problem);
      // The range is checked on the plain int, before the cast to RewardType below.
      if (!ok || rewardType < 0 || rewardType > 3) {
        engine::Log::ErrorF("Milestone entry {0} is broken ({1}); skipped", entry.dump(),
                            problem.empty() ? std::string("unknown reward type") : problem);
        continue;
      }
      data.rewardType = static_cast<RewardType>(rewardType);
      // The comparison is with the last accepted entry: 10, 30, 20, 40 becomes 10, 30, 40, and
      // then gets its 99.
      if (!list.empty() && data.numberToTrigger <= list.back().numberToTrigger) {
        engine::Log::ErrorF("Milestone {0} does not rise above {1}; skipped", data.numberToTrigger,
                            list.back().numberToTrigger);
        continue;
      }
      // Refusing 120 here keeps it from becoming the bar for later entries: 50, 120, 60 gives 50,
      // 60, 99.
      if (data.numberToTrigger > 99) {
        engine::Log::ErrorF("Milestone {0} lies beyond 99; skipped", data.numberToTrigger);
        continue;
      }
      list.push_back(data);
    }
  }
  // The appended milestone has the default fields, so it gives no reward.
  if (list.empty() || list.back().numberToTrigger != 99) {
    TargetNumberData last;
    last.numberToTrigger = 99;
    list.push_back(last);
  }
  return list;
}

std::vector<TargetNumberData> LoadTargetNumberDatas() {
  std::optional<std::string> text = ResourceText(TARGET_NUMBER_MERGES);
  return ParseTargetNumberDatas(text.value_or("[]"));
}

}  // namespace game::mode_config
