#pragma once
// The advertising configuration: the SDK keys (settings, empty in the shipped resource) and one
// record per placement the game asks for. Read from the resource "advertConfig".
#include <optional>
#include <string>
#include <vector>

namespace game {

struct PlacementSettings {
  std::string Id;      // the placement id the game uses, also the placement name for the SDK
  std::string Source;  // analytics event logged at every request of this placement
  std::string AdType;  // one of AdManager's ad types
  bool IgnoreNextFocusLost = false;
  bool ShowOnFocusRecovery = false;
  bool PerformCanShowCheckBeforeShowingAd = false;
};

struct AdvertisementConfig {
  std::string AdsAndroidAppKey;
  std::string AdsIosAppKey;
  std::string AttributionKey;
  std::string AttributionAppId;
  std::string AdNetworkAndroidKey;
  std::string AdNetworkIosKey;
  std::vector<PlacementSettings> placements;

  // The first placement with this id, or null.
  const PlacementSettings* GetPlacement(const std::string& id) const;

  // Reads the resource "advertConfig". A missing or broken resource is reported and replaced
  // by the built-in placement table, so the game can still ask for its ads. Keys left empty
  // are taken from the environment when it sets them (MERGE_ADS_APP_KEY,
  // MERGE_ATTRIBUTION_KEY, MERGE_ATTRIBUTION_APP_ID).
  static AdvertisementConfig LoadDefault();
  // Reads a given text; none (with an error line) when it is not a configuration.
  static std::optional<AdvertisementConfig> CreateFromJson(const std::string& json);
  // The placement table the game ships with.
  static AdvertisementConfig BuiltIn();
};

}  // namespace game
