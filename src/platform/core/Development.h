#pragma once
// The studio's two development switches, the only ones:
// - the build switch, CMake's MERGE_DEVELOPMENT_BUILD (off by default, and in every build CI
//   makes): the game configuration comes from the profile's `localConfig` instead of the remote
//   configuration, and a claimed daily bonus comes back after ten seconds;
// - the run-time switch, MERGE_DEV_MENU=1: the developer panel's button on the main menu and the
//   developer keys (in a game F4 makes the gained reward ready, F5 fills the star button, T makes
//   the reward video ready, P raises the combo level, ctrl+T ends the turn). The theme key (F6)
//   is not a developer key.
// A player's build has neither.
#include <cstdlib>
#include <string_view>

namespace engine {

#ifdef MERGE_DEVELOPMENT_BUILD
inline constexpr bool DEVELOPMENT_BUILD = true;
#else
inline constexpr bool DEVELOPMENT_BUILD = false;
#endif

inline bool DevelopmentSwitchOn() {
  const char* value = std::getenv("MERGE_DEV_MENU");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace engine
