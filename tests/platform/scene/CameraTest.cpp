// Screen, world and canvas coordinates, on screens of the canvas's shape and of other shapes.
#include <algorithm>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"

namespace engine::testing {
namespace {

class CameraTest : public ::testing::Test, public SceneTest {};

TEST_F(CameraTest, ScreenToWorldRoundTripsOnEveryScreenShape) {
  cameraObject->SetLocalPosition({2.75f, 4.0f, -10.0f});
  camera->SetOrthographicSize(7.5f);
  const Vec2 screens[] = {{1080, 1920}, {720, 1280}, {1920, 1080}, {800, 2400}, {333, 777}};
  for (Vec2 screen : screens) {
    camera->SetScreenSize(screen);
    // The view is the whole screen, centred on the camera position.
    const Rect v = camera->Viewport();
    EXPECT_EQ(v.Size(), screen);
    const Vec3 centre = camera->ScreenToWorld(v.Center());
    EXPECT_NEAR(centre.x, 2.75f, 1e-4f);
    EXPECT_NEAR(centre.y, 4.0f, 1e-4f);
    // A world unit is the same number of canvas pixels on every shape (1920 / 15 here).
    EXPECT_NEAR(camera->PixelsPerUnit() / camera->CanvasScale(), 1920.0f / 15.0f, 1e-2f);
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{-1.1f, 8.8f, 0}, Vec3{5.5f, -3.3f, 0}}) {
      const Vec3 back = camera->ScreenToWorld(camera->WorldToScreen(world));
      EXPECT_NEAR(back.x, world.x, 1e-3f);
      EXPECT_NEAR(back.y, world.y, 1e-3f);
    }
    const Vec2 canvasPoint{100.0f, 1800.0f};
    const Vec2 again = camera->ScreenToCanvas(camera->CanvasToScreen(canvasPoint));
    EXPECT_NEAR(again.x, canvasPoint.x, 1e-2f);
    EXPECT_NEAR(again.y, canvasPoint.y, 1e-2f);
  }
}

// The canvas fills every screen: as tall as a portrait phone makes it, as wide as a landscape
// window makes it, never letterboxed; its corners are the screen's (or the safe band's) corners.
TEST_F(CameraTest, TheCanvasTakesTheScreensShapeAndKeepsOutOfTheSafeArea) {
  struct Case {
    Vec2 screen;
    float safeTop, safeBottom, safeLeft, safeRight;
    Vec2 canvas;
  };
  const Case cases[] = {
      {{540, 960}, 0, 0, 0, 0, {1080, 1920}},        // 9:16
      {{390, 844}, 0, 0, 0, 0, {1080, 2337.23f}},    // a 9:19.5 phone
      {{1080, 2520}, 0, 0, 0, 0, {1080, 2520}},      // 9:21
      {{1920, 1080}, 0, 0, 0, 0, {3413.33f, 1920}},  // landscape: the board stays centred
      {{1080, 2400}, 120, 60, 0, 0, {1080, 2220}},   // a notch and a home bar
      // On its side: the notch on the left, the home bar below, rounded corners on the right.
      {{2532, 1170}, 0, 63, 141, 141, {3902.44f, 1920}},
      // Side insets that would leave less than half the width keep half.
      {{1000, 2000}, 0, 0, 600, 200, {1080, 3456}},
  };
  for (const Case& c : cases) {
    camera->SetScreenSize(c.screen);
    camera->SetSafeArea(c.safeTop, c.safeBottom, c.safeLeft, c.safeRight);
    const Vec2 size = camera->CanvasSize();
    EXPECT_NEAR(size.x, c.canvas.x, 0.05f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(size.y, c.canvas.y, 0.05f) << c.screen.x << "x" << c.screen.y;
    const Vec2 bottomLeft = camera->CanvasToScreen({0, 0});
    const Vec2 topRight = camera->CanvasToScreen(size);
    const float left = camera->SafeAreaLeft(), right = camera->SafeAreaRight();
    EXPECT_LE(left + right, c.screen.x * 0.5f + 0.01f);
    EXPECT_NEAR(bottomLeft.x, std::min(left, c.screen.x * 0.25f), 0.05f);
    EXPECT_NEAR(bottomLeft.y, c.screen.y - c.safeBottom, 0.05f);
    EXPECT_NEAR(topRight.x, c.screen.x - std::min(right, c.screen.x * 0.25f), 0.05f);
    EXPECT_NEAR(topRight.y, c.safeTop, 0.05f);
    EXPECT_TRUE(camera->IsInsideViewport({1, 1}));
    // The world view is centred on the canvas, so the board keeps clear of a side notch too.
    const Vec3 eye = cameraObject->Position();
    const Vec2 centre = camera->WorldToScreen(eye);
    EXPECT_NEAR(centre.x, (bottomLeft.x + topRight.x) * 0.5f, 0.05f);
  }
  camera->SetSafeArea(0, 0);
}

TEST_F(CameraTest, CanvasObjectsShareWorldSpaceWithTheBoard) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* label = MakeImage("goalLabel", canvas, {0, 0}, {100, 100});
  label->GetRectTransform()->Place({1, 1}, {-100, -50}, {100, 100});  // near the top-right corner
  // Canvas pixel (980, 1870) is screen (980, 50) and world (4.4, 9.1) with this camera.
  const Vec3 world = label->Position();
  EXPECT_NEAR(world.x, 4.4f, 1e-4f);
  EXPECT_NEAR(world.y, 9.1f, 1e-4f);
  const Vec2 screen = camera->WorldToScreen(world);
  EXPECT_NEAR(screen.x, 980.0f, 1e-2f);
  EXPECT_NEAR(screen.y, 50.0f, 1e-2f);
  auto* c = canvas->GetComponent<Canvas>();
  EXPECT_NEAR(c->WorldToCanvas(world).x, 980.0f, 1e-2f);
  EXPECT_NEAR(c->CanvasToWorld({980, 1870}).y, 9.1f, 1e-4f);
  EXPECT_EQ(label->GetCanvas(), c);

  // A world object can fly to the label: its target is the label's world position.
  SceneObject* chip = scene().CreateObject("chip");
  chip->SetPosition(label->Position());
  EXPECT_NEAR(camera->WorldToScreen(chip->Position()).x, 980.0f, 1e-2f);

  // The canvas follows the camera when it moves or zooms.
  cameraObject->SetLocalPosition({1, 1, 0});
  camera->SetOrthographicSize(4.8f);
  runtime.RunFrames(1);
  EXPECT_NEAR(camera->WorldToScreen(label->Position()).x, 980.0f, 1e-2f);
  EXPECT_NEAR(camera->WorldToScreen(label->Position()).y, 50.0f, 1e-2f);
}

TEST_F(CameraTest, RectTransformAnchorsPivotsAndStretch) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* panel = scene().CreateUIObject("panel", canvas);
  panel->GetRectTransform()->Stretch(40, 100, 40, 200);
  EXPECT_EQ(panel->GetRectTransform()->Size(), (Vec2{1000, 1620}));
  // Its centre sits 50 px below the canvas centre (more margin on top).
  EXPECT_NEAR(panel->LocalPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(panel->LocalPosition().y, -50.0f, 1e-3f);

  SceneObject* bar = scene().CreateUIObject("bar", panel);
  RectTransform* rt = bar->GetRectTransform();
  rt->Place({0.5f, 0}, {0, 20}, {600, 40}, {0.5f, 0});  // bottom-centre, pivot at its bottom edge
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{0, 20}));
  const Rect r = rt->LocalRect();
  EXPECT_EQ(r.Min(), (Vec2{-300, 0}));
  EXPECT_EQ(r.Max(), (Vec2{300, 40}));
  EXPECT_NEAR(bar->LocalPosition().y, -810.0f + 20.0f, 1e-3f);
  // Stretched horizontally: the size follows the parent, sizeDelta is the difference.
  rt->SetAnchors({0, 0}, {1, 0});
  rt->SetSize({900, 40});
  EXPECT_EQ(rt->SizeDelta(), (Vec2{-100, 40}));
  EXPECT_EQ(rt->Size(), (Vec2{900, 40}));
  // Hit test through scale and rotation.
  bar->SetLocalRotation(90);
  const Vec3 p = bar->TransformPoint({0, 400, 0});
  EXPECT_TRUE(rt->ContainsWorldPoint(bar->TransformPoint({0, 30, 0}).XY()));
  EXPECT_FALSE(rt->ContainsWorldPoint(p.XY()));
}

}  // namespace
}  // namespace engine::testing
