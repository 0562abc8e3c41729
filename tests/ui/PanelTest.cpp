/*
 * Checks the timing and order of the base panel's show and hide fades, then the small widgets:
 * toggle, image with text, and popup controller. The panel fixture listens to both end events and
 * can make callbacks that write to the same record, so a test can compare the whole sequence with
 * its times. Frames run only when a test asks for them, so values read right after a call show
 * what that call did by itself.
 */
#include "ui/widgets/Panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/TextLabel.h"
#include "ui/FrameFixture.h"
#include "ui/dialogs/Popup.h"
#include "ui/dialogs/PopupController.h"
#include "ui/widgets/TextImageEntry.h"
#include "ui/widgets/Toggle.h"

namespace game {
namespace {

class PanelTest : public testutil::FrameFixture {
 protected:
  PanelTest() {
    engine::SceneObject* object = FullScreenObject("TestPanel");
    group = object->AddComponent<engine::GroupOpacity>();
    panel = object->AddComponent<Panel>();
    // Panels start hidden, so a test that sees the object active knows that Show, or the test
    // itself, activated it.
    object->SetActive(false);
    panel->ShowAnimationEnd.Add([this](Panel& p) { Record("ShowAnimationEnd", p); });
    panel->HideAnimationEnd.Add([this](Panel& p) { Record("HideAnimationEnd", p); });
  }
  // Both lists grow together, so times[i] is the moment of calls[i]. The sender is checked here
  // once for events and callbacks alike.
  void Record(const std::string& what, Panel& sender) {
    EXPECT_EQ(&sender, panel);
    calls.push_back(what);
    times.push_back(Now());
  }
  Panel::PanelHandler Callback(std::string name) {
    // The name is captured by copy because the callback runs many frames after Callback has
    // returned.
    return [this, name](Panel& p) { Record(name, p); };
  }

  engine::GroupOpacity* group = nullptr;
  Panel* panel = nullptr;
  std::vector<std::string> calls;
  std::vector<double> times;
};

TEST_F(PanelTest, ShowActivatesAtOnceFadesInOverAThirdOfASecondThenEventThenCallback) {
  panel->Show(Callback("shown"));
  EXPECT_TRUE(panel->Object()->ActiveSelf());
  EXPECT_EQ(group->Alpha(), 0.0f);

  // 0.15 s is half of the 0.3 s fade, where out-quad gives 1 - 0.5 * 0.5 = 0.75, well above a
  // linear 0.5.
  RunSeconds(0.15f);
  EXPECT_GT(group->Alpha(), 0.5f) << "out-quad: past half way at half time";
  EXPECT_LT(group->Alpha(), 1.0f);
  EXPECT_TRUE(calls.empty());

  RunUntil([&] { return !calls.empty(); });
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAnimationEnd", "shown"}));
  EXPECT_NEAR(times[0], 0.3, FRAME + 1e-6);
  EXPECT_EQ(group->Alpha(), 1.0f);
}

TEST_F(PanelTest, ShowingAVisiblePanelAgainRestartsTheFadeAndCallsTheNewCallback) {
  panel->Show();
  RunSeconds(0.5f);
  // The first Show has already recorded its own end event, which would upset the count of two
  // below.
  calls.clear();
  times.clear();
  const double again = Now();
  panel->Show(Callback("second"));
  EXPECT_EQ(group->Alpha(), 0.0f);
  RunUntil([&] { return calls.size() == 2; });
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAnimationEnd", "second"}));
  EXPECT_NEAR(times[1] - again, 0.3, FRAME + 1e-6);
}

TEST_F(PanelTest, HideFadesOutAndDeactivatesOnlyAtTheEndAndRaisesItsEventWithoutACallback) {
  // Activated directly instead of through Show, so no fade in is running and the record holds only
  // what Hide causes.
  panel->Object()->SetActive(true);
  panel->Hide();
  EXPECT_EQ(group->Alpha(), 1.0f);
  RunSeconds(0.05f);
  EXPECT_TRUE(panel->Object()->ActiveSelf()) << "still visible and touchable while fading";
  RunUntil([&] { return !calls.empty(); });
  EXPECT_EQ(calls, std::vector<std::string>{"HideAnimationEnd"});
  EXPECT_NEAR(times[0], 0.1, FRAME + 1e-6);
  EXPECT_FALSE(panel->Object()->ActiveSelf());

  // A longer fade when asked for.
  panel->Show();
  RunSeconds(0.5f);
  calls.clear();
  times.clear();
  const double start = Now();
  panel->Hide(0.5f, Callback("hidden"));
  RunUntil([&] { return calls.size() == 2; });
  EXPECT_EQ(calls, (std::vector<std::string>{"HideAnimationEnd", "hidden"}));
  EXPECT_NEAR(times[0] - start, 0.5, FRAME + 1e-6);
}

TEST_F(PanelTest, HidingDuringTheFadeInLetsBothFadesFinish) {
  panel->Show(Callback("shown"));
  RunSeconds(0.05f);
  panel->Hide(Callback("hidden"));
  RunSeconds(0.5f);
  // The hide starts at 0.05 s and takes 0.1 s, so it ends near 0.15 s; the show still ends at 0.3
  // s. That is why the later call reports first.
  EXPECT_EQ(calls, (std::vector<std::string>{"HideAnimationEnd", "hidden", "ShowAnimationEnd", "shown"}));
  EXPECT_FALSE(panel->Object()->ActiveSelf()) << "the show's end does not bring the panel back";
}

TEST_F(PanelTest, APanelWithoutAnOpacityShowsAndHidesAtOnceWithAnErrorLine) {
  engine::SceneObject* object = FullScreenObject("BarePanel");
  auto* bare = object->AddComponent<Panel>();
  std::vector<std::string> seen;
  engine::LogCapture log;
  bare->Show([&](Panel&) { seen.push_back("shown"); });
  bare->Hide([&](Panel&) { seen.push_back("hidden"); });
  // No frame has run, so without an opacity both callbacks must come from inside Show and Hide.
  EXPECT_EQ(seen, (std::vector<std::string>{"shown", "hidden"}));
  EXPECT_FALSE(object->ActiveSelf());
  // One line for each of the two calls.
  EXPECT_EQ(log.Count("Panel BarePanel has no group opacity to fade"), 2u);
}

TEST_F(PanelTest, DestroyingAPanelMidFadeCallsNothingBack) {
  panel->Show(Callback("shown"));
  // Two frames get the fade under way but leave it far from its end, so the callback is still
  // pending when the panel goes.
  RunFrames(2);
  Scene().Destroy(panel->Object());
  RunSeconds(0.5f);  // the sanitizer build catches a call into the freed panel
  EXPECT_TRUE(calls.empty());
}

class WidgetTest : public testutil::FrameFixture {};

TEST_F(WidgetTest, ATappedToggleFlipsShowsItsOffSpriteAndClicksOnce) {
  engine::SceneObject* object = FullScreenObject("toggle");
  auto* toggle = object->AddComponent<Toggle>();
  toggle->SetSprites("sound_on", "sound_off");
  EXPECT_TRUE(toggle->IsOn());
  std::vector<bool> clicks;
  toggle->Click.Add([&](Toggle& t) { clicks.push_back(t.IsOn()); });

  // The toggle fills the screen, so a tap in the centre is sure to hit it.
  TapCentre();
  RunFrames(2);
  // The handler reads the state itself, so false also proves that the toggle flips before it
  // raises Click.
  EXPECT_EQ(clicks, std::vector<bool>{false});
  EXPECT_EQ(object->GetComponent<engine::Image>()->Sprite(), "sound_off");

  toggle->SetIsOn(true);  // set from the stored setting: shows on, no click
  EXPECT_EQ(object->GetComponent<engine::Image>()->Sprite(), "sound_on");
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(WidgetTest, TextImageEntryFillsWhatItHas) {
  engine::SceneObject* object = Scene().CreateUIObject("entry", canvas);
  auto* icon = Scene().CreateUIObject("sprite", object)->AddComponent<engine::Image>();
  auto* label = Scene().CreateUIObject("labelValue", object)->AddComponent<engine::TextLabel>();
  auto* entry = object->AddComponent<TextImageEntry>();
  entry->SetParts(icon, label);
  entry->SetSpriteAndText("coin", "x25");
  EXPECT_EQ(icon->Sprite(), "coin");
  EXPECT_EQ(label->Text(), "x25");
  entry->SetText("x30");
  EXPECT_EQ(icon->Sprite(), "coin");
  EXPECT_EQ(label->Text(), "x30");

  // A part may be null: the text is then dropped and the image still set.
  auto* iconOnly = object->AddComponent<TextImageEntry>();
  iconOnly->SetParts(icon, nullptr);
  iconOnly->SetSpriteAndText("bomb", "ignored");
  EXPECT_EQ(icon->Sprite(), "bomb");
}

TEST_F(WidgetTest, PopupControllerDimsTheBackgroundOnlyWhileNoPopupIsOpen) {
  engine::SceneObject* backgroundObject = FullScreenObject("popupsBackground");
  auto* background = backgroundObject->AddComponent<engine::GroupOpacity>();
  background->SetAlpha(0.0f);
  backgroundObject->SetActive(false);
  auto* controller = Scene().CreateObject("PopupController")->AddComponent<PopupController>();
  controller->SetPopupsBackground(background);
  auto* popup = FullScreenObject("popup")->AddComponent<Popup>();

  controller->SetActivePopup(popup);
  bool called = false;
  EXPECT_EQ(controller->Show("shop", [&](Popup&) { called = true; }), nullptr);
  // Longer than the 0.12 s the dimming needs below, so a background that wrongly started to dim
  // would show by now.
  RunSeconds(0.3f);
  EXPECT_FALSE(backgroundObject->ActiveSelf());
  EXPECT_EQ(background->Alpha(), 0.0f);

  controller->SetActivePopup(nullptr);
  EXPECT_EQ(controller->Show("shop", [&](Popup&) { called = true; }), nullptr);
  // The background has to be active at once for its fade to be visible; it then rises to 0.93, not
  // to full opacity.
  EXPECT_TRUE(backgroundObject->ActiveSelf());
  RunSeconds(0.12f);
  EXPECT_FLOAT_EQ(background->Alpha(), 0.93f);
  EXPECT_FALSE(called);
  EXPECT_EQ(controller->ActivePopup(), nullptr);
}

}  // namespace
}  // namespace game
