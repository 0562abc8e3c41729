#pragma once
// The studio's development switch, MERGE_DEV_MENU=1: it shows the developer panel's button on
// the main menu and turns on the developer keys (in a game F4 makes the gained reward ready, F5
// fills the star button, T makes the reward video ready, P raises the combo level, ctrl+T ends
// the turn). A player's build has neither; the theme key (F6) is not a developer key.
#include <cstdlib>
#include <string_view>

namespace game {

inline bool DevelopmentSwitchOn() {
  const char* value = std::getenv("MERGE_DEV_MENU");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace game
