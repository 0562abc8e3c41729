/*
 * Drives the main menu the way a player would, with taps and simulated time, then checks the
 * events raised, the label texts, the active objects and the URLs opened. Each test enters through
 * Build, directly or by way of Launch, which creates the panel, records its events and shows it.
 * The coin balance and the profile are reached through static calls, so a test sets them before
 * Build when the menu must start from them, and changes them afterwards to check that it follows.
 * The rating tests reuse the same fixture with a prepared save.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Errors.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/TextLabel.h"
#include "ui/menu/LevelSelectPanel.h"
#include "ui/menu/MainPanel.h"
#include "ui/dialogs/RateUsPanel.h"
#include "ui/menu/SettingsPanel.h"
#include "ui/UiFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

class MainMenuTest : public testutil::UiFixture {
 protected:
  // The order matters: the balance is set before the panel exists, and the listeners are added
  // before Init because Init already raises ModeSelect for easy. Added later, they would miss that
  // first entry in modes. The 0.4 seconds give Show time to run before the test goes on.
  void Build(int coins = 0) {
    Coins::SetValue(coins);
    menu = MainPanel::Create(canvas);
    menu->ModeSelect.Add([this](const std::string& mode) { modes.push_back(mode); });
    menu->PlayButtonPress.Add([this](Panel& sender) {
      EXPECT_EQ(&sender, menu);
      ++plays;
    });
    menu->Init();
    menu->Show();
    RunSeconds(0.4f);
  }
  // Entries are found by object name, "button_" plus the mode id. Inactive entries are found too,
  // which lets the tests ask whether "continue" is hidden.
  engine::Button* Level(const char* modeId) {
    engine::SceneObject* object = Find(std::string("Canvas/MainPanel/LevelSelectPanel/button_") + modeId);
    return object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
  }

  // Modes in the order they were raised, starting with the easy from Init, so back() is the
  // current choice.
  std::vector<std::string> modes;
  int plays = 0;
  MainPanel* menu = nullptr;
};

TEST_F(MainMenuTest, StartsOnEasyWithPlayAndTapsSelectLevelsAndRaisePlay) {
  Build();
  EXPECT_EQ(modes, std::vector<std::string>{"easy"}) << "Init selects easy as if tapped";
  EXPECT_EQ(menu->PlayButtonText(), "Play");
  EXPECT_FALSE(Level("continue")->Object()->ActiveSelf());
  EXPECT_EQ(menu->GetLevelSelectPanel()->Selected(), Level("easy"));
  EXPECT_TRUE(Level("easy")->Object()->Child(0)->ActiveSelf()) << "the highlight is the first child";
  EXPECT_FLOAT_EQ(Level("easy")->Object()->LocalScale().x, LevelSelectPanel::SELECTED_SCALE);
  // The whole list is compared, so the automatic choice of easy must not log an event of its own.
  EXPECT_EQ(Events(), std::vector<std::string>{"main_menu_open"});

  Tap(Level("infinity"));
  EXPECT_EQ(modes.back(), "infinity");
  EXPECT_FALSE(Level("easy")->Object()->Child(0)->ActiveSelf());
  EXPECT_FLOAT_EQ(Level("easy")->Object()->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(Level("infinity")->Object()->LocalScale().x, LevelSelectPanel::SELECTED_SCALE);

  Tap(testsupport::Widget<engine::Button>(*menu, "buttonPlay"));
  EXPECT_EQ(plays, 1);
}

TEST_F(MainMenuTest, ContinueIsOfferedAndSelectedThenTakenAwayAgain) {
  Build();
  menu->SetContinueButtonVisibleAndSelected();
  // One "Continue" at a time: selected, the entry makes way for the play button's.
  EXPECT_FALSE(Level("continue")->Object()->ActiveSelf());
  EXPECT_EQ(modes.back(), "continue");
  EXPECT_EQ(menu->PlayButtonText(), "Continue");
  EXPECT_EQ(testsupport::Widget<engine::Button>(*menu, "buttonPlay")->GetComponent<engine::Image>()->Sprite(),
            menu->GetContinueButtonSprite());
  // Another level picked: the entry is the way back.
  Tap(Level("infinity"));
  EXPECT_TRUE(Level("continue")->Object()->ActiveSelf());
  EXPECT_EQ(menu->PlayButtonText(), "Play");
  Tap(Level("continue"));
  EXPECT_EQ(modes.back(), "continue");
  EXPECT_FALSE(Level("continue")->Object()->ActiveSelf());
  EXPECT_EQ(menu->PlayButtonText(), "Continue");

  // Continue is the current choice here, so hiding it has to move the selection, and it falls back
  // to easy.
  menu->SetContinueButtonHiddenAndDeselect();
  EXPECT_FALSE(Level("continue")->Object()->ActiveSelf());
  EXPECT_EQ(modes.back(), "easy");
  EXPECT_EQ(menu->PlayButtonText(), "Play");
  EXPECT_EQ(testsupport::Widget<engine::Button>(*menu, "buttonPlay")->GetComponent<engine::Image>()->Sprite(),
            menu->GetPlayButtonSprite());
}

TEST_F(MainMenuTest, PricedLevelsAreTappableOnlyWhileTheBalanceCoversThem) {
  Build(30);  // default prices: medium 20, hard 40
  EXPECT_TRUE(Level("medium")->Interactable());
  EXPECT_FALSE(Level("hard")->Interactable());
  Tap(Level("hard"));
  EXPECT_EQ(modes.back(), "easy") << "a level the player cannot pay for does not take the tap";
  // ... but says what is missing, for a moment.
  engine::SceneObject* missing = Find("Canvas/MainPanel/LevelSelectPanel/missingCoins");
  EXPECT_TRUE(missing->ActiveSelf());
  EXPECT_EQ(missing->FindChild("label")->GetComponent<engine::TextLabel>()->Text(), "10 more coins needed");
  // The extra 0.1 seconds step past the end of the display time, so the check does not sit on the
  // boundary.
  RunSeconds(LevelSelectPanel::MISSING_COINS_TIME + 0.1f);
  EXPECT_FALSE(missing->ActiveSelf());
  // Picking a level the player can pay for takes the note away at once.
  Tap(Level("hard"));
  // The note must be up again first, or the check after the medium tap would pass without proving
  // anything.
  ASSERT_TRUE(missing->ActiveSelf());
  Tap(Level("medium"));
  EXPECT_EQ(modes.back(), "medium");
  EXPECT_FALSE(missing->ActiveSelf());

  // 30 + 10 = 40 is exactly the price of hard, so an equal balance is enough. It also shows that
  // picking medium charged nothing: with 20 taken off, the balance would now be 20.
  Coins::Add(10);
  EXPECT_TRUE(Level("hard")->Interactable()) << "follows the balance at once";
  Tap(Level("hard"));
  EXPECT_EQ(modes.back(), "hard");

  // One coin below the price of medium locks it, while infinity stays open.
  Coins::SetValue(19);
  EXPECT_FALSE(Level("medium")->Interactable());
  EXPECT_TRUE(Level("infinity")->Interactable());
  // The prices are shown on the entries.
  EXPECT_EQ(
      Find("Canvas/MainPanel/LevelSelectPanel/button_hard/price/valueLabel")->GetComponent<engine::TextLabel>()->Text(),
      "40");
}

TEST_F(MainMenuTest, ForceSelectActsAsATapAndIgnoresIndexesOutOfRange) {
  Build();
  // List positions are the button indexes. Index 0 works even though the continue entry is hidden
  // after Build.
  const std::vector<std::string> expected = {"continue", "easy", "medium", "hard", "infinity"};
  for (int i = 0; i < 5; ++i) {
    menu->GetLevelSelectPanel()->ForceSelectButton(i);
    EXPECT_EQ(modes.back(), expected[i]);
  }
  // The count is compared because a repeated selection of infinity would leave back() unchanged.
  const std::size_t count = modes.size();
  menu->GetLevelSelectPanel()->ForceSelectButton(5);
  menu->GetLevelSelectPanel()->ForceSelectButton(-1);
  EXPECT_EQ(modes.size(), count);
}

TEST_F(MainMenuTest, AButtonNamedOutsideTheFiveModesFails) {
  Build();
  // The mode is read from the object name after "button_", so this one yields "daily". The button
  // is not part of the panel, hence the direct call to the handler.
  engine::SceneObject* stray = Scene().CreateUIObject("button_daily", canvas);
  auto* button = stray->AddComponent<engine::Button>();
  try {
    menu->SelectStartingGameModeButtonClick(*button);
    FAIL() << "expected a not-implemented error";
  } catch (const engine::NotImplementedError& error) {
    EXPECT_STREQ(error.what(), "unexpected value daily");
  }
}

TEST_F(MainMenuTest, PriceTagBackgroundsAndCoins) {
  Build(75);
  menu->SetGameCost(0);
  EXPECT_FALSE(testsupport::FindWidget(*menu, "gameCostPanel")->ActiveSelf());
  menu->SetGameCost(20);
  EXPECT_TRUE(testsupport::FindWidget(*menu, "gameCostPanel")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*menu, "gameCostValue")->Text(), "-20");

  menu->ActivateBackground(2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(menu->GetBackgrounds()[i]->ActiveSelf(), i == 2) << i;

  auto* coins = Find("Canvas/MainPanel/coinPanel/valueLabel")->GetComponent<engine::TextLabel>();
  EXPECT_EQ(coins->Text(), "75");
  Coins::Add(-5);
  EXPECT_EQ(coins->Text(), "70");

  // No frame runs between the call and the check, so the callback has to fire before DropCoins
  // returns.
  bool dropped = false;
  menu->DropCoins(10, [&] { dropped = true; });
  EXPECT_TRUE(dropped);
}

TEST_F(MainMenuTest, FreeSpinCountdownRunsForThreeHoursAfterTheLastSpin) {
  // The spin lies 10770 seconds back and the wait is 10800, which leaves the 30 seconds expected
  // on the label.
  Profile::SetDailyWheelSpinDate(clock.UtcNow() - engine::TimeSpan::FromSeconds(2 * 3600 + 59 * 60 + 30));
  Build();
  RunFrames(1);
  EXPECT_TRUE(testsupport::FindWidget(*menu, "dailySpinLabelBG")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*menu, "labelFreeSpinTimer")->Text(), "00:00:30");
  clock.Advance(engine::TimeSpan::FromSeconds(90));  // 3 h 1 min after the spin
  RunFrames(1);
  EXPECT_FALSE(testsupport::FindWidget(*menu, "dailySpinLabelBG")->ActiveSelf());
}

TEST_F(MainMenuTest, DailyBonusCountdownShowsOnlyWhileNoBonusIsWaiting) {
  bool available = true;
  Build();
  // Both hooks are replaced after Build. The menu asks again as frames run, so flipping the flag
  // shows up after one frame.
  menu->isDailyBonusAvailable = [&] { return available; };
  menu->timeUntilNextBonusText = [] { return std::string("05:00:00"); };
  RunFrames(1);
  EXPECT_FALSE(testsupport::FindWidget(*menu, "dailyBonusLabelBG")->ActiveSelf());
  available = false;
  RunFrames(1);
  EXPECT_TRUE(testsupport::FindWidget(*menu, "dailyBonusLabelBG")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*menu, "labelDailBonusTimer")->Text(), "05:00:00");
}

TEST_F(MainMenuTest, MenuButtonsRaiseTheirEventsAndFeedbackOpensTheSupportMail) {
  // The developer button is there only behind the development switch.
  ::setenv("MERGE_DEV_MENU", "1", 1);
  // The switch has to be set while the menu is built. It is cleared right after, so menus built
  // later in the same process do not inherit it.
  Build();
  ::unsetenv("MERGE_DEV_MENU");
  std::vector<std::string> raised;
  menu->WheelButtonPress.Add([&](Panel&) { raised.push_back("wheel"); });
  menu->DailyButtonPress.Add([&](Panel&) { raised.push_back("daily"); });
  menu->DevButtonPress.Add([&](Panel&) { raised.push_back("dev"); });
  Tap(testsupport::Widget<engine::Button>(*menu, "buttonWheel"));
  Tap(testsupport::Widget<engine::Button>(*menu, "buttonDailyBonus"));
  Tap(testsupport::Widget<engine::Button>(*menu, "buttonDev"));
  EXPECT_EQ(raised, (std::vector<std::string>{"wheel", "daily", "dev"}));
  Tap(testsupport::Widget<engine::Button>(*menu, "buttonFeedback"));
  // An assertion, since the next line indexes the first element.
  ASSERT_EQ(urls.Opened().size(), 1u);
  // rfind with position 0 matches only at the start, so a subject or body may follow the address.
  EXPECT_EQ(urls.Opened()[0].rfind("mailto:support@example.com", 0), 0u) << urls.Opened()[0];
}

class RatingTest : public MainMenuTest {
 protected:
  // The save is filled in before Build because the offer is decided while the menu is being set up
  // and shown.
  void Launch(int launches, bool tutorialComplete, bool rated) {
    ProfileSave& save = Profile::CurrentSave();
    save.appLaunchCount = launches;
    save.tutorialComplete = tutorialComplete;
    save.ratingWasGiven = rated;
    Build();
  }
  bool Offered() { return menu->GetRateUsPanel()->Object()->ActiveSelf(); }
};

TEST_F(RatingTest, OfferedFromTheSecondLaunchAfterTheTutorialUntilRated) {
  struct Case {
    int launches;
    bool tutorial;
    bool rated;
    bool offered;
  };
  // Each of the first three cases breaks one condition: first launch, tutorial unfinished, already
  // rated. The last meets all three.
  for (const Case c : {Case{1, true, false, false}, Case{2, false, false, false}, Case{2, true, true, false},
                       Case{2, true, false, true}}) {
    // Build runs once per case, so the scene is emptied and its canvas and camera are made anew.
    // The canvas member must be reassigned before Launch, as Build creates the panel under it. The
    // recorded modes carry over between cases, but nothing here reads them.
    Scene().Clear();
    canvas = Scene().CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    Scene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    Launch(c.launches, c.tutorial, c.rated);
    EXPECT_EQ(Offered(), c.offered) << c.launches << " " << c.tutorial << " " << c.rated;
  }
}

TEST_F(RatingTest, ABelowFiveRatingIsLoggedRememberedAndCloses) {
  Launch(3, true, false);
  ASSERT_TRUE(Offered());
  // The array starts at one star, so index 2 is three stars and logs "rate_us_3".
  Tap(menu->GetRateUsPanel()->GetDoNotRate()[2]);
  EXPECT_EQ(Events().back(), "rate_us_3");
  EXPECT_TRUE(Profile::CurrentSave().ratingWasGiven);
  // The panel needs a moment to close, so time passes before it is checked.
  RunSeconds(0.2f);
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(urls.Opened().empty());
}

TEST_F(RatingTest, FiveStarsOpenTheStorePageAndCloseLeavesItForNextTime) {
  Launch(3, true, false);
  Tap(testsupport::Widget<engine::Button>(*menu->GetRateUsPanel(), "buttonClose"));
  RunSeconds(0.2f);
  EXPECT_FALSE(Offered());
  // Closing leaves the flag unset, unlike a rating of any kind tested here, so the offer can come
  // back.
  EXPECT_FALSE(Profile::CurrentSave().ratingWasGiven);

  // Shown again by hand within the same menu, with time for it to appear before the tap.
  menu->GetRateUsPanel()->Show();
  RunSeconds(0.4f);
  Tap(menu->GetRateUsPanel()->Get5star());
  EXPECT_EQ(urls.Opened(), std::vector<std::string>{"https://example.com/store"});
  EXPECT_EQ(Events().back(), "rate_us_5");
  EXPECT_TRUE(Profile::CurrentSave().ratingWasGiven);
}

}  // namespace
}  // namespace game
