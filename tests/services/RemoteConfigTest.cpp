// The tuning values: registered defaults, the one fetch from remote_config.json, the
// accessors' conversions, and hostile remote files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "support/TempFolder.h"
#include "platform/services/LocalAdNetwork.h"
#include "services/RemoteConfig.h"
#include "services/ResourceText.h"
#include "services/ServicesTestSupport.h"

using engine::LogCapture;
using engine::LogLevel;
using game::RemoteConfig;

namespace {

// The file is written in the constructor body, when the service and RemoteConfig members already
// exist, so its values can be seen only if the fetch reads the folder later, once frames run.
class RemoteConfigRig {
 public:
  // Null leaves the folder without a file, while a pointer to an empty string writes an empty one;
  // the tests treat these as two different cases.
  explicit RemoteConfigRig(const std::string* remoteFile = nullptr) {
    if (remoteFile != nullptr) testsupport::Spit(folder / "remote_config.json", *remoteFile);
  }
  // Runs frames until the fetch's completion has sent the cohort to the SDK.
  bool WaitForFetch() {
    // The "keywords" entry is the sign of completion, as it reaches the ad network whether the
    // fetch found values or not. The clock's frame runs before Update, and after 3 s of frame time
    // (180 frames) the wait gives up and returns false.
    return servicestest::StepUntil(
        clock, [] { RemoteConfig::Update(); }, [this] { return ads.ExtraData().count("keywords") > 0; });
  }
  // The order of these members matters: the service takes the folder's path and the clock's
  // timeline, and RemoteConfig takes the service and the ad network. Destruction runs backwards,
  // so RemoteConfig goes before what it was given.
  testsupport::TempFolder folder;
  servicestest::FrameClock clock;
  engine::LocalRemoteConfigService service{folder.Path(), 0.0, clock.Timeline()};
  engine::LocalAdNetwork ads{{}, nullptr, clock.Timeline()};
  engine::ScopedCurrent<RemoteConfig> config{service, &ads};
};

// Shared by the tests before a fetch, after one without a file and after each hostile file, so a
// default changed in the catalogue has to be changed here too. EXPECT rather than ASSERT lets one
// run list every value that is off.
void ExpectDefaults() {
  EXPECT_EQ(RemoteConfig::GetFreeCoinsTimer(), 600.0f);
  EXPECT_EQ(RemoteConfig::GetRewardVideoTimer(), 120);
  EXPECT_EQ(RemoteConfig::GetRewardVideoCoinValue(), 25);
  EXPECT_EQ(RemoteConfig::GetContinueGameCoinCost(), 100);
  EXPECT_EQ(RemoteConfig::GetChanceOfStarIncrease(), 10);
  EXPECT_EQ(RemoteConfig::GetChanceOfCoinIncrease(), 40);
  EXPECT_EQ(RemoteConfig::GetChanceOfCoin(), 90);
  EXPECT_EQ(RemoteConfig::CostOfBonusTimeAbility(), 30);
  EXPECT_EQ(RemoteConfig::CostOfScissorsAbility(), 40);
  EXPECT_EQ(RemoteConfig::CostOfBombAbility(), 80);
  EXPECT_EQ(RemoteConfig::RewardedVideoType(), "timed");
  // Registered as a double and compared as a float, hence the comparison with a tolerance.
  EXPECT_FLOAT_EQ(RemoteConfig::GainedRewardIncrease(), 0.03f);
  EXPECT_EQ(RemoteConfig::GainedRewardPanelType(), "hidden");
  EXPECT_EQ(RemoteConfig::AdBreakInterval(), 1);
  EXPECT_EQ(RemoteConfig::GetPumpkinSpawnChance(), 40.0f);
  EXPECT_EQ(RemoteConfig::MaxPumpkinsAtOnce(), 4);
  EXPECT_EQ(RemoteConfig::TurnsToGrowPumpkin(), 7);
  EXPECT_EQ(RemoteConfig::GetValueOfPumpkinReward(), 4);
  EXPECT_EQ(RemoteConfig::GetCostOfMediumMode(), 20);
  EXPECT_EQ(RemoteConfig::GetCostOfHardMode(), 40);
  EXPECT_EQ(RemoteConfig::GetCostOfInfinityMode(), 0);
  EXPECT_EQ(RemoteConfig::GetCurrentSeasonalEventId(), "none");
  // Compared with the resource itself, so editing that text does not break the test.
  EXPECT_EQ(RemoteConfig::GetDifficultySettings(), game::resource_text::Read("difficulty_settings").value());
  EXPECT_EQ(RemoteConfig::GetGameConfig(), game::resource_text::Read("configs/default").value());
  // This key has no registered default; 0 is what the accessor gives when nothing is found.
  EXPECT_EQ(RemoteConfig::GetValueChristmasSummMerges(), 0);
}

}  // namespace

TEST(RemoteConfig, WithoutRemoteValuesEveryAccessorGivesItsDefault) {
  RemoteConfigRig rig;
  ExpectDefaults();
  ASSERT_TRUE(rig.WaitForFetch());
  EXPECT_EQ(rig.ads.ExtraData().at("keywords"), "default");
  ExpectDefaults();
}

TEST(RemoteConfig, TheCatalogueRegistersEveryDefaultButOne) {
  const auto defaults = RemoteConfig::BuildDefaults();
  // The count and the first and last keys pin the catalogue, so adding or reordering defaults
  // means updating these lines.
  ASSERT_EQ(defaults.size(), 29u);
  EXPECT_EQ(defaults.front().key, "cohort_name");
  EXPECT_EQ(defaults.back().key, "game_config");
  for (const auto& d : defaults) EXPECT_NE(d.key, "christmas_summ_merges");
  // Registered types differ from what some accessors return.
  auto find = [&](const char* key) {
    return *std::find_if(defaults.begin(), defaults.end(), [&](const auto& d) { return d.key == key; });
  };
  EXPECT_TRUE(std::holds_alternative<float>(find("reward_video_timer").value));
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(find("PUMPKIN_SPAWN_CHANCE").value));
  EXPECT_TRUE(std::holds_alternative<double>(find("gained_reward_merge_increase").value));
}

TEST(RemoteConfig, RemoteValuesAreConvertedByTheAccessors) {
  const std::string file = R"({
    "cohort_name": "spring",
    "reward_video_coin_value": 37.8,
    "continue_game_coin_cost": -2.5,
    "ability_bomb_coin_cost": 79.9,
    "AD_BREAK_INTERVAL": "3",
    "PUMPKIN_SPAWN_CHANCE": 12.75,
    "gained_reward_claim_window_type": "revealed",
    "christmas_summ_merges": "9.9"
  })";
  RemoteConfigRig rig(&file);
  ASSERT_TRUE(rig.WaitForFetch());
  EXPECT_EQ(rig.ads.ExtraData().at("keywords"), "spring");
  // Cut, not rounded: 37.8 gives 37, where rounding would give 38.
  EXPECT_EQ(RemoteConfig::GetRewardVideoCoinValue(), 37);
  EXPECT_EQ(RemoteConfig::CostOfBombAbility(), 79) << "toward zero";
  EXPECT_EQ(RemoteConfig::GetContinueGameCoinCost(), 100) << "a price below one coin keeps the default";
  EXPECT_EQ(RemoteConfig::GetPumpkinSpawnChance(), 12.75f);
  EXPECT_EQ(RemoteConfig::GainedRewardPanelType(), "revealed");
  // Text is read as a number here and then cut, "9.9" to 9. AdBreakInterval goes another way:
  // there a fraction in text gives 0.
  EXPECT_EQ(RemoteConfig::GetValueChristmasSummMerges(), 9);
  // Capturing starts after the fetch and the other accessors, so the exact comparison below sees
  // just the line AdBreakInterval writes.
  LogCapture log;
  EXPECT_EQ(RemoteConfig::AdBreakInterval(), 3);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"3"}) << "the text is logged as it stands";
}

TEST(RemoteConfig, AdBreakIntervalParsesOnlyWholeNumbers) {
  struct Case {
    const char* remote;
    int expected;
  };
  // The text is pasted into the file as raw JSON, so the inner quotes decide between a string and
  // a number. Both forms of 2.5 give 0 rather than 2, spaces around the 4 are accepted, and -1
  // passes because this value has no lower limit like the one on prices.
  for (const Case& c : std::vector<Case>{{"\"2.5\"", 0}, {"2.5", 0}, {"\" 4 \"", 4}, {"\"-1\"", -1}, {"7", 7}}) {
    SCOPED_TRACE(c.remote);
    const std::string file = std::string(R"({"AD_BREAK_INTERVAL": )") + c.remote + "}";
    RemoteConfigRig rig(&file);
    ASSERT_TRUE(rig.WaitForFetch());
    EXPECT_EQ(RemoteConfig::AdBreakInterval(), c.expected);
  }
  // Beyond the 32-bit maximum of 2147483647, text gives 0, whereas ToInt clamps a number that is
  // too large.
  EXPECT_EQ(RemoteConfig::ParseInt("99999999999"), 0);
  EXPECT_EQ(RemoteConfig::ParseInt("abc"), 0);
  EXPECT_EQ(RemoteConfig::ParseInt(""), 0);
}

TEST(RemoteConfig, ConversionsNeverOverflow) {
  EXPECT_EQ(RemoteConfig::ToInt(2.9), 2);
  EXPECT_EQ(RemoteConfig::ToInt(-2.5), -2);
  EXPECT_EQ(RemoteConfig::ToInt(std::nan("")), 0);
  // Casting a double that does not fit an integer is undefined behaviour in C++, so the limits
  // have to be applied before the cast.
  EXPECT_EQ(RemoteConfig::ToInt(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RemoteConfig::ToInt(-1e300), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(RemoteConfig::ToFloat(1e300), std::numeric_limits<float>::max());
  EXPECT_EQ(RemoteConfig::ToFloat(std::nan("")), 0.0f);
  EXPECT_EQ(RemoteConfig::ToFloat(0.03), 0.03f);
}

TEST(RemoteConfig, HostileRemoteFilesGiveTheDefaultsAndAnErrorLine) {
  // These cover broken syntax, non-finite text, numbers out of range, wrong types and a root that
  // is not an object. Out of range means the default, not the clamped limit: 1e300 coins must read
  // as 25, and 1e39 is past the largest float, about 3.4e38.
  const std::vector<std::string> files = {
      "garbage {{",
      "",
      R"({"reward_video_coin_value": "NaN", "free_coins_timer": "inf"})",
      R"({"reward_video_coin_value": 1e300, "continue_game_coin_cost": -3000000000, "free_coins_timer": 1e39})",
      R"({"cost_of_hard_mode": true, "ability_bomb_coin_cost": [80], "difficulty_settings": {"a": 1}})",
      R"({"gameplay_reward_video_type": 5, "cohort_name": null, "game_config": 1.5})",
      R"([{"reward_video_coin_value": 99}])",
      "{\"reward_video_coin_value\": 99",
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    // Declared before the rig so that it also catches lines logged while the rig is built and
    // fetches.
    LogCapture log;
    RemoteConfigRig rig(&file);
    ASSERT_TRUE(rig.WaitForFetch());
    EXPECT_EQ(rig.ads.ExtraData().at("keywords"), "default");
    ExpectDefaults();
    // An empty file must still give the defaults, but no error line is asked of it.
    if (!file.empty()) {
      EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
    }
  }
}

TEST(RemoteConfig, OneFetchPerRun) {
  const std::string first = R"({"reward_video_coin_value": 30})";
  RemoteConfigRig rig(&first);
  ASSERT_TRUE(rig.WaitForFetch());
  EXPECT_EQ(RemoteConfig::GetRewardVideoCoinValue(), 30);
  testsupport::Spit(rig.folder / "remote_config.json", R"({"reward_video_coin_value": 31})");
  RemoteConfig::FetchDataAsync();
  // A fixed number of frames, because WaitForFetch would return after its first frame: the
  // keywords from the first fetch are still there.
  for (int i = 0; i < 20; ++i) {
    rig.clock.Frame();
    RemoteConfig::Update();
  }
  EXPECT_EQ(RemoteConfig::GetRewardVideoCoinValue(), 30);
}
