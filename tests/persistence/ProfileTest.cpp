/*
 * Runs the profile, coins, today's-best and settings code against files in the fixture's own
 * folder. The profile objects load on first use, so a file a test puts in place beforehand is the
 * one they read. Restart() drops those objects, and what is asked afterwards has to come from disk
 * again. Persistence::Load reads the same file past the live objects, and that is how a test tells
 * a stored value from one held only in memory. The last two tests cover the key/value pair and the
 * constants and need no fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "persistence/Consts.h"
#include "persistence/KeyValue.h"
#include "persistence/Persistence.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonRead.h"
#include "ProfileFixture.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using game::Coins;
using game::Profile;
using game::ProfileUtils;
using game::Settings;
using profiletest::ProfileTest;
using profiletest::ReadText;
using profiletest::ReferenceSave;
using profiletest::WriteText;

namespace {

// The values behind the reference file of a played profile.
void FillPlayed(game::ProfileSave& save) {
  // These assignments go straight into the struct, past the setters, so nothing reaches the disk
  // until the caller runs Profile::Save().
  save.saveVersion = "1.0.0";
  save.coins = 250;
  save.gamesPlayed = 3;
  save.tutorialComplete = true;
  save.bonusTimeUseCount = 2;
  save.bonusTimeLocked = false;
  // The added ticks are a fraction of a second. This member must keep them through a write and a
  // read, unlike the two daily dates, whose setters cut to whole seconds.
  save.timestampOfLastRewardVideo = DateTime(2026, 6, 1, 9, 30, 15, DateTimeKind::Utc).AddTicks(1'234'500);
  save.highScore = 1200;
  save.bestScore = 480;
  // A local date is written with the offset of the current zone, so the match with the reference
  // file depends on the fixture's +02:00 clock.
  save.bestScoreDate = DateTime(2026, 6, 1, DateTimeKind::Local);
  save.appLaunchCount = 5;
  save.wheelSpins = 2;
  save.dailyWheelSpinClaimed = true;
  save.dailyWheelSpinDate = DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);
  save.dailyRewardIndex = 3;
  save.dailyRewardClaimDate = DateTime(2026, 5, 31, DateTimeKind::Local);
}

}  // namespace

TEST_F(ProfileTest, FirstLaunchWritesTheFreshProfileExactly) {
  // Shows that the fixture itself creates no profile, so the file compared below comes from the
  // first access alone.
  ASSERT_FALSE(game::Persistence::Exists(Profile::FILE_PATH));
  EXPECT_TRUE(Profile::BombLocked());  // first use loads, and creates the file at once
  EXPECT_EQ(ProfileText(), ReadText(ReferenceSave("profile_fresh.json")));
  // The copy is written together with the very first file, so a profile can be restored from the
  // first launch on.
  EXPECT_EQ(ReadText(BackupFile()), ProfileText());
  const game::ProfileSave& save = Profile::CurrentSave();
  EXPECT_TRUE(save.bonusTimeLocked && save.scissorsLocked && save.bombLocked);
  EXPECT_EQ(save.activeSeasonalEventId, "default");
  EXPECT_EQ(save.localConfig, "default");
  // A date never set is the minimum value with no kind. Value and kind are checked separately here
  // and below.
  EXPECT_EQ(save.bestScoreDate, DateTime::MinValue());
  EXPECT_EQ(save.bestScoreDate.Kind(), DateTimeKind::Unspecified);
  // The version is optional and absent in a fresh profile, which is different from an empty
  // string.
  EXPECT_FALSE(save.saveVersion.has_value());
}

TEST_F(ProfileTest, PlayedProfileMatchesTheReferenceAndReadsBackInItsKinds) {
  // CurrentSave() hands out the live save by reference. The edits stay in memory until Save() on
  // the next line.
  FillPlayed(Profile::CurrentSave());
  ASSERT_TRUE(Profile::Save());
  const std::string reference = ReadText(ReferenceSave("profile_played.json"));
  EXPECT_EQ(ProfileText(), reference);

  // The reference file itself, read by a new run: values, kinds, and the same bytes back.
  WriteText(ProfileFile(), reference);
  // Without a restart the live objects would still hold the values from FillPlayed, and the checks
  // below would pass without the file being read.
  Restart();
  const game::ProfileSave& save = Profile::CurrentSave();
  EXPECT_EQ(save.saveVersion, "1.0.0");
  EXPECT_EQ(Coins::Value(), 250);
  EXPECT_EQ(save.timestampOfLastRewardVideo.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(save.timestampOfLastRewardVideo.Ticks() % TimeSpan::TicksPerSecond, 1'234'500);
  EXPECT_EQ(save.bestScoreDate.Kind(), DateTimeKind::Local);
  EXPECT_EQ(save.bestScoreDate, DateTime(2026, 6, 1));
  EXPECT_EQ(save.dailyWheelSpinDate.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(save.dailyRewardClaimDate, DateTime(2026, 5, 31));
  ASSERT_TRUE(Profile::Save());
  EXPECT_EQ(ProfileText(), reference);
}

TEST_F(ProfileTest, MissingMembersTakeFreshValuesAndUnknownOnesAreIgnored) {
  // Written before the first profile call, so this is the text that first use loads. It leaves out
  // most members and adds a nested one the profile does not know.
  WriteText(ProfileFile(), R"({"coins": 90, "future": {"nested": [1, 2]}, "bombLocked": false, "localConfig": "dev"})");
  engine::LogCapture log;
  EXPECT_EQ(Coins::Value(), 90);
  EXPECT_FALSE(Profile::BombLocked());
  // The flag is not in the text. It comes back true, the fresh value, and not the false of a
  // zeroed bool.
  EXPECT_TRUE(Profile::ScissorsLocked());
  EXPECT_EQ(Profile::CurrentSave().activeSeasonalEventId, "default");
  EXPECT_EQ(Profile::CurrentSave().localConfig, "dev");
  // Gaps and unknown members are not damage, so there is no error line and no file set aside.
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_TRUE(CorruptFiles().empty());
}

// Runs the setters one after the other on the same profile, with no explicit Save(), and loads the
// file after each one. The lock flags are set to false because a fresh profile has them true, so a
// setter that stored nothing would be noticed.
TEST_F(ProfileTest, EveryPropertyWriteSavesTheFile) {
  // Each setter, and how to find its value in a freshly loaded profile.
  struct Case {
    const char* name;
    std::function<void()> write;
    // Gets the save loaded from disk, never the live one.
    std::function<bool(const game::ProfileSave&)> stored;
  };
  // The lambdas below capture these two dates by reference, so both must outlive the table.
  const DateTime utc(2026, 6, 1, 9, 0, 0, DateTimeKind::Utc);
  const DateTime midnight(2026, 6, 1, DateTimeKind::Local);
  const std::vector<Case> cases = {
      {"GamesPlayed", [] { Profile::SetGamesPlayed(4); }, [](auto& s) { return s.gamesPlayed == 4; }},
      {"BonusTimeLocked", [] { Profile::SetBonusTimeLocked(false); }, [](auto& s) { return !s.bonusTimeLocked; }},
      {"BonusTimeFreeUses", [] { Profile::SetBonusTimeFreeUses(2); }, [](auto& s) { return s.bonusTimeUseCount == 2; }},
      {"ScissorsLocked", [] { Profile::SetScissorsLocked(false); }, [](auto& s) { return !s.scissorsLocked; }},
      {"ScissorsFreeUses", [] { Profile::SetScissorsFreeUses(5); }, [](auto& s) { return s.scissorsUseCount == 5; }},
      {"BombLocked", [] { Profile::SetBombLocked(false); }, [](auto& s) { return !s.bombLocked; }},
      {"BombFreeUses", [] { Profile::SetBombFreeUses(3); }, [](auto& s) { return s.bombUseCount == 3; }},
      {"GetTimestampOfLastRewardVideo", [&] { Profile::SetGetTimestampOfLastRewardVideo(utc.AddTicks(5)); },
       [&](auto& s) { return s.timestampOfLastRewardVideo == utc.AddTicks(5); }},
      {"HighScore", [] { Profile::SetHighScore(1500); }, [](auto& s) { return s.highScore == 1500; }},
      {"BestScore", [] { Profile::SetBestScore(700); }, [](auto& s) { return s.bestScore == 700; }},
      {"BestScoreDate", [&] { Profile::SetBestScoreDate(midnight); },
       [&](auto& s) { return s.bestScoreDate == midnight && s.bestScoreDate.Kind() == DateTimeKind::Local; }},
      {"WheelSpins", [] { Profile::SetWheelSpins(6); }, [](auto& s) { return s.wheelSpins == 6; }},
      {"DailyWheelSpinAdded", [] { Profile::SetDailyWheelSpinAdded(true); },
       [](auto& s) { return s.dailyWheelSpinClaimed; }},
      {"DailyWheelSpinDate", [&] { Profile::SetDailyWheelSpinDate(utc.AddMilliseconds(900)); },
       [&](auto& s) { return s.dailyWheelSpinDate == utc && s.dailyWheelSpinDate.Kind() == DateTimeKind::Utc; }},
      {"DailyRewardIndex", [] { Profile::SetDailyRewardIndex(6); }, [](auto& s) { return s.dailyRewardIndex == 6; }},
      {"DailyRewardClaimDate", [&] { Profile::SetDailyRewardClaimDate(midnight.AddMilliseconds(999)); },
       [&](auto& s) {
         // The setter was given midnight plus 999 ms. Getting midnight back shows that the
         // fraction is cut off, since rounding would give 00:00:01.
         return s.dailyRewardClaimDate == midnight && s.dailyRewardClaimDate.Kind() == DateTimeKind::Local;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    const auto onDisk = game::Persistence::Load<game::ProfileSave>(Profile::FILE_PATH);
    // Stops the test here on a failed load, because the next line dereferences the value.
    ASSERT_TRUE(onDisk.Ok());
    EXPECT_TRUE(c.stored(*onDisk.value));
    // The copy has to follow every single write, or a restore would bring back an older state.
    EXPECT_EQ(ReadText(BackupFile()), ProfileText());
  }
  // The dates written with whole seconds only.
  EXPECT_NE(ProfileText().find(R"("dailyWheelSpinDate": "2026-06-01T09:00:00Z")"), std::string::npos);
  // A local midnight carries the zone's +02:00, while the UTC date above ends in Z.
  EXPECT_NE(ProfileText().find(R"("dailyRewardClaimDate": "2026-06-01T00:00:00+02:00")"), std::string::npos);
}

// Uses a listener that loads the file while the event is running, which shows whether the save has
// happened by then.
TEST_F(ProfileTest, FreeUseEventsComeBeforeTheSaveEvenWithoutAChange) {
  Profile::SetBombFreeUses(3);
  std::vector<std::string> seen;
  Profile::BombFreeUsesChange().Add([&](int value) {
    const auto onDisk = game::Persistence::Load<game::ProfileSave>(Profile::FILE_PATH);
    seen.push_back(std::to_string(value) + " on disk " + std::to_string(onDisk.value->bombUseCount));
  });
  Profile::ScissorsFreeUsesChange().Add([&](int value) { seen.push_back("scissors " + std::to_string(value)); });
  Profile::BonusTimeFreeUsesChange().Add([&](int value) { seen.push_back("bonus " + std::to_string(value)); });
  // The value is already 3, yet the listener is called again: the event follows the call, not a
  // change.
  Profile::SetBombFreeUses(3);
  // The listener is told 1 while the file still holds 3, which gives "1 on disk 3". Code that
  // reacts to this event must use the value passed in and not the stored one.
  Profile::SetBombFreeUses(1);
  Profile::SetScissorsFreeUses(0);
  Profile::SetBonusTimeFreeUses(7);
  EXPECT_EQ(seen, (std::vector<std::string>{"3 on disk 3", "1 on disk 3", "scissors 0", "bonus 7"}));
}

TEST_F(ProfileTest, CoinsClampSaveAndThenAnnounce) {
  // Sets the balance in memory only, before any Coins call.
  Profile::CurrentSave().coins = 300;
  std::vector<int> updates;
  std::vector<int> onDiskAtUpdate;
  Coins::ValueUpdate().Add([&](int balance) {
    updates.push_back(balance);
    // Records what the file holds at the moment of the announcement. For coins the save comes
    // first, the reverse of the free-use events.
    onDiskAtUpdate.push_back(game::Persistence::Load<game::ProfileSave>(Profile::FILE_PATH).value->coins);
  });
  EXPECT_EQ(Coins::Value(), 300);  // taken from the profile on first use
  // 300 - 500 is -200, which is clamped to 0.
  Coins::SetValue(Coins::Value() - 500);
  EXPECT_EQ(Coins::Value(), 0);
  Coins::Add(120);
  // Above the 32-bit range, so it is clamped to 2147483647. A value merely cut to 32 bits would
  // become 705032704.
  Coins::SetValue(5'000'000'000LL);
  Coins::Add(1);  // no overflow at the top
  EXPECT_EQ(Coins::Value(), 2147483647);
  // The last entry appears twice because Add(1) at the limit changes nothing but is still
  // announced.
  EXPECT_EQ(updates, (std::vector<int>{0, 120, 2147483647, 2147483647}));
  EXPECT_EQ(onDiskAtUpdate, updates);
  Restart();
  EXPECT_EQ(Coins::Value(), 2147483647);
}

TEST_F(ProfileTest, TodaysBestScoreFollowsTheClockDay) {
  // 12:00 UTC is 14:00 in Berlin; today is 1 June there.
  const DateTime today = DateTime::Today();
  // The rest of the test counts days from this date, so it stops here if the clock or the zone is
  // not the pinned one.
  ASSERT_EQ(today, DateTime(2026, 6, 1));
  ProfileUtils::SaveTodaysBestScore(480, today);
  Restart();
  // The new run has worked out the age of the stored day: 1 June to 1 June is 0 days, so the
  // stored 480 counts.
  EXPECT_DOUBLE_EQ(ProfileUtils::Instance().totalBestScoreDays, 0.0);
  EXPECT_TRUE(ProfileUtils::TodaysBestScoreIsValid());
  EXPECT_EQ(ProfileUtils::GetActualTodaysBestScore(), 480);

  // Past local midnight the stored day is a day old, but only once the age is computed again.
  clock->Advance(TimeSpan(10, 0, 0));  // 00:00 on 2 June in Berlin
  EXPECT_EQ(ProfileUtils::GetActualTodaysBestScore(), 480);
  // Computes the age again. From 1 June to 2 June is 1 day, so the 480 no longer counts and the
  // floor of 200 is returned.
  ProfileUtils::UpdateCurrentBestScoreDate();
  EXPECT_DOUBLE_EQ(ProfileUtils::Instance().totalBestScoreDays, 1.0);
  EXPECT_EQ(ProfileUtils::GetActualTodaysBestScore(), 200);

  // The day is valid this time, but 150 is less than 200, so the floor still wins.
  ProfileUtils::SaveTodaysBestScore(150, DateTime::Today());
  ProfileUtils::UpdateCurrentBestScoreDate();
  EXPECT_EQ(ProfileUtils::GetActualTodaysBestScore(), 200);  // below the floor

  // Stores the high score and the day's best in one call. 300 is above the floor and dated today,
  // so it comes back unchanged after the restart.
  ProfileUtils::SaveScores(900, 300, DateTime::Today());
  Restart();
  EXPECT_EQ(Profile::HighScore(), 900);
  EXPECT_EQ(ProfileUtils::GetActualTodaysBestScore(), 300);
}

TEST_F(ProfileTest, ShowAdsLivesInTheStoredSettings) {
  // The store belongs to the fixture and not to the profile objects, so it outlives Restart(). The
  // last check relies on that.
  auto& store = engine::Current<engine::SettingsStore>::Get();
  EXPECT_TRUE(Settings::ShowAds());  // absent means on
  std::vector<bool> toggles;
  Settings::ShowAdsToggle().Add([&](bool value) {
    toggles.push_back(value);
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(store.GetInt("show_ads", -1), value ? 1 : 0);  // stored before the event
  });
  Settings::SetShowAds(false);
  Settings::SetShowAds(true);
  Settings::SetShowAds(false);
  EXPECT_EQ(toggles, (std::vector<bool>{false, true, false}));
  Restart();
  EXPECT_FALSE(Settings::ShowAds());
}

TEST_F(ProfileTest, DeleteReportsAMissingFile) {
  engine::LogCapture log;
  game::Persistence::Delete("nothing_here.json");
  // The message carries the full path although the call was given only a name relative to the data
  // directory.
  EXPECT_TRUE(log.Contains("File does not exist:" + File("nothing_here.json").string()));
  WriteText(File("old.json"), "{}");
  game::Persistence::Delete("old.json");
  EXPECT_FALSE(game::Persistence::Exists("old.json"));
}

TEST(KeyValue, RejectsNullAndReadsFromJson) {
  const game::KeyValue pair("turn_time", "12");
  EXPECT_EQ(pair.key, "turn_time");
  EXPECT_EQ(pair.value, "12");
  try {
    game::KeyValue(nullptr, "x");
    // Reached only if the constructor did not throw. The handler then checks that the error names
    // the argument that was null.
    FAIL() << "a null key was accepted";
  } catch (const engine::ArgumentNullError& error) {
    EXPECT_EQ(error.ParamName(), "key");
  }
  try {
    game::KeyValue("x", nullptr);
    FAIL() << "a null value was accepted";
  } catch (const engine::ArgumentNullError& error) {
    EXPECT_EQ(error.ParamName(), "value");
  }
  // The members come in the reverse order and with an extra one. Neither may matter to the reader
  // or be listed as a problem.
  const auto json = engine::ParseJson(R"({"value": "3", "key": "max_groups_count", "extra": 1})", nullptr);
  engine::JsonObjectReader reader(*json, "pair");
  EXPECT_EQ(game::KeyValue::ReadJson(reader), game::KeyValue("max_groups_count", "3"));
  EXPECT_TRUE(reader.Problems().empty());
}

TEST(Consts, KeysAllListsTheEightTunedKeysInOrder) {
  using Keys = game::Consts::Keys;
  const std::vector<std::string> all(Keys::ALL.begin(), Keys::ALL.end());
  // Comparing vectors pins the order as well as the content, so a key that is added, removed or
  // moved must be changed here too.
  EXPECT_EQ(all, (std::vector<std::string>{"turn_time", "chance_to_create_group", "max_groups_count",
                                           "max_connections_per_group", "free_coins_timer", "reward_video_timer",
                                           "continue_game_coin_cost", "gameplay_reward_video_type"}));
  // The constants are C strings, so their text is compared and not their addresses.
  EXPECT_STREQ(game::Consts::Modes::DEFAULT, "none");
  EXPECT_STREQ(game::Consts::Types::INFINITY_GE, "infinity");
}
