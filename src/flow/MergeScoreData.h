#pragma once
// The points of one merge: the merged number times how far the cascade in its column has got.

namespace game {

struct MergeScoreData {
  int rawScore = 0;
  int multiplier = 1;

  MergeScoreData() = default;
  MergeScoreData(int rawScore_, int multiplier_) : rawScore(rawScore_), multiplier(multiplier_) {}

  int Score() const { return rawScore * multiplier; }
};

}  // namespace game
