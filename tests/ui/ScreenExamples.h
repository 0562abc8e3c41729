#pragma once
// Screens filled with typical values, shared by the tests that draw and lay out every screen.
#include "ui/game/MilestoneCongratulationsPanel.h"

namespace game::testutil {

// The milestone dialog of a reached 25 with a reward of 150 coins and 30 as the next target.
inline void ShowMilestoneExample(MilestoneCongratulationsPanel& panel) {
  panel.Show();
  panel.HideAllElements();
  panel.SetReachedGoal("25");
  panel.SetNextGoal("30");
  panel.SetRewardImageAndValue("coin", 150);
  panel.SetFooter("Next target");
  panel.SetMainButtonLabelText("Claim");
  panel.SetReachedGoalVisible(true);
  panel.SetRewardBlockVisible(true);
  panel.SetNextRewardAtBlockVisible(true);
  panel.SetMainButtonVisible(true);
}

}  // namespace game::testutil
