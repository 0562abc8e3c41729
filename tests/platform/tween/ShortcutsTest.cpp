/*
 * The shortcuts tween scene objects and components directly, and these tests run them in a real
 * frame loop, where the runtime calls the tween engine through its hook once per frame. Besides
 * final values they check which tweens belong to an object: killing by object also reaches the
 * tweens of its components, and destroying an object or a component ends the tweens that write
 * into it. The frame length is 0.05 s unless a test says otherwise, so 20 frames make one second.
 */
#include <gtest/gtest.h>

#include "platform/core/Current.h"
#include "platform/scene/All.h"
#include "platform/tween/Shortcuts.h"

namespace engine::testing {
namespace {

// A frame loop with the tween engine in its tween step and the destroy guard in place.
class ShortcutsTest : public ::testing::Test {
 protected:
  ShortcutsTest() : guard(runtime.GetScene(), *tweens) {
    runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
  }
  Scene& scene() { return runtime.GetScene(); }
  void Frames(int count, float dt = 0.05f) {
    for (int i = 0; i < count; ++i) runtime.Frame(dt);
  }

  // The order of these members matters. The guard is built last because it needs both the scene
  // and the engine, and it goes first on the way down, while the engine outlives the runtime whose
  // hook calls into it.
  ScopedCurrent<TweenEngine> tweens;
  Runtime runtime;
  TweenSceneGuard guard;
};

TEST_F(ShortcutsTest, TransformsAndComponentValuesReachTheirEnds) {
  SceneObject* parent = scene().CreateObject("board");
  parent->SetLocalPosition(Vec3(10, 0, 0));
  SceneObject* chip = scene().CreateObject("chip", parent);
  chip->SetLocalPosition(Vec3(1, 3, 0));
  // Relative means added to the start: 3 - 1.1 = 1.9. It runs beside the x move below without
  // either disturbing the other's axis.
  Tweens::MoveY(*chip, -1.1f, 0.25f).SetRelative().SetEase(Ease::InQuad);
  Tweens::LocalMoveX(*chip, 2.0f, 0.25f);
  Tweens::Scale(*chip, 0.0f, 0.4f).SetEase(Ease::OutSine);
  Tweens::LocalRotate(*chip, 360.0f, 0.5f).SetEase(Ease::Linear);
  auto* group = chip->AddComponent<GroupOpacity>();
  // Set to zero first so that the fade to 1 has a distance to cover.
  group->SetAlpha(0.0f);
  Tweens::Fade(*group, 1.0f, 0.3f);
  auto* image = chip->AddComponent<Image>();
  Tweens::Fill(*image, 0.5f, 0.2f);
  Tweens::ColorTo(*image, Color(1, 0, 0, 0.5f), 0.2f);
  Frames(2);
  // Two frames are 0.1 s of 0.5 s, a fifth of the turn: 72 degrees.
  EXPECT_FLOAT_EQ(chip->LocalRotation(), 72.0f);
  Frames(8);
  EXPECT_FLOAT_EQ(chip->LocalPosition().x, 2.0f);
  EXPECT_NEAR(chip->LocalPosition().y, 1.9f, 1e-5f);
  EXPECT_NEAR(chip->Position().x, 12.0f, 1e-5f);
  EXPECT_EQ(chip->LocalScale(), Vec3(0, 0, 0));
  // The angle is kept as written, so a full turn ends at 360 and does not wrap to 0.
  EXPECT_EQ(chip->LocalRotation(), 360.0f);
  EXPECT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(image->FillAmount(), 0.5f);
  EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(tweens->Count(), 0);
}

TEST_F(ShortcutsTest, KillByObjectStopsItsMotionAndItsComponentFades) {
  SceneObject* panel = scene().CreateObject("panel");
  auto* group = panel->AddComponent<GroupOpacity>();
  Tweens::Fade(*group, 0.0f, 1.0f);
  Tweens::LocalMove(*panel, Vec3(5, 5, 0), 1.0f);
  SceneObject* other = scene().CreateObject("other");
  Tweens::Scale(*other, 2.0f, 1.0f);
  Frames(1);
  EXPECT_TRUE(tweens->IsTweening(group));
  // The two are the object's own move and the fade, whose target is the component rather than the
  // panel. The tween on the other object is left running.
  EXPECT_EQ(tweens->Kill(panel), 2);
  EXPECT_EQ(tweens->Count(), 1);
}

TEST_F(ShortcutsTest, DestroyingAnObjectOrAComponentKillsTheTweensWritingIntoIt) {
  SceneObject* chip = scene().CreateObject("chip");
  SceneObject* child = scene().CreateObject("badge", chip);
  bool killed = false;
  Tweens::LocalMove(*child, Vec3(0, 5, 0), 1.0f).OnKill([&] { killed = true; });
  Tweens::PunchScale(*chip, Vec3(1, 1, 1), 1.0f);
  SceneObject* label = scene().CreateObject("label");
  auto* image = label->AddComponent<Image>();
  Tweens::Fill(*image, 1.0f, 1.0f);
  Tweens::LocalMove(*label, Vec3(1, 0, 0), 1.0f);
  Frames(1);
  // Destroying the parent takes the badge with it, so this ends both the punch on the chip and the
  // move on the child.
  scene().Destroy(chip);
  // Only the component goes here; its fill tween ends, but the label itself and its move live on.
  scene().Destroy(image);
  Frames(1);  // the destroys happen at the end of this frame
  EXPECT_TRUE(killed);
  EXPECT_EQ(tweens->Count(), 1);  // only the label's own move is left
  EXPECT_TRUE(tweens->IsTweening(label));
  Frames(30);  // nothing writes into freed objects (the sanitizer build checks this)
  EXPECT_EQ(label->LocalPosition(), Vec3(1, 0, 0));
}

TEST_F(ShortcutsTest, PunchAndShakeSettleBackOnTheStartValue) {
  SceneObject* label = scene().CreateObject("goalLabel");
  label->SetLocalPosition(Vec3(2, 2, 0));
  Tweens::PunchRotation(*label, 45.0f, 1.0f, 10, 1.0f);
  Tweens::ShakePosition(*label, 0.7f, Vec3(0.1f, 0.1f, 0), 20, 90.0f, false).SetEase(Ease::InSine);
  Frames(3);
  EXPECT_NE(label->LocalRotation(), 0.0f);
  EXPECT_NE(label->LocalPosition(), Vec3(2, 2, 0));
  // With the first three frames this makes 1.15 s, past the 1 s punch and the 0.7 s shake. Both
  // must land on the start value exactly, hence the plain equality below.
  Frames(20);
  EXPECT_EQ(label->LocalRotation(), 0.0f);
  EXPECT_EQ(label->LocalPosition(), Vec3(2, 2, 0));
}

}  // namespace
}  // namespace engine::testing
