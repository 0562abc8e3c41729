#pragma once
// The kinds of reward the game hands out; the values are stored in documents.

namespace game {

enum class RewardType { Coins = 0, BonusTime = 1, Scissors = 2, Bomb = 3 };

}  // namespace game
