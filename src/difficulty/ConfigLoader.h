#pragma once
// Reads a game configuration: from the resources ("configs/" + name), or from the remote value
// "game_config". A configuration that is missing or broken gives an error line and the fresh
// configuration (goal number 20), so a game can always start.
#include <string>
#include <string_view>

#include "difficulty/GameConfig.h"

namespace game {

class ConfigLoader final {
 public:
  static constexpr const char* CONFIGS_FOLDER = "configs/";

  // The resource "configs/" followed by configFile ("default", "milestone", a developer
  // panel's button label).
  static GameConfig Load(const std::string& configFile);
  // The remote value "game_config". Nothing in the game calls it.
  static GameConfig LoadFromRemote();
  // A development build (CMake's MERGE_DEVELOPMENT_BUILD) reads the profile's localConfig, any other
  // build the remote value. Nothing in the game calls it.
  static GameConfig Load();

  // A configuration document: missing members keep the fresh values; members of the wrong
  // type keep them too, with an error line naming the source.
  static GameConfig FromJson(std::string_view json, std::string_view source);
};

}  // namespace game
