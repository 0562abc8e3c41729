/*
 * Fills the wheels from the reward tables and works out which sector a stopped wheel points at.
 */
#include "rewards/WheelPopulationData.h"

#include <cmath>

#include <fmt/format.h>

#include "rewards/RewardTables.h"

namespace game {

std::string WheelPopulationData::EntryData::ToString() const {
  return fmt::format("{0} {1}", value, RewardTypeName(id));
}

namespace {

WheelPopulationData FromTable(const std::vector<RewardTypeValue>& sectors) {
  WheelPopulationData data;
  for (const RewardTypeValue& sector : sectors) data.entries.emplace_back(sector.reward, sector.value);
  return data;
}

}  // namespace

WheelPopulationData WheelPopulationData::Daily() { return FromTable(RewardTables::Get().menuWheel); }

WheelPopulationData WheelPopulationData::Gameplay() { return FromTable(RewardTables::Get().boardWheel); }

int WheelPopulationData::ResultIndex(float rotationDegrees, int sectorCount) {
  if (sectorCount <= 0) return 0;
  // Work in doubles: a float angle just below 360 must not round onto a sector border.
  double z = std::fmod(static_cast<double>(rotationDegrees), 360.0);
  if (z < 0.0) z += 360.0;
  // An infinite or NaN angle leaves fmod as NaN; it counts as the rest position.
  if (!std::isfinite(z)) z = 0.0;
  const double sector = 360.0 / sectorCount;
  // Half a sector is added so that borders lie between centres. With 12 sectors of 30 degrees, a
  // turn of 30 gives floor(45 / 30) = 1, and -1 wraps to sector 11; 350 gives 12, which wraps to
  // sector 0.
  const long long a = static_cast<long long>(std::floor((sector / 2.0 + z) / sector));
  long long index = (-a) % sectorCount;
  if (index < 0) index += sectorCount;
  return static_cast<int>(index);
}

}  // namespace game
