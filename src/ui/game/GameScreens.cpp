/*
 * Builds the screens as children of one canvas and gathers pointers to them in one struct. The
 * order of the Create calls is the drawing order, so moving a line changes what covers what.
 * Panels nested in the gameplay screen and the main menu are not created here but asked of their
 * parent, which therefore has to be built first.
 */
#include "ui/game/GameScreens.h"

#include "ui/game/ActionsPanel.h"
#include "ui/game/AdBreakPanel.h"
#include "ui/game/BestScoreTodayPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/menu/DevPanel.h"
#include "ui/game/FeverMeterPanel.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/GameplayPanel.h"
#include "ui/menu/LevelSelectPanel.h"
#include "ui/menu/LoadingPanel.h"
#include "ui/menu/MainPanel.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "ui/dialogs/OkPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "ui/dialogs/RateUsPanel.h"
#include "ui/menu/SettingsPanel.h"
#include "ui/game/TableHighlightPanel.h"
#include "ui/game/TimePanel.h"

namespace game {

GameScreens GameScreens::Build(engine::SceneObject* canvas) {
  GameScreens screens;
  screens.gameplay = GameplayPanel::Create(canvas);
  screens.time = screens.gameplay->GetTimePanel();
  screens.actions = screens.gameplay->GetActionsPanel();
  screens.gameplayMessage = screens.gameplay->GetGameplayMessagePanel();
  screens.bestScoreToday = screens.gameplay->GetBestScoreTodayPanel();
  // The meter is looked up by the object name that FeverMeterPanel::Create gives it, so the two
  // strings must stay equal; if no such child is found, feverMeter stays null.
  if (engine::SceneObject* fever = screens.gameplay->Object()->FindChild("FeverMeterPanel")) {
    screens.feverMeter = fever->GetComponent<FeverMeterPanel>();
  }
  screens.tableHighlight = TableHighlightPanel::Create(canvas);
  screens.tableHighlight->SetHintSlot(screens.gameplayMessage);
  screens.main = MainPanel::Create(canvas);
  // This is the main menu's own selector; GameOverPanel creates another for itself, with its own
  // click handler.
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
