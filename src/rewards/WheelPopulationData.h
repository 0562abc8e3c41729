#pragma once
// What the wheel of rewards shows: one reward per sector, sector 0 first and then
// counter-clockwise. Every sector has the same angle, so no reward is weighted; the result only
// depends on where the wheel stops.
#include <string>
#include <vector>

#include "rewards/RewardTypeValue.h"

namespace game {

struct WheelPopulationData {
  struct EntryData {
    RewardType id = RewardType::Coins;
    int value = 0;

    EntryData() = default;
    EntryData(RewardType id_, int value_) : id(id_), value(value_) {}
    bool operator==(const EntryData&) const = default;
    // "120 Coins": the amount, then the kind (the log's form).
    std::string ToString() const;
  };

  std::vector<EntryData> entries;

  // The main menu's wheel: twelve sectors.
  static WheelPopulationData Daily();
  // The wheel found on the board during a game: six sectors.
  static WheelPopulationData Gameplay();

  // The sector under the pointer when the sectors' parent is turned to `rotationDegrees`
  // (counter-clockwise positive, any value; it is taken modulo 360). The pointer sits where
  // sector 0 stands at rest, and the sector whose centre is within half a sector of it wins.
  // Answers 0 for an empty layout.
  static int ResultIndex(float rotationDegrees, int sectorCount);
};

}  // namespace game
