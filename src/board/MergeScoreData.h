#pragma once

namespace game {

// The points of one merge: the merged number times the column's cascade count.
struct MergeScoreData {
  int rawScore = 0;
  int multiplier = 1;
  MergeScoreData() = default;
  MergeScoreData(int rawScore_, int multiplier_) : rawScore(rawScore_), multiplier(multiplier_) {}
  int Score() const { return rawScore * multiplier; }
};

}  // namespace game
