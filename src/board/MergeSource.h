#pragma once

namespace game {

// Who brought a pair together: the board while settling, or the player's release.
enum class MergeSource { Auto = 0, Manual = 1 };

}  // namespace game
