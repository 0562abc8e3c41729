#pragma once
// Every screen of the game, built once under the interface canvas in drawing order: the gameplay
// screen with its indicators at the bottom, then the tutorial overlay, the main menu, the pause
// screen, the celebrations, the ad break, the developer panel, the dialogs, and the loading
// overlay on top. Start-up builds them and hands the pointers to whoever drives them.
#include "platform/scene/SceneObject.h"

namespace game {

class ActionsPanel;
class AdBreakPanel;
class BestScoreTodayPanel;
class CongratulationsPanel;
class DevPanel;
class FeverMeterPanel;
class GameplayMessagePanel;
class GameplayPanel;
class LevelSelectPanel;
class LoadingPanel;
class MainPanel;
class MilestoneCongratulationsPanel;
class OkPanel;
class PausePanel;
class QuitConfirmationPanel;
class RateUsPanel;
class SettingsPanel;
class TableHighlightPanel;
class TimePanel;

struct GameScreens {
  GameplayPanel* gameplay = nullptr;
  TimePanel* time = nullptr;                        // inside the gameplay screen
  ActionsPanel* actions = nullptr;                  // inside the gameplay screen
  GameplayMessagePanel* gameplayMessage = nullptr;  // inside the gameplay screen
  BestScoreTodayPanel* bestScoreToday = nullptr;    // inside the gameplay screen
  FeverMeterPanel* feverMeter = nullptr;
  TableHighlightPanel* tableHighlight = nullptr;
  MainPanel* main = nullptr;
  LevelSelectPanel* levelSelect = nullptr;  // inside the main menu
  SettingsPanel* settings = nullptr;        // inside the main menu
  RateUsPanel* rateUs = nullptr;            // inside the main menu
  PausePanel* pause = nullptr;
  CongratulationsPanel* congratulations = nullptr;
  MilestoneCongratulationsPanel* milestoneCongratulations = nullptr;
  AdBreakPanel* adBreak = nullptr;
  DevPanel* dev = nullptr;
  OkPanel* ok = nullptr;
  QuitConfirmationPanel* quitConfirmation = nullptr;
  LoadingPanel* loading = nullptr;

  // Builds them all (hidden) under `canvas`. Nothing is initialised: start-up calls each Init.
  static GameScreens Build(engine::SceneObject* canvas);
};

}  // namespace game
