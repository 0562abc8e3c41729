#pragma once
// The board and the panels a mode is linked with, as the scene sets them up; Link hands each of
// them to the mode in a fixed order.
#include "flow/BaseModeController.h"
#include "flow/ModeLinkTypes.h"
#include "platform/scene/Component.h"

namespace game {

class DefaultModeLinks final : public engine::Component {
 public:
  Table* table = nullptr;
  ComboTracker* comboTracker = nullptr;
  MainPanel* mainPanel = nullptr;
  TimePanel* timePanel = nullptr;
  GameplayPanel* gameplayPanel = nullptr;
  CoinsPanel* coinsPanel = nullptr;
  PausePanel* pausePanel = nullptr;
  GameOverPanel* gameOverPanel = nullptr;
  FreeCoinsPanel* freeCoinsPanel = nullptr;
  ContinueGamePanel* continueGamePanel = nullptr;
  ClaimRewardPanel* claimRewardPanel = nullptr;
  CongratulationsPanel* congratulationsPanel = nullptr;
  WheelPanel* wheelPanel = nullptr;
  TableHighlightPanel* tableHighlightPanel = nullptr;
  TutorialController* tutorialController = nullptr;
  MilestoneCongratulationsPanel* milestoneCongratulationsPanel = nullptr;

  // Table, ComboTracker, TimePanel, MainPanel, GameplayPanel, CoinsPanel, PausePanel, GameOverPanel,
  // FreeCoinsPanel, ContinueGamePanel, ClaimRewardPanel, CongratulationsPanel, WheelPanel,
  // TableHighlightPanel, TutorialController, MilestoneCongratulationsPanel. A mode that cannot take
  // one of them is a programming error (logged; the others are still linked).
  void Link(BaseModeController& mode) const;
};

}  // namespace game
