/*
 * Builds the full set of game screens on one canvas and checks how they are wired. The first test
 * ties each pointer in GameScreens to the object its path names, and holds the widgets to names
 * and components that outside callers can look up. The second gives Init to the menu, the pause
 * screen and the quit dialog, then opens and closes settings by real taps to check which screen
 * receives them. Renaming or moving an object in the hierarchy breaks the first test even when the
 * screens still work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Button.h"
#include "ui/game/ActionsPanel.h"
#include "ui/game/AdBreakPanel.h"
#include "ui/game/BestScoreTodayPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/menu/DevPanel.h"
#include "ui/game/FeverMeterPanel.h"
#include "ui/game/GameScreens.h"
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
#include "ui/UiFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

class GameScreensTest : public testutil::UiFixture {};

TEST_F(GameScreensTest, EveryScreenIsBuiltHiddenAndFoundByItsNames) {
  // No screen gets Init or Show in this test, so the structure and the hidden state checked below
  // come from Build alone.
  GameScreens screens = GameScreens::Build(canvas);
  const std::vector<std::pair<engine::Component*, std::string>> roots = {
      {screens.gameplay, "Canvas/GameplayPanel"},
      {screens.time, "Canvas/GameplayPanel/TimePanel"},
      {screens.actions, "Canvas/GameplayPanel/ActionsPanel"},
      {screens.gameplayMessage, "Canvas/GameplayPanel/GameplayMessagePanel"},
      {screens.bestScoreToday, "Canvas/GameplayPanel/BestScoreTodayPanel"},
      {screens.feverMeter, "Canvas/GameplayPanel/FeverMeterPanel"},
      {screens.tableHighlight, "Canvas/TableHighlightPanel"},
      {screens.main, "Canvas/MainPanel"},
      {screens.levelSelect, "Canvas/MainPanel/LevelSelectPanel"},
      {screens.settings, "Canvas/MainPanel/SettingsPanel"},
      {screens.rateUs, "Canvas/MainPanel/RateUsPanel"},
      {screens.pause, "Canvas/PausePanel"},
      {screens.congratulations, "Canvas/CongratulationsPanel"},
      {screens.milestoneCongratulations, "Canvas/MilestoneCongratulationsPanel"},
      {screens.adBreak, "Canvas/AdBreakPanel"},
      {screens.dev, "Canvas/DevPanel"},
      {screens.ok, "Canvas/OkPanel"},
      {screens.quitConfirmation, "Canvas/QuitConfirmationPanel"},
      {screens.loading, "Canvas/LoadingPanel"},
  };
  for (const auto& [component, path] : roots) {
    // A null pointer ends the test here, because the next line calls through it. A wrong path only
    // records a failure, so one run can report several.
    ASSERT_NE(component, nullptr) << path;
    // Compares object identity, not just presence: a field pointing at another object fails even
    // if something with the right name exists.
    EXPECT_EQ(Find(path), component->Object()) << path;
  }
  for (const char* top : {"GameplayPanel", "MainPanel", "PausePanel", "QuitConfirmationPanel", "LoadingPanel",
                          "TableHighlightPanel", "OkPanel", "AdBreakPanel", "DevPanel"}) {
    // ActiveSelf reads the object's own flag, so a screen cannot pass merely because a parent is
    // inactive.
    EXPECT_FALSE(Find(std::string("Canvas/") + top)->ActiveSelf()) << top << " starts hidden";
  }
  // A player's menu has no developer button (it needs the development switch).
  EXPECT_FALSE(Find("Canvas/MainPanel/buttonDev")->ActiveSelf());
  // Named fields and named entries.
  for (const char* path :
       {"Canvas/MainPanel/buttonPlay", "Canvas/MainPanel/settingsButton", "Canvas/MainPanel/buttonWheel",
        "Canvas/MainPanel/buttonDailyBonus", "Canvas/MainPanel/buttonFeedback", "Canvas/MainPanel/buttonDev",
        "Canvas/MainPanel/LevelSelectPanel/button_continue", "Canvas/MainPanel/LevelSelectPanel/button_easy",
        "Canvas/MainPanel/LevelSelectPanel/button_medium", "Canvas/MainPanel/LevelSelectPanel/button_hard",
        "Canvas/MainPanel/LevelSelectPanel/button_infinity", "Canvas/GameplayPanel/buttonPause",
        "Canvas/GameplayPanel/abilityButtons/buttonStar",
        "Canvas/GameplayPanel/abilityButtons/buttonBonusTime/clickArea",
        "Canvas/GameplayPanel/abilityButtons/buttonScissors/clickArea",
        "Canvas/GameplayPanel/abilityButtons/buttonBomb/clickArea"}) {
    // The widget itself must carry the Button. For the star that is the button object, while for
    // bonus time, scissors and bomb it is the clickArea child, which is therefore what a tap has
    // to name.
    engine::SceneObject* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    EXPECT_NE(object->GetComponent<engine::Button>(), nullptr) << path;
  }
  // These are looked up at any depth below the screen, so regrouping them inside it does not break
  // the test, while renaming them does.
  for (const char* name : {"closeButton", "restartButton", "mainButton", "bgmToggle", "sfxToggle"}) {
    EXPECT_NE(Find("Canvas/PausePanel")->FindDescendant(name), nullptr) << name;
  }
  for (const char* name : {"confirmButton", "declineButton", "labelButtonConfirm", "mainGroup", "gameplayGroup"}) {
    EXPECT_NE(Find("Canvas/QuitConfirmationPanel")->FindDescendant(name), nullptr) << name;
  }
  // Code that reaches the loading screen through the static accessor must get the same one that
  // this set holds.
  EXPECT_EQ(LoadingPanel::Singleton(), screens.loading);
}

TEST_F(GameScreensTest, TheMenuAndThePauseScreenRunTogetherThroughFrames) {
  GameScreens screens = GameScreens::Build(canvas);
  screens.main->Init();
  // The pause screen and the quit dialog are made ready but not shown, so the menu taps below also
  // check that they do not get in the way. The settings screen is given no Init by the test and
  // has to open and close all the same.
  screens.pause->Init();
  screens.quitConfirmation->Init();
  screens.main->Show();
  RunSeconds(0.5f);
  Tap(testsupport::Widget<engine::Button>(*screens.main, "settingsButton"));
  RunSeconds(0.3f);
  // Settings is a child of the menu, so ActiveInHierarchy needs both of them to be active.
  EXPECT_TRUE(screens.settings->Object()->ActiveInHierarchy());
  // The settings screen lies over the menu: Play under it takes no tap.
  int plays = 0;
  screens.main->PlayButtonPress.Add([&](Panel&) { ++plays; });
  Tap(testsupport::Widget<engine::Button>(*screens.main, "buttonPlay"));
  EXPECT_EQ(plays, 0);
  Tap(testsupport::Widget<engine::Button>(*screens.settings, "closeButton"));
  // Gives the settings screen time to go away, since until then it may still cover Play.
  RunSeconds(0.3f);
  Tap(testsupport::Widget<engine::Button>(*screens.main, "buttonPlay"));
  // Exactly one press also shows that the tap made under the settings screen was dropped, not kept
  // and delivered after closing.
  EXPECT_EQ(plays, 1);
}

}  // namespace
}  // namespace game
