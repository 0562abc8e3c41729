#pragma once
// The screens and controllers the flow drives. The flow calls them directly (a call on a missing
// panel is guarded by a null check), so a mismatch between the flow and a panel does not build.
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
#include "saving/GameSaveManager.h"
#define MERGE_HAS_GAME_SAVE_MANAGER 1
