#pragma once
// The special elements' templates by kind: "pumpkin" and "infinity" in the default bank. A lookup
// answers the template of the first entry with that id, or none.
#include <string>
#include <vector>

#include "presentation/ChipsBank.h"

namespace game {

class UniquesBank final {
 public:
  struct Entry {
    std::string id;
    ElementTemplate<GridElement> gridElement;
  };

  std::vector<Entry> entries;

  // The template of the first entry with `id`; an empty function when there is none.
  ElementTemplate<GridElement> Find(const std::string& id) const;

  // The game's own bank: the seasonal pumpkin and the infinity block, in the board's look.
  static UniquesBank Default();
};

}  // namespace game
