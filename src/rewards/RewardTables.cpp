/*
 * Turns the JSON text of the reward resource into tables whose shape and amounts have been
 * checked. Parse judges the daily cycle and the two wheels one by one, so a mistake in one leaves
 * the others as written. The readers answer with an empty optional and put the reason into the
 * caller's problem string, which Broken then logs. Get parses once and hands out that same result
 * afterwards.
 */
#include "rewards/RewardTables.h"

#include <optional>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "services/ResourceText.h"

namespace game {

namespace {

constexpr const char* RESOURCE = "rewards";

// Sets `problem` only when it fails; the list, the day and the table around the entry then fail
// with it.
std::optional<RewardTypeValue> ReadReward(const engine::Json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "a reward is not an object";
    return std::nullopt;
  }
  const auto type = entry.find("type");
  const auto value = entry.find("value");
  RewardTypeValue reward;
  if (type == entry.end() || !type->is_string() || !RewardTypeFromName(type->get<std::string>(), reward.reward)) {
    problem = "unknown reward kind in " + entry.dump();
    return std::nullopt;
  }
  // The order matters: the number is read only once it is known to be an integer, so 5.5 or "5" is
  // refused without a conversion error. Reading it as long long lets the range check come before
  // the narrowing to int: 100000 passes, 0 and 100001 do not.
  if (value == entry.end() || !value->is_number_integer() || value->get<long long>() < 1 ||
      value->get<long long>() > RewardTables::MAX_AMOUNT) {
    problem = "amount outside 1.." + std::to_string(RewardTables::MAX_AMOUNT) + " in " + entry.dump();
    return std::nullopt;
  }
  reward.value = static_cast<int>(value->get<long long>());
  return reward;
}

// All or nothing: the first bad entry drops the entries read before it. An empty list is refused
// too, so a day has at least one reward.
std::optional<std::vector<RewardTypeValue>> ReadList(const engine::Json& list, std::string& problem) {
  if (!list.is_array() || list.empty()) {
    problem = "not a list of rewards";
    return std::nullopt;
  }
  std::vector<RewardTypeValue> out;
  for (const engine::Json& entry : list) {
    std::optional<RewardTypeValue> reward = ReadReward(entry, problem);
    if (!reward) return std::nullopt;
    out.push_back(*reward);
  }
  return out;
}

std::vector<RewardTypeValue> Plain(int count) { return std::vector<RewardTypeValue>(count, {RewardType::Coins, 1}); }

void Broken(const char* table, const std::string& problem) {
  engine::Log::ErrorF("Reward table \"{0}\" in {1}.json is broken ({2}); a plain table of one coin a reward is used",
                      table, RESOURCE, problem);
}

}  // namespace

// Compares with RewardTypeName, so the spelling is kept in one place and case counts. `type` is
// untouched on failure. A new kind must be added to this list as well, or tables cannot name it.
bool RewardTypeFromName(const std::string& name, RewardType& type) {
  for (RewardType t : {RewardType::Coins, RewardType::BonusTime, RewardType::Scissors, RewardType::Bomb}) {
    if (name == RewardTypeName(t)) {
      type = t;
      return true;
    }
  }
  return false;
}

RewardTables RewardTables::Parse(const std::string& text) {
  std::string error;
  std::optional<engine::Json> json = engine::ParseJson(text, &error);
  // From here on a filled `json` means an object, so the code below needs one test for both kinds
  // of failure.
  if (json && !json->is_object()) {
    error = "not an object";
    json.reset();
  }
  const engine::Json empty = engine::Json::object();
  const engine::Json& doc = json ? *json : empty;
  auto member = [&](const char* name) -> const engine::Json* {
    auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
  };

  RewardTables tables;
  {
    std::string problem = json ? "" : error;
    const engine::Json* days = member("dailyBonus");
    bool ok = json && days != nullptr && days->is_array() && static_cast<int>(days->size()) == DAILY_DAYS;
    if (json && ok == false && problem.empty()) problem = "not a list of " + std::to_string(DAILY_DAYS) + " days";
    if (ok) {
      for (const engine::Json& day : *days) {
        std::optional<std::vector<RewardTypeValue>> rewards = ReadList(day, problem);
        if (!rewards) {
          ok = false;
          break;
        }
        tables.dailyBonus.push_back(*rewards);
      }
    }
    // Days read before the bad one are already in the table; assign replaces them. With a broken
    // fourth day, the first three are dropped as well.
    if (!ok) {
      Broken("dailyBonus", problem);
      tables.dailyBonus.assign(DAILY_DAYS, Plain(1));
    }
  }
  auto wheel = [&](const char* name, int sectors, std::vector<RewardTypeValue>& out) {
    std::string problem = json ? "" : error;
    const engine::Json* list = member(name);
    std::optional<std::vector<RewardTypeValue>> rewards;
    if (json && list != nullptr) rewards = ReadList(*list, problem);
    if (json && list == nullptr) problem = "missing";
    // A well-formed list of the wrong length is refused here: 11 entries for the 12 sectors of the
    // menu wheel give the plain table.
    if (rewards && static_cast<int>(rewards->size()) != sectors) {
      problem = std::to_string(rewards->size()) + " sectors where the wheel has " + std::to_string(sectors);
      rewards.reset();
    }
    if (!rewards) {
      Broken(name, problem);
      rewards = Plain(sectors);
    }
    out = *rewards;
  };
  wheel("menuWheel", MENU_WHEEL_SECTORS, tables.menuWheel);
  wheel("boardWheel", BOARD_WHEEL_SECTORS, tables.boardWheel);
  return tables;
}

const RewardTables& RewardTables::Get() {
  // A local static is built once even if two threads make the first call together, and the
  // reference stays good until the process ends.
  static const RewardTables tables = Parse(resource_text::Read(RESOURCE).value_or(""));
  return tables;
}

}  // namespace game
