/*
 * Builds the default list of special-element templates and finds them by a linear scan, so an
 * earlier entry hides a later one with the same id.
 */
#include "presentation/UniquesBank.h"

#include "board/Unique.h"
#include "presentation/ElementTemplates.h"

namespace game {

ElementTemplate<GridElement> UniquesBank::Find(const std::string& id) const {
  for (const Entry& entry : entries) {
    if (entry.id == id) return entry.gridElement;
  }
  return {};
}

UniquesBank UniquesBank::Default() {
  const BankStyle style;
  UniquesBank bank;
  ElementTemplate<Pumpkin> pumpkin = MakePumpkinTemplate(style);
  ElementTemplate<Infinity> infinity = MakeInfinityTemplate(style);
  // The lambda keeps its own copy of the typed template and returns its result as a GridElement*.
  bank.entries.push_back({"pumpkin", [pumpkin]() -> GridElement* { return pumpkin(); }});
  bank.entries.push_back({"infinity", [infinity]() -> GridElement* { return infinity(); }});
  return bank;
}

}  // namespace game
