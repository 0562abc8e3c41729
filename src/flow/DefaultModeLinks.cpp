/*
 * Offers a mode the board and each panel in turn, asking at run time whether it accepts that type,
 * so a mode opts in just by implementing the matching ILinkable.
 */
#include "flow/DefaultModeLinks.h"

#include "flow/ILinkable.h"
#include "platform/core/Log.h"

namespace game {

namespace {

template <typename T>
void LinkOne(BaseModeController& mode, T* target, const char* name) {
  // A sideways cast: in DefaultModeController the ILinkable bases sit beside BaseModeController,
  // so only the object's real type can tell. Null means the mode lacks this interface.
  if (auto* linkable = dynamic_cast<ILinkable<T>*>(&mode)) {
    linkable->Link(target);
  } else {
    engine::Log::ErrorF("Mode {0} cannot be linked with {1}", mode.ModeId(), name);
  }
}

}  // namespace

// Fields left unset are passed on as null, and DefaultModeController stores that over any pointer
// it held.
void DefaultModeLinks::Link(BaseModeController& mode) const {
  LinkOne(mode, table, "table");
  LinkOne(mode, comboTracker, "comboTracker");
  LinkOne(mode, timePanel, "timePanel");
  LinkOne(mode, mainPanel, "mainPanel");
  LinkOne(mode, gameplayPanel, "gameplayPanel");
  LinkOne(mode, coinsPanel, "coinsPanel");
  LinkOne(mode, pausePanel, "pausePanel");
  LinkOne(mode, gameOverPanel, "gameOverPanel");
  LinkOne(mode, freeCoinsPanel, "freeCoinsPanel");
  LinkOne(mode, continueGamePanel, "continueGamePanel");
  LinkOne(mode, claimRewardPanel, "claimRewardPanel");
  LinkOne(mode, congratulationsPanel, "congratulationsPanel");
  LinkOne(mode, wheelPanel, "wheelPanel");
  LinkOne(mode, tableHighlightPanel, "tableHighlightPanel");
  LinkOne(mode, tutorialController, "tutorialController");
  LinkOne(mode, milestoneCongratulationsPanel, "milestoneCongratulationsPanel");
}

}  // namespace game
