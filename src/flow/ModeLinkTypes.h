#pragma once
// The collaborators a mode can be linked with (declared only; a mode includes what it calls).

namespace game {

class Table;
class TurnController;
class ComboTracker;
class AbilityController;
class DifficultyController;
class TutorialController;
class TimePanel;
class MainPanel;
class GameplayPanel;
class CoinsPanel;
class PausePanel;
class GameOverPanel;
class FreeCoinsPanel;
class ContinueGamePanel;
class ClaimRewardPanel;
class CongratulationsPanel;
class WheelPanel;
class TableHighlightPanel;
class MilestoneCongratulationsPanel;
class FeverMeterPanel;
class OkPanel;
class GameplayMessagePanel;
class QuitConfirmationPanel;

}  // namespace game
