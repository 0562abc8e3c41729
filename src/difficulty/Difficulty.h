#pragma once
// The difficulty levels, in rising order; the saved game stores the enumeration value.

namespace game {

enum class Difficulty { VeryEasy = 0, Easy = 1, Medium = 2, Hard = 3, VeryHard = 4 };

}  // namespace game
