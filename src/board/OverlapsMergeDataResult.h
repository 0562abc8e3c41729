#pragma once
// What one merge pass did: the cells of its chip merges and of its star merges, in pass order.
#include <cstddef>
#include <functional>
#include <vector>

#include "board/Vector2Int.h"

namespace game {

struct GridElementMergeData {
  Vector2Int origin;  // the cell where the merge happened
  GridElementMergeData() = default;
  explicit GridElementMergeData(Vector2Int origin_) : origin(origin_) {}
  GridElementMergeData(int x, int y) : origin(x, y) {}
};

struct OverlapsMergeDataResult {
  std::vector<GridElementMergeData> numberMerges;
  std::vector<GridElementMergeData> starMerges;

  std::size_t TotalCount() const { return numberMerges.size() + starMerges.size(); }
  // Number merges first, then star merges.
  void ForEach(const std::function<void(const GridElementMergeData&)>& action) const {
    for (const auto& m : numberMerges) action(m);
    for (const auto& m : starMerges) action(m);
  }
};

// The score before and after one addition.
struct TableScoreUpdateData {
  int newValue = 0;
  int previousValue = 0;
  TableScoreUpdateData() = default;
  TableScoreUpdateData(int previousValue_, int newValue_) : newValue(newValue_), previousValue(previousValue_) {}
};

}  // namespace game
