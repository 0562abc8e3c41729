/*
 * Rejects nulls and elements that aren't chips before comparing numbers, so empty cells never
 * merge.
 */
#include "board/MergeRule.h"

#include "board/Chip.h"

namespace game::merge_rule {

bool ChipsMerge(const GridElement* a, const GridElement* b) {
  return a != nullptr && b != nullptr && a->IsChip() && b->IsChip() &&
         NumbersMerge(a->AsChip()->number, b->AsChip()->number);
}

}  // namespace game::merge_rule
