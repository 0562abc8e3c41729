#pragma once
// What the four abilities (bonus time, scissors, bomb, the star cross explosion) have in common:
// nothing but their kind, and the record a scissors or bomb use hands back to the screen so the
// screen learns when the use is over.
#include <memory>

#include "platform/core/Event.h"

namespace game {

class Ability {
 public:
  // Returned by the mode when a scissors or bomb use starts. The screen adds its handler to
  // `finished` right after the start; the mode raises it once when the use has completed.
  struct UseData {
    engine::Event<> finished;
  };
  // The mode keeps the record alive in its completion handler, the screen holds it while it
  // listens; whichever lets go last frees it.
  using UseDataPtr = std::shared_ptr<UseData>;

  virtual ~Ability() = default;
  Ability(const Ability&) = delete;
  Ability& operator=(const Ability&) = delete;

 protected:
  Ability() = default;
};

}  // namespace game
