/*
 * Turns the profile record into JSON and back, and pulls its numbers into range. Writing and
 * reading go through the same flat list of member names, with dates passing through two small
 * helpers because they are stored as text. Reading starts from a fresh record and overwrites only
 * what the object supplies, so a partly damaged object still yields a usable record, while the
 * reader collects the problems for the caller to judge. Range repair is a separate step on a
 * filled record: reading does not call it, so whoever loads a profile has to.
 */
#include "persistence/ProfileSave.h"

#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"

namespace game {

namespace {

void WriteDate(engine::JsonWriter& writer, const char* name, const engine::DateTime& value) {
  writer.Key(name).String(value.ToIsoString());
}

// Leaves target untouched unless the member is a string that parses, so the caller's default
// survives a bad date. A missing member returns silently, as a profile written before that member
// existed is not damaged; a wrong type or unparsable text is reported under the member's name.
void ReadDate(engine::JsonObjectReader& reader, const char* name, engine::DateTime& target) {
  const engine::Json* member = reader.Member(name);
  if (member == nullptr) return;
  if (!member->is_string()) {
    reader.AddProblem(name, std::string("expected a date string, found ") + engine::JsonKindName(*member));
    return;
  }
  const auto& text = member->get_ref<const std::string&>();
  if (auto value = engine::DateTime::ParseIso(text)) {
    target = *value;
  } else {
    // Quote at most a short piece of the text, so a huge hostile string stays out of the log.
    reader.AddProblem(name, "not an ISO 8601 date: \"" + text.substr(0, 40) + (text.size() > 40 ? "...\"" : "\""));
  }
}

}  // namespace

// Each key here has to match the one in ReadJson and in its kMembers list letter for letter: a key
// that differs would be written but not found again, and the value would fall back to its default
// on the next load. Every member is written even at its default, so a saved profile passes
// ReadJson's check for known members.
void ProfileSave::WriteJson(engine::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Key("saveVersion").OptionalString(saveVersion);
  writer.Key("coins").Int(coins);
  writer.Key("gamesPlayed").Int(gamesPlayed);
  writer.Key("tutorialComplete").Bool(tutorialComplete);
  writer.Key("bonusTimeUseCount").Int(bonusTimeUseCount);
  writer.Key("bonusTimeLocked").Bool(bonusTimeLocked);
  writer.Key("scissorsUseCount").Int(scissorsUseCount);
  writer.Key("scissorsLocked").Bool(scissorsLocked);
  writer.Key("bombUseCount").Int(bombUseCount);
  writer.Key("bombLocked").Bool(bombLocked);
  WriteDate(writer, "timestampOfLastRewardVideo", timestampOfLastRewardVideo);
  writer.Key("highScore").Int(highScore);
  writer.Key("bestScore").Int(bestScore);
  WriteDate(writer, "bestScoreDate", bestScoreDate);
  writer.Key("appLaunchCount").Int(appLaunchCount);
  writer.Key("ratingWasGiven").Bool(ratingWasGiven);
  writer.Key("wheelSpins").Int(wheelSpins);
  writer.Key("dailyWheelSpinClaimed").Bool(dailyWheelSpinClaimed);
  WriteDate(writer, "dailyWheelSpinDate", dailyWheelSpinDate);
  writer.Key("dailyRewardIndex").Int(dailyRewardIndex);
  WriteDate(writer, "dailyRewardClaimDate", dailyRewardClaimDate);
  writer.Key("activeSeasonalEventId").String(activeSeasonalEventId);
  writer.Key("christmas2020TutorialComplete").Bool(christmas2020TutorialComplete);
  writer.Key("localConfig").String(localConfig);
  writer.EndObject();
}

// The record begins with the defaults of its declaration, and each read names its own field as the
// target. A new member needs a line here, one in WriteJson and an entry in kMembers.
ProfileSave ProfileSave::ReadJson(engine::JsonObjectReader& reader) {
  ProfileSave save;
  reader.Read("saveVersion", save.saveVersion);
  reader.Read("coins", save.coins);
  reader.Read("gamesPlayed", save.gamesPlayed);
  reader.Read("tutorialComplete", save.tutorialComplete);
  reader.Read("bonusTimeUseCount", save.bonusTimeUseCount);
  reader.Read("bonusTimeLocked", save.bonusTimeLocked);
  reader.Read("scissorsUseCount", save.scissorsUseCount);
  reader.Read("scissorsLocked", save.scissorsLocked);
  reader.Read("bombUseCount", save.bombUseCount);
  reader.Read("bombLocked", save.bombLocked);
  ReadDate(reader, "timestampOfLastRewardVideo", save.timestampOfLastRewardVideo);
  reader.Read("highScore", save.highScore);
  reader.Read("bestScore", save.bestScore);
  ReadDate(reader, "bestScoreDate", save.bestScoreDate);
  reader.Read("appLaunchCount", save.appLaunchCount);
  reader.Read("ratingWasGiven", save.ratingWasGiven);
  reader.Read("wheelSpins", save.wheelSpins);
  reader.Read("dailyWheelSpinClaimed", save.dailyWheelSpinClaimed);
  ReadDate(reader, "dailyWheelSpinDate", save.dailyWheelSpinDate);
  reader.Read("dailyRewardIndex", save.dailyRewardIndex);
  ReadDate(reader, "dailyRewardClaimDate", save.dailyRewardClaimDate);
  reader.Read("activeSeasonalEventId", save.activeSeasonalEventId);
  reader.Read("christmas2020TutorialComplete", save.christmas2020TutorialComplete);
  reader.Read("localConfig", save.localConfig);
  // An object with none of the profile's members ({}, a member of another case, only padding)
  // is no profile: taken as it stands it would be a fresh player and its copy would soon be
  // overwritten with nothing. As a damaged file it is set aside and the copy restored.
  static constexpr const char* kMembers[] = {"saveVersion",
                                             "coins",
                                             "gamesPlayed",
                                             "tutorialComplete",
                                             "bonusTimeUseCount",
                                             "bonusTimeLocked",
                                             "scissorsUseCount",
                                             "scissorsLocked",
                                             "bombUseCount",
                                             "bombLocked",
                                             "timestampOfLastRewardVideo",
                                             "highScore",
                                             "bestScore",
                                             "bestScoreDate",
                                             "appLaunchCount",
                                             "ratingWasGiven",
                                             "wheelSpins",
                                             "dailyWheelSpinClaimed",
                                             "dailyWheelSpinDate",
                                             "dailyRewardIndex",
                                             "dailyRewardClaimDate",
                                             "activeSeasonalEventId",
                                             "christmas2020TutorialComplete",
                                             "localConfig"};
  bool known = false;
  // Presence alone counts, whatever the member's type: {"coins": "x"} is known, while {"Coins": 5}
  // is not, as the names are case-sensitive. Once one name is found, the short-circuit skips the
  // remaining lookups.
  for (const char* name : kMembers) known = known || reader.Member(name) != nullptr;
  // The problem is filed under "*" because it concerns the whole object and not one member. A
  // value that is not an object gets no such entry here.
  if (reader.IsObject() && !known) reader.AddProblem("*", "none of the profile's members is there");
  return save;
}

// Changes the record in place and returns an empty list when nothing was out of range, so running
// it a second time reports nothing.
std::vector<std::string> ProfileSave::KeepInRange() {
  std::vector<std::string> changes;
  const auto keep = [&changes](const char* name, int& value, int highest) {
    // With the limit at 1000000000, a gamesPlayed of -5 becomes 0, 2000000000 becomes 1000000000,
    // and 37 stays as it is.
    const int fixed = value < 0 ? 0 : (value > highest ? highest : value);
    if (fixed == value) return;
    // The line is built before the assignment below, since it needs the old value as well as the
    // new one.
    changes.push_back(std::string("The profile's ") + name + " of " + std::to_string(value) +
                      " is out of range; it is now " + std::to_string(fixed));
    value = fixed;
  };
  constexpr int kIntMax = 2147483647;
  // With the largest int as the limit, coins and the two scores can only be raised to 0, never
  // lowered; the counters are capped as well.
  keep("coins", coins, kIntMax);
  keep("gamesPlayed", gamesPlayed, MAX_COUNTER);
  keep("bonusTimeUseCount", bonusTimeUseCount, MAX_COUNTER);
  keep("scissorsUseCount", scissorsUseCount, MAX_COUNTER);
  keep("bombUseCount", bombUseCount, MAX_COUNTER);
  keep("highScore", highScore, kIntMax);
  keep("bestScore", bestScore, kIntMax);
  keep("appLaunchCount", appLaunchCount, MAX_COUNTER);
  keep("wheelSpins", wheelSpins, MAX_COUNTER);
  return changes;
}

}  // namespace game
