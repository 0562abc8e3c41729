#pragma once
// The remote tuning values row spawning reads, by their remote keys. Each read asks again (the
// operators' values may arrive during the run), and a value a test or a tool installs through
// SpawnTuningValues wins over the remote one.
#include <optional>

#include "platform/core/Current.h"

namespace game {

// Fixed values for a test or a tuning run; unset members fall through to the remote values.
struct SpawnTuningValues {
  std::optional<int> chanceOfStarIncrease;
  std::optional<int> chanceOfCoinIncrease;
  std::optional<int> chanceOfCoin;
};

namespace spawn_tuning {

inline constexpr const char* CHANCE_OF_STAR_INCREASE = "chance_of_star_increase";
inline constexpr const char* CHANCE_OF_COIN_INCREASE = "chance_of_coin_increase";
inline constexpr const char* CHANCE_OF_COIN = "chance_of_coin";

// "chance_of_star_increase", default 10: added to the star chance after each row without a star.
int ChanceOfStarIncrease();
// "chance_of_coin_increase", default 40: added to the badge chance after each row without a badge.
int ChanceOfCoinIncrease();
// "chance_of_coin", default 90: percent of badges that are coins.
int ChanceOfCoin();

}  // namespace spawn_tuning
}  // namespace game
