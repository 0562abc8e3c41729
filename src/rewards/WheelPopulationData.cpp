/*
 * Supplies two fixed wheel layouts and turns a stopping angle into a sector index. The order of
 * the entries is the order of the sectors, so moving an entry changes which angles win it.
 */
#include "rewards/WheelPopulationData.h"

#include <cmath>

#include <fmt/format.h>

namespace game {

std::string WheelPopulationData::EntryData::ToString() const { return fmt::format("{0} {1}", value, RewardTypeName(id)); }

WheelPopulationData WheelPopulationData::Daily() {
  using R = RewardType;
  return WheelPopulationData{{
      {R::BonusTime, 1},
      {R::Coins, 120},
      {R::Coins, 40},
      {R::Bomb, 3},
      {R::Coins, 40},
      {R::Coins, 80},
      {R::BonusTime, 2},
      {R::Coins, 100},
      {R::Coins, 24},
      {R::Scissors, 2},
      {R::Coins, 240},
      {R::Coins, 60},
  }};
}

WheelPopulationData WheelPopulationData::Gameplay() {
  using R = RewardType;
  return WheelPopulationData{{
      {R::BonusTime, 1},
      {R::Coins, 30},
      {R::Scissors, 1},
      {R::Coins, 20},
      {R::Bomb, 1},
      {R::Coins, 40},
  }};
}

int WheelPopulationData::ResultIndex(float rotationDegrees, int sectorCount) {
  if (sectorCount <= 0) return 0;
  // Work in doubles: a float angle just below 360 must not round onto a sector border.
  double z = std::fmod(static_cast<double>(rotationDegrees), 360.0);
  if (z < 0.0) z += 360.0;
  // A NaN or infinite angle reaches here as NaN, which must not be converted to an integer.
  if (!std::isfinite(z)) z = 0.0;
  const double sector = 360.0 / sectorCount;
  // Adding half a sector puts the borders midway between centres. With 12 sectors, 50 degrees
  // gives floor(65 / 30) = 2, and negating and wrapping that gives sector 10.
  const long long a = static_cast<long long>(std::floor((sector / 2.0 + z) / sector));
  long long index = (-a) % sectorCount;
  if (index < 0) index += sectorCount;
  return static_cast<int>(index);
}

}  // namespace game
