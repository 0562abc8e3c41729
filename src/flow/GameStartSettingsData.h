#pragma once
// The settings of the game about to start: chosen on the main menu, read when the game starts.
#include <optional>
#include <string>

#include "flow/ModeConfig.h"

namespace game {

struct GameStartSettingsData {
  int averageNumber = 0;
  Difficulty difficulty = Difficulty::VeryEasy;
  bool loadLastSave = false;
  std::optional<std::string> seasonalEventId;
  std::optional<std::string> startMode;
  int startPrice = 0;
  int startScore = 0;
};

}  // namespace game
