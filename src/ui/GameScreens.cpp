/*
 * Creates the screens under one canvas and gathers pointers to them, and to some panels nested
 * inside them, in a single GameScreens value. The nested panels are not created here: Build reads
 * them back from the gameplay and main screens, so each parent has to exist before its getters are
 * called.
 */
#include "ui/GameScreens.h"

#include "ui/ActionsPanel.h"
#include "ui/AdBreakPanel.h"
#include "ui/BestScoreTodayPanel.h"
#include "ui/CongratulationsPanel.h"
#include "ui/DevPanel.h"
#include "ui/FeverMeterPanel.h"
#include "ui/GameplayMessagePanel.h"
#include "ui/GameplayPanel.h"
#include "ui/LevelSelectPanel.h"
#include "ui/LoadingPanel.h"
#include "ui/MainPanel.h"
#include "ui/MilestoneCongratulationsPanel.h"
#include "ui/OkPanel.h"
#include "ui/PausePanel.h"
#include "ui/QuitConfirmationPanel.h"
#include "ui/RateUsPanel.h"
#include "ui/SettingsPanel.h"
#include "ui/TableHighlightPanel.h"
#include "ui/TimePanel.h"

namespace game {

GameScreens GameScreens::Build(engine::SceneObject* canvas) {
  GameScreens screens;
  // Comes before the dialogs because the hint slot treats a later sibling of this screen, if it
  // has its own dim, as covering the game.
  screens.gameplay = GameplayPanel::Create(canvas);
  screens.time = screens.gameplay->GetTimePanel();
  screens.actions = screens.gameplay->GetActionsPanel();
  screens.gameplayMessage = screens.gameplay->GetGameplayMessagePanel();
  screens.bestScoreToday = screens.gameplay->GetBestScoreTodayPanel();
  // Found by object name rather than through a getter, so renaming that object would leave
  // feverMeter unset without an error.
  if (engine::SceneObject* fever = screens.gameplay->Object()->FindChild("FeverMeterPanel")) {
    screens.feverMeter = fever->GetComponent<FeverMeterPanel>();
  }
  screens.tableHighlight = TableHighlightPanel::Create(canvas);
  // Passes on the hint slot read from the gameplay screen above, so it cannot move ahead of that
  // line.
  screens.tableHighlight->SetHintSlot(screens.gameplayMessage);
  screens.main = MainPanel::Create(canvas);
  screens.levelSelect = screens.main->GetLevelSelectPanel();
  screens.settings = screens.main->GetSettingsPanel();
  screens.rateUs = screens.main->GetRateUsPanel();
  screens.pause = PausePanel::Create(canvas);
  screens.congratulations = CongratulationsPanel::Create(canvas);
  screens.milestoneCongratulations = MilestoneCongratulationsPanel::Create(canvas);
  screens.adBreak = AdBreakPanel::Create(canvas);
  screens.dev = DevPanel::Create(canvas);
  screens.ok = OkPanel::Create(canvas);
  screens.quitConfirmation = QuitConfirmationPanel::Create(canvas);
  screens.loading = LoadingPanel::Create(canvas);
  return screens;
}

}  // namespace game
