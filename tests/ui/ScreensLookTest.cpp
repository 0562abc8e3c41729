// Every screen drawn by the software renderer: each sprite it names has art (no fallback line),
// and, with MERGE_UI_SHOTS set to a folder, a picture of each is written there for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/Coins.h"
#include "persistence/Profile.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "ui/game/AdBreakPanel.h"
#include "ui/game/CongratulationsPanel.h"
#include "ui/menu/DevPanel.h"
#include "ui/game/GameScreens.h"
#include "ui/game/GameplayMessagePanel.h"
#include "ui/game/GameplayPanel.h"
#include "ui/menu/LoadingPanel.h"
#include "ui/menu/MainPanel.h"
#include "ui/game/MilestoneCongratulationsPanel.h"
#include "ui/dialogs/OkPanel.h"
#include "ui/game/PausePanel.h"
#include "ui/dialogs/QuitConfirmationPanel.h"
#include "ui/dialogs/RateUsPanel.h"
#include "ui/menu/SettingsPanel.h"
#include "ui/game/TableHighlightPanel.h"
#include "ui/ScreenExamples.h"
#include "ui/UiFixture.h"

namespace game {
namespace {

class ScreensLookTest : public testutil::UiFixture {
 protected:
  ScreensLookTest() {
    // The camera's screen has the same size as the render target, so the layout fills the picture
    // exactly.
    Scene().MainCamera()->SetScreenSize({540.0f, 960.0f});
    std::string error;
    target = engine::OffscreenRenderer::Create(540, 960, &error);
    // ADD_FAILURE records the error without returning, as the fatal ASSERT macros cannot be used
    // in a constructor. The target stays null and Draw then skips its rendering.
    if (!target) ADD_FAILURE() << error;
    if (const char* folder = std::getenv("MERGE_UI_SHOTS")) shots = folder;
  }
  void Draw(const std::string& name) {
    // One frame brings the changes made since the last one into the draw list, so callers need not
    // run a frame themselves.
    RunFrames(1);
    if (!target) return;
    if (shots.empty()) {
      // Rendering happens even when no picture is wanted, because drawing is what brings up the
      // missing art lines.
      target->Render(context.Frames().GetDrawList());
    } else {
      std::filesystem::create_directories(shots);
      // Screenshot returns an error text, which is empty on success.
      EXPECT_EQ(
          target->Screenshot((std::filesystem::path(shots) / (name + ".png")).string(), context.Frames().GetDrawList()),
          "");
    }
  }

  std::unique_ptr<engine::OffscreenRenderer> target;
  std::string shots;
};

TEST_F(ScreensLookTest, EveryScreenDrawsWithArtForAllItsSprites) {
  // Capturing starts before the screens are built, so errors logged while creating and
  // initialising them are recorded too.
  engine::LogCapture log;
  Coins::SetValue(35);
  // The last spin lies one hour before the fixture's fixed clock: 12:00 less 3600 s is 11:00 on
  // the same day.
  Profile::SetDailyWheelSpinDate(clock.UtcNow() - engine::TimeSpan::FromSeconds(3600));
  GameScreens s = GameScreens::Build(canvas);
  s.main->Init();
  s.pause->Init();
  s.quitConfirmation->Init();
  s.congratulations->Init();
  s.milestoneCongratulations->Init();
  s.dev->Init(nullptr);
  engine::Event<int> maxActions;
  engine::Event<int> currentActions;
  s.gameplay->Init(nullptr, nullptr, nullptr, nullptr, maxActions, currentActions);

  s.main->Show();
  s.main->SetGameCost(20);
  RunSeconds(0.5f);
  Draw("main");
  s.main->SetContinueButtonVisibleAndSelected();
  Draw("main_continue");
  s.settings->Show();
  RunSeconds(0.3f);
  Draw("settings");
  // No wait is needed after this Hide: the 0.4 s run for the next screen outlasts the 0.2 s zoom
  // out, so the settings are gone before the next picture.
  s.settings->Hide();
  s.rateUs->Show();
  RunSeconds(0.4f);
  Draw("rate_us");
  s.rateUs->Hide();
  s.main->Hide();
  RunSeconds(0.3f);

  s.gameplay->Show();
  s.gameplay->PreparePanel(5420, 1280, 3, 1280);
  // The events can be raised only after Init has received them, or the panel would miss the
  // values: 5 actions at most, 3 at present.
  maxActions.Invoke(5);
  currentActions.Invoke(3);
  s.gameplay->SetStarFillValue(0.6f);
  s.gameplay->SetStarsNumber(1);
  RunSeconds(0.4f);
  Draw("gameplay");
  if (!shots.empty()) {
    // The reward displays belong to the reward screens; pictured only for a look.
    s.gameplay->GetGainedRewardPanel()->SetVisible(true);
    s.gameplay->GetPanelRewardVideo()->SetVisible(true);
    Draw("gameplay_rewards");
    s.gameplay->GetGainedRewardPanel()->SetVisible(false);
    s.gameplay->GetPanelRewardVideo()->SetVisible(false);
    log.Clear();
  }
  s.gameplay->GetGameplayMessagePanel()->ViewText("Unlocks after next <b>Play</b>");
  RunSeconds(0.4f);
  Draw("gameplay_message");
  s.gameplay->NewTodaysBestScoreReached();
  RunSeconds(2.0f);
  Draw("best_score_today");
  s.pause->Show();
  RunSeconds(0.3f);
  Draw("pause");
  s.pause->Hide();
  RunSeconds(0.3f);

  s.tableHighlight->SetHeader("Merge the two 2s");
  s.tableHighlight->Show();
  Draw("table_highlight");
  s.tableHighlight->Hide();

  s.congratulations->Show();
  s.congratulations->ShowMessage(CongratulationsPanel::DisplayMessages::Fifteen);
  RunSeconds(0.5f);
  Draw("congratulations");
  s.congratulations->Hide();

  testutil::ShowMilestoneExample(*s.milestoneCongratulations);
  RunSeconds(1.2f);
  Draw("milestone");
  s.milestoneCongratulations->Hide();

  s.adBreak->Show();
  s.adBreak->PlayAnimation(nullptr);
  // Just past the 2.45 s of the whole animation, so the parts are drawn at rest in their home
  // positions.
  RunSeconds(2.5f);
  Draw("ad_break");
  s.adBreak->Hide();

  // The view is chosen before Show, so the panel fades in with the right group and button text.
  s.quitConfirmation->ViewMain("Quit");
  s.quitConfirmation->Show();
  RunSeconds(0.4f);
  Draw("quit");
  s.quitConfirmation->Hide();

  s.ok->SetText("Nothing here yet");
  s.ok->Show();
  // The card needs 0.7 s to pop in; drawn earlier it would not yet have its full size.
  RunSeconds(0.8f);
  Draw("ok");
  s.ok->Hide();

  s.dev->Show();
  RunSeconds(0.4f);
  Draw("dev");
  s.dev->Hide();

  s.loading->SetSubtext("Loading..");
  s.loading->Show();
  RunSeconds(0.5f);
  // The loading panel comes last and is left open, since nothing is drawn after it.
  Draw("loading");

  // Only lines about missing art fail the test; other errors in the log are passed over. The whole
  // line is printed so that the sprite can be identified.
  for (const std::string& line : log.Texts(engine::LogLevel::Error)) {
    EXPECT_EQ(line.find("No art for sprite"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace game
