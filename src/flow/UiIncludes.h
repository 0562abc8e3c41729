#pragma once
// The screens and controllers the flow drives. The few not built yet are included once they exist
// (and the calls to them are skipped until then, see UiCall.h).
#include "ui/MainPanel.h"
#define MERGE_HAS_MAIN_PANEL 1
#include "ui/GameplayPanel.h"
#define MERGE_HAS_GAMEPLAY_PANEL 1
#include "ui/PausePanel.h"
#define MERGE_HAS_PAUSE_PANEL 1
#include "ui/TimePanel.h"
#define MERGE_HAS_TIME_PANEL 1
#include "ui/TableHighlightPanel.h"
#define MERGE_HAS_TABLE_HIGHLIGHT_PANEL 1
#include "ui/CongratulationsPanel.h"
#define MERGE_HAS_CONGRATULATIONS_PANEL 1
#include "ui/MilestoneCongratulationsPanel.h"
#define MERGE_HAS_MILESTONE_CONGRATULATIONS_PANEL 1
#include "ui/QuitConfirmationPanel.h"
#define MERGE_HAS_QUIT_CONFIRMATION_PANEL 1
#include "ui/LoadingPanel.h"
#define MERGE_HAS_LOADING_PANEL 1
#include "ui/AdBreakPanel.h"
#define MERGE_HAS_AD_BREAK_PANEL 1
#include "ui/DevPanel.h"
#define MERGE_HAS_DEV_PANEL 1
#include "ui/FeverMeterPanel.h"
#define MERGE_HAS_FEVER_METER_PANEL 1
#include "ui/GameScreens.h"
#define MERGE_HAS_GAME_SCREENS 1
#include "ui/CoinsPanel.h"
#define MERGE_HAS_COINS_PANEL 1
#include "ui/GameOverPanel.h"
#define MERGE_HAS_GAME_OVER_PANEL 1
#include "ui/FreeCoinsPanel.h"
#define MERGE_HAS_FREE_COINS_PANEL 1
#include "ui/ContinueGamePanel.h"
#define MERGE_HAS_CONTINUE_GAME_PANEL 1
#include "ui/ClaimRewardPanel.h"
#define MERGE_HAS_CLAIM_REWARD_PANEL 1
#include "ui/WheelPanel.h"
#define MERGE_HAS_WHEEL_PANEL 1
#include "ui/DailyRewardPanel.h"
#define MERGE_HAS_DAILY_REWARD_PANEL 1
#include "flow/MainMenuWheel.h"
#define MERGE_HAS_MAIN_MENU_WHEEL 1
#include "abilities/AbilityController.h"
#define MERGE_HAS_ABILITY_CONTROLLER 1
#if __has_include("abilities/BonusTime.h")
#include "abilities/BonusTime.h"
#define MERGE_HAS_BONUS_TIME 1
#endif
#include "persistence/GameSaveManager.h"
#define MERGE_HAS_GAME_SAVE_MANAGER 1
#include "flow/UiCall.h"
