#pragma once
// How elements reach the active chip bank: the colours of a number and the special sprites.
// The bank that is active installs itself as the current IChipsBank (engine::Current);
// without one, elements keep their look.
#include <string>

namespace game {

class Chip;
class GridElement;

class IChipsBank {
 public:
  virtual ~IChipsBank() = default;
  // Body and label colour for `targetNumber`.
  virtual void UpdateNumberChip(Chip* destinationChip, int targetNumber) = 0;
  // The special sprite of `spriteId` (e.g. "star_1"); logs when there is none.
  virtual void UpdateSpecialChip(GridElement* destinationChip, const std::string& spriteId) = 0;
};

}  // namespace game
