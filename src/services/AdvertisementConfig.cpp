/*
 * Builds the advertising configuration from JSON text, with a hard-coded placement table to fall
 * back on and environment variables to fill empty keys. LoadDefault passes the resource text to
 * CreateFromJson, switches to BuiltIn when that gives nothing, and fills the keys last, so either
 * source can receive them. Parsing is lenient: a member or list entry of the wrong type is logged
 * and the rest is kept, while text that is not a JSON object gives no configuration. The calls
 * share no state; each returns a configuration of its own.
 */
#include "services/AdvertisementConfig.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "services/AdManager.h"
#include "services/ResourceText.h"

namespace game {

using engine::Log;

// Ids are compared exactly, case included, and with duplicate ids the earlier record hides the
// later one. The pointer goes into the placements vector, so adding or removing records, or
// destroying the configuration, can leave it dangling.
const PlacementSettings* AdvertisementConfig::GetPlacement(const std::string& id) const {
  for (const auto& placement : placements) {
    if (placement.Id == id) return &placement;
  }
  return nullptr;
}

namespace {

// Leaves the target untouched when the member is absent, null or of the wrong type, so the
// struct's defaults survive. Meant for bool and std::string: any other T would be tested as a
// string.
template <typename T>
void ReadMember(const nlohmann::json& object, const char* name, T& target, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  bool fits;
  if constexpr (std::is_same_v<T, bool>)
    fits = it->is_boolean();
  else
    fits = it->is_string();
  if (!fits) {
    Log::ErrorF("advertConfig: {}{} has the wrong type and is ignored", where, name);
    return;
  }
  target = it->get<T>();
}

void FillKeyFromEnvironment(std::string& key, const char* variable) {
  if (!key.empty()) return;
  // getenv gives null for an unset variable, which must not be assigned to a std::string; the key
  // then stays empty.
  if (const char* value = std::getenv(variable); value != nullptr) key = value;
}

}  // namespace

std::optional<AdvertisementConfig> AdvertisementConfig::CreateFromJson(const std::string& json) {
  // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    Log::Error("advertConfig: the text is not a JSON object");
    return std::nullopt;
  }
  AdvertisementConfig config;
  ReadMember(document, "AdsAndroidAppKey", config.AdsAndroidAppKey, "");
  ReadMember(document, "AdsIosAppKey", config.AdsIosAppKey, "");
  ReadMember(document, "AttributionKey", config.AttributionKey, "");
  ReadMember(document, "AttributionAppId", config.AttributionAppId, "");
  ReadMember(document, "AdNetworkAndroidKey", config.AdNetworkAndroidKey, "");
  ReadMember(document, "AdNetworkIosKey", config.AdNetworkIosKey, "");
  const auto list = document.find("placements");
  if (list != document.end() && !list->is_null()) {
    if (!list->is_array()) {
      Log::Error("advertConfig: placements is not a list and is ignored");
    } else {
      for (const auto& item : *list) {
        if (!item.is_object()) {
          Log::Error("advertConfig: a placement that is not an object is skipped");
          continue;
        }
        PlacementSettings placement;
        // The number is the index the record will get in the result, so it must be taken before
        // push_back. Skipped entries do not count: in [5, {...}] the object is reported as
        // placement 0.
        const std::string where = "placement " + std::to_string(config.placements.size()) + ": ";
        ReadMember(item, "Id", placement.Id, where);
        ReadMember(item, "Source", placement.Source, where);
        ReadMember(item, "AdType", placement.AdType, where);
        ReadMember(item, "IgnoreNextFocusLost", placement.IgnoreNextFocusLost, where);
        ReadMember(item, "ShowOnFocusRecovery", placement.ShowOnFocusRecovery, where);
        ReadMember(item, "PerformCanShowCheckBeforeShowingAd", placement.PerformCanShowCheckBeforeShowingAd, where);
        // An unknown type is logged but the record stays, so GetPlacement still finds it.
        if (!AdManager::IsKnownAdType(placement.AdType)) {
          Log::ErrorF("advertConfig: placement {} has the unknown ad type \"{}\"", placement.Id, placement.AdType);
        }
        config.placements.push_back(std::move(placement));
      }
    }
  }
  return config;
}

AdvertisementConfig AdvertisementConfig::LoadDefault() {
  std::optional<AdvertisementConfig> config;
  if (const auto text = resource_text::Read("advertConfig")) {
    config = CreateFromJson(*text);
  } else {
    Log::Error("advertConfig: the resource is missing");
  }
  // An object without placements, even {}, is a valid result and does not bring in the built-in
  // table.
  if (!config) {
    Log::Error("advertConfig: using the built-in placement table");
    config = BuiltIn();
  }
  FillKeyFromEnvironment(config->AdsAndroidAppKey, "MERGE_ADS_APP_KEY");
  FillKeyFromEnvironment(config->AttributionKey, "MERGE_ATTRIBUTION_KEY");
  FillKeyFromEnvironment(config->AttributionAppId, "MERGE_ATTRIBUTION_APP_ID");
  return *config;
}

AdvertisementConfig AdvertisementConfig::BuiltIn() {
  // Full-screen ads take the focus away from the game on a phone; coming back from one must
  // not count as a return to the foreground, hence IgnoreNextFocusLost on all of them.
  auto interstitial = [](const char* id, const char* source) {
    // Values go by position, in the field order of PlacementSettings. Swapping two of its bool
    // fields would still compile and silently exchange the flags here.
    return PlacementSettings{id, source, AdManager::AD_INTERSTITIAL, true, false, true};
  };
  auto rewarded = [](const char* id, const char* source) {
    return PlacementSettings{id, source, AdManager::AD_REWARDED_VIDEO, true, false, false};
  };
  AdvertisementConfig config;
  // APPLICATION_LAUNCH is written out because it sets ShowOnFocusRecovery, which both helpers
  // leave false.
  config.placements = {
      PlacementSettings{"BOTTOM_BANNER", "ad_bottom_banner", AdManager::AD_BANNER_BOTTOM, false, false, true},
      PlacementSettings{"APPLICATION_LAUNCH", "ad_application_launch", AdManager::AD_INTERSTITIAL, true, true, true},
      interstitial("PAUSE", "ad_pause"),
      interstitial("UNPAUSE", "ad_unpause"),
      interstitial("NEW_GAME", "ad_new_game"),
      interstitial("LOAD_GAME", "ad_load_game"),
      interstitial("GOAL_REACH", "ad_goal_reach"),
      interstitial("GAME_OVER", "ad_game_over"),
      interstitial("BLOCKS_MERGE", "ad_blocks_merge"),
      rewarded("DOUBLE_REWARD_COINS", "ad_double_reward_coins"),
      rewarded("CONTINUE_TO_PLAY", "ad_continue_to_play"),
      rewarded("FREE_COINS", "ad_free_coins"),
      rewarded("REWARD_VIDEO", "ad_reward_video"),
      rewarded("GAINED", "ad_gained"),
      rewarded("WHEEL_SPIN_PRESENT", "ad_wheel_spin_present"),
  };
  return config;
}

}  // namespace game
