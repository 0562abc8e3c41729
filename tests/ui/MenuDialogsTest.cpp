/*
 * Drives the settings, pause, quit, ok, loading, ad break and developer panels through simulated
 * frames and real taps, and checks what they show, store, log and call back. The settings and
 * pause tests share one fixture holding both panels, because both show the switches kept by
 * SoundController; the dialog tests each create the panel they need on the canvas. A test shows
 * its panel, runs frames until the entrance is over, taps, and then reads the results. Durations
 * are checked by running to just before or just after the expected end, or by noting Now() in a
 * callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TextLabel.h"
#include "presentation/SoundController.h"
#include "ui/game/AdBreakPanel.h"
#include "ui/menu/DevPanel.h"
#include "ui/menu/LoadingPanel.h"
#include "ui/dialogs/OkPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "ui/menu/SettingsPanel.h"
#include "ui/UiFixture.h"
#include "support/Widgets.h"

namespace game {
namespace {

using testutil::UiFixture;

class SwitchesTest : public UiFixture {
 protected:
  // Both panels are created and initialised before a test body runs, so whatever a test changes
  // afterwards reaches them only through Show, taps or events.
  SwitchesTest() {
    settings = SettingsPanel::Create(canvas);
    pause = PausePanel::Create(canvas);
    settings->Init();
    pause->Init();
  }
  SettingsPanel* settings = nullptr;
  PausePanel* pause = nullptr;
};

TEST_F(SwitchesTest, MusicSwitchedOffInSettingsShowsOffOnPauseAndOnThereSwitchesItBack) {
  // The starting state is set explicitly instead of relying on a default, so the tap below is sure
  // to switch music off.
  SoundController::Instance().SetMusic_Enabled(true);
  settings->Show();
  RunSeconds(0.3f);
  ASSERT_TRUE(settings->GetMusicToggle()->IsOn());
  Tap(settings->GetMusicToggle());
  EXPECT_FALSE(SoundController::Instance().Music_Enabled());
  // The fallback of -1 tells a key that was never written apart from a stored 0.
  EXPECT_EQ(context.Settings().GetInt("music_enabled", -1), 0) << "written to the stored settings";
  EXPECT_EQ(settings->GetMusicToggle()->Object()->GetComponent<engine::Image>()->Sprite(),
            settings->GetMusicToggle()->OffSprite());
  settings->Hide();
  RunSeconds(0.3f);

  // The pause panel was initialised while music was still on, so its toggle can be right here only
  // if Show reads the current state again.
  pause->Show();
  RunSeconds(0.3f);
  EXPECT_FALSE(pause->GetBgmToggle()->IsOn()) << "brought up to date when shown";
  EXPECT_TRUE(pause->GetSfxToggle()->IsOn());
  Tap(pause->GetBgmToggle());
  EXPECT_TRUE(SoundController::Instance().Music_Enabled());
  EXPECT_TRUE(pause->GetBgmToggle()->IsOn());
  Tap(pause->GetSfxToggle());
  EXPECT_FALSE(SoundController::Instance().SFX_Enabled());
}

TEST_F(SwitchesTest, SettingsZoomInAndOutOverAFifthOfASecondAndLogBoth) {
  settings->Show();
  engine::SceneObject* object = settings->Object();
  EXPECT_TRUE(object->ActiveSelf());
  // Read before a frame has run, so Show itself has to set the starting scale of 2; the panel then
  // shrinks to 1 while its opacity rises.
  EXPECT_FLOAT_EQ(object->LocalScale().x, 2.0f);
  RunSeconds(0.1f);
  EXPECT_GT(object->LocalScale().x, 1.0f);
  EXPECT_LT(object->GetGroupOpacity()->Alpha(), 1.0f);
  // 0.1 + 0.12 = 0.22 s, just past the 0.2 s of the zoom, so the end values must be reached
  // exactly.
  RunSeconds(0.12f);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(object->GetGroupOpacity()->Alpha(), 1.0f);

  Tap(testsupport::Widget<engine::Button>(*settings, "closeButton"));
  // Tap has already run three frames, so the zoom out is slightly further along than 0.1 s when it
  // is checked.
  RunSeconds(0.1f);
  EXPECT_TRUE(object->ActiveSelf()) << "still zooming out";
  RunSeconds(0.15f);
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_EQ(Events(), (std::vector<std::string>{"settings_menu_open", "settings_menu_close"}));
}

TEST_F(SwitchesTest, SettingsLinksOpenMailAndStorePage) {
  settings->Show();
  RunSeconds(0.3f);
  Tap(testsupport::Widget<engine::Button>(*settings, "rateUsButton"));
  Tap(testsupport::Widget<engine::Button>(*settings, "buttonFeedback"));
  // This has to stop the test on failure, because the lines below index both entries.
  ASSERT_EQ(urls.Opened().size(), 2u);
  EXPECT_EQ(urls.Opened()[0], "https://example.com/store");
  // rfind with position 0 can match only at the very start, so this is a prefix check that leaves
  // the rest of the mail link open.
  EXPECT_EQ(urls.Opened()[1].rfind("mailto:", 0), 0u);
}

TEST_F(SwitchesTest, PauseButtonsRaiseTheirEventsAndHideCallsBackWhenTheFadeEnds) {
  std::vector<std::string> raised;
  pause->CloseButtonClick.Add([&](PausePanel& p) {
    EXPECT_EQ(&p, pause);
    raised.push_back("close");
  });
  pause->RestartButtonClick.Add([&](PausePanel&) { raised.push_back("restart"); });
  pause->EndButtonClick.Add([&](PausePanel&) { raised.push_back("end"); });
  pause->Show();
  RunSeconds(0.3f);
  // The three taps in a row work because the buttons only raise events: the panel stays up until
  // Hide is called below.
  Tap(testsupport::Widget<engine::Button>(*pause, "closeButton"));
  Tap(testsupport::Widget<engine::Button>(*pause, "restartButton"));
  Tap(testsupport::Widget<engine::Button>(*pause, "mainButton"));
  EXPECT_EQ(raised, (std::vector<std::string>{"close", "restart", "end"}));

  // If the callback never came, this would stay at -1 and the difference below could not be near
  // 0.2.
  double hiddenAt = -1.0;
  const double start = Now();
  pause->Hide([&] { hiddenAt = Now(); });
  RunSeconds(0.3f);
  // The end of the fade is noticed on a frame, so it may come up to one frame late; 1e-6 absorbs
  // rounding.
  EXPECT_NEAR(hiddenAt - start, 0.2, FRAME + 1e-6);
  EXPECT_FALSE(pause->Object()->ActiveSelf());
  // One close entry is expected although the close button was tapped too: the entry comes from
  // Hide, not from the button.
  EXPECT_EQ(Events(), (std::vector<std::string>{"pause_menu_open", "pause_menu_close"}));
}

class DialogsTest : public UiFixture {};

TEST_F(DialogsTest, QuitConfirmationTracksShowingAndRaisesItsTwoEvents) {
  QuitConfirmationPanel* quit = QuitConfirmationPanel::Create(canvas);
  quit->Init();
  std::vector<std::string> raised;
  quit->ConfirmClick.Add([&](Panel& p) {
    EXPECT_EQ(&p, quit);
    raised.push_back("confirm");
  });
  quit->DeclineClick.Add([&](Panel&) { raised.push_back("decline"); });
  // ViewMain and ViewGameplay choose which of two groups is active and what the confirm button
  // says; either can be called before the panel is shown.
  quit->ViewMain("Quit");
  EXPECT_EQ(quit->GetLabelButtonConfirm()->Text(), "Quit");
  EXPECT_TRUE(testsupport::FindWidget(*quit, "mainGroup")->ActiveSelf());
  EXPECT_FALSE(testsupport::FindWidget(*quit, "gameplayGroup")->ActiveSelf());
  quit->Show();
  // The flag follows the calls to Show and Hide at once, without waiting for the fades.
  EXPECT_TRUE(quit->isShowing);
  RunSeconds(0.35f);
  Tap(testsupport::Widget<engine::Button>(*quit, "declineButton"));
  Tap(testsupport::Widget<engine::Button>(*quit, "confirmButton"));
  EXPECT_EQ(raised, (std::vector<std::string>{"decline", "confirm"}));
  quit->Hide();
  EXPECT_FALSE(quit->isShowing);

  quit->ViewGameplay(120, 3, "End");
  // FindWidget must reach inactive objects as well, since the group out of view is looked up too.
  EXPECT_FALSE(testsupport::FindWidget(*quit, "mainGroup")->ActiveSelf());
  EXPECT_TRUE(testsupport::FindWidget(*quit, "gameplayGroup")->ActiveSelf());
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*quit, "labelCoinValue")->Text(), "120");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*quit, "label20Value")->Text(), "3");
  EXPECT_EQ(quit->GetLabelButtonConfirm()->Text(), "End");
}

TEST_F(DialogsTest, OkPanelPopsItsCardInWithoutTheBaseFadeAndRaisesOk) {
  OkPanel* ok = OkPanel::Create(canvas);
  int shownEvents = 0;
  int oks = 0;
  double completedAt = -1.0;
  ok->ShowAnimationEnd.Add([&](Panel&) { ++shownEvents; });
  ok->OkButtonClick.Add([&](Panel& p) {
    EXPECT_EQ(&p, ok);
    ++oks;
  });
  ok->Show([&](Panel&) { completedAt = Now(); });
  EXPECT_TRUE(ok->Object()->ActiveSelf());
  // Opacity is full before a frame has run, so only the scale of the card moves, from 0 to 1.
  EXPECT_FLOAT_EQ(ok->Group()->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(testsupport::FindWidget(*ok, "popup")->LocalScale().x, 0.0f);
  RunSeconds(0.8f);
  // No start time is subtracted, so Show must be called while Now() is still zero; running frames
  // before it would shift this value.
  EXPECT_NEAR(completedAt, 0.7, FRAME + 1e-6);
  EXPECT_FLOAT_EQ(testsupport::FindWidget(*ok, "popup")->LocalScale().x, 1.0f);
  // This panel reports its end through the callback alone. Code that waits for ShowAnimationEnd
  // would wait forever here.
  EXPECT_EQ(shownEvents, 0);
  Tap(testsupport::Widget<engine::Button>(*ok, "buttonOk"));
  EXPECT_EQ(oks, 1);
}

TEST_F(DialogsTest, LoadingPanelIsFoundOnceAndItsSpinnerTurns) {
  EXPECT_EQ(LoadingPanel::Singleton(), nullptr);
  LoadingPanel* loading = LoadingPanel::Create(canvas);
  EXPECT_EQ(LoadingPanel::Singleton(), loading);
  loading->SetSubtext("Loading..");
  EXPECT_EQ(testsupport::Widget<engine::TextLabel>(*loading, "labelSubtext")->Text(), "Loading..");
  engine::SceneObject* spinner = testsupport::Widget<engine::Image>(*loading, "loadingImage")->Object();
  // One turn takes 2 s. After 1 s the spinner is at 180 degrees; after 3 s it has made a full turn
  // and half of the next, 360 + 180 = 540, so the angle is not wrapped at 360.
  RunSeconds(1.0f);
  EXPECT_NEAR(spinner->LocalRotation(), 180.0f, 3.0f) << "in-out: half way at half time";
  RunSeconds(2.0f);
  EXPECT_NEAR(spinner->LocalRotation(), 540.0f, 3.0f) << "keeps turning";
  Scene().Destroy(loading->Object());
  // A frame is run first so that the check does not depend on the destruction being immediate.
  RunFrames(1);
  EXPECT_EQ(LoadingPanel::Singleton(), nullptr) << "forgotten with its scene object";
}

TEST_F(DialogsTest, AdBreakDropsItsPartsHomeAndFinishesOnceAfter245Seconds) {
  AdBreakPanel* adBreak = AdBreakPanel::Create(canvas);
  // The home positions have to be read before Show, which moves the parts off to where their
  // entrance starts.
  const engine::Vec2 aHome = adBreak->GetARect()->AnchoredPosition();
  const engine::Vec2 dHome = adBreak->GetDRect()->AnchoredPosition();
  const engine::Vec2 breakHome = adBreak->GetBreakRect()->AnchoredPosition();
  adBreak->Show();
  EXPECT_EQ(adBreak->aPos, aHome);
  EXPECT_EQ(adBreak->GetARect()->AnchoredPosition(), (engine::Vec2{aHome.x, aHome.y + 1000.0f}));
  EXPECT_EQ(adBreak->GetDRect()->AnchoredPosition(), (engine::Vec2{dHome.y, dHome.y + 1000.0f}));
  EXPECT_EQ(adBreak->GetBreakRect()->AnchoredPosition(), (engine::Vec2{0.0f, breakHome.y - 1000.0f}));
  RunSeconds(0.4f);

  int finished = 0;
  double finishedAt = -1.0;
  const double start = Now();
  adBreak->PlayAnimation([&] {
    ++finished;
    finishedAt = Now() - start;
  });
  RunSeconds(0.5f);
  EXPECT_NEAR(adBreak->GetBreakRect()->AnchoredPosition().y, breakHome.y - 1000.0f, 1e-3)
      << "the banner waits until 0.75 s";
  // 0.5 + 3.0 = 3.5 s is more than a second past the expected end, so a second call to the finish
  // callback would be counted.
  RunSeconds(3.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt, 2.45, FRAME + 1e-6);
  EXPECT_EQ(adBreak->GetARect()->AnchoredPosition(), aHome);
  EXPECT_EQ(adBreak->GetDRect()->AnchoredPosition(), dHome);
  EXPECT_EQ(adBreak->GetBreakRect()->AnchoredPosition(), breakHome);
  EXPECT_FLOAT_EQ(adBreak->GetARect()->Object()->LocalScale().x, 1.0f);
  EXPECT_NEAR(adBreak->GetDRect()->Object()->LocalRotation(), 0.0f, 1e-3);
}

TEST_F(DialogsTest, DevPanelAppliesAConfigurationAndRemembersItInTheProfile) {
  // The second id has no configuration behind it and serves the failure case below.
  DevPanel* dev = DevPanel::Create(canvas, {"default", "no_such_config"});
  std::vector<DevPanel::ChosenConfig> applied;
  dev->Init([&](const DevPanel::ChosenConfig& config) { applied.push_back(config); });
  // A value different from both ids, so that the later check proves the tap wrote to the profile.
  Profile::CurrentSave().localConfig = "other";
  dev->Show();
  RunSeconds(0.4f);
  Tap(dev->GetButtonsConfig()[0]);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].id, "default");
  EXPECT_EQ(applied[0].resourceName, "default");
  EXPECT_EQ(applied[0].document["targetNumber"], 20);
  EXPECT_EQ(Profile::CurrentSave().localConfig, "default");

  // Capturing starts only now, so the error found below must come from the second tap.
  engine::LogCapture log;
  Tap(dev->GetButtonsConfig()[1]);
  EXPECT_EQ(applied.size(), 1u) << "a missing configuration applies nothing";
  EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
  // A failed load must leave the remembered choice at the last configuration that was applied.
  EXPECT_EQ(Profile::CurrentSave().localConfig, "default");

  Tap(testsupport::Widget<engine::Button>(*dev, "buttonClose"));
  RunSeconds(0.2f);
  EXPECT_FALSE(dev->Object()->ActiveSelf());
}

TEST_F(DialogsTest, DevPanelListsTheShippedConfigurations) {
  const std::vector<std::string> names = DevPanel::AvailableConfigs();
  EXPECT_NE(std::find(names.begin(), names.end(), "default"), names.end());
}

}  // namespace
}  // namespace game
