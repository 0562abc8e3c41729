#pragma once
// A whole engine (frame loop, tweens, audio, settings in a scratch data folder) with a camera and
// an interface canvas, for tests that go through real frames, real tweens and real taps. A local
// service made on `ServiceJobs()` waits on the frame clock, as in a scripted run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/EngineContext.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "support/TempFolder.h"

namespace game::testutil {

class FrameFixture : public ::testing::Test {
 protected:
  FrameFixture() : context(Options(data)) {
    Scene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    canvas = Scene().CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }

  engine::Scene& Scene() { return context.GetScene(); }
  // Seconds of frame time since the fixture started.
  double Now() { return context.Frames().Time(); }
  void RunSeconds(float seconds) { context.RunSeconds(seconds); }
  void RunFrames(int frames) { context.RunFrames(frames); }
  // Runs frames until `done` or `limit` seconds; answers the frame time reached.
  template <typename F>
  double RunUntil(F done, float limit = 10.0f) {
    const double end = Now() + limit;
    while (!done() && Now() < end) context.RunFrames(1);
    return Now();
  }

  // An interface object under the canvas filling the whole screen, with an image to be hit.
  engine::SceneObject* FullScreenObject(std::string name, engine::SceneObject* parent = nullptr) {
    engine::SceneObject* object = Scene().CreateUIObject(std::move(name), parent ? parent : canvas);
    object->GetComponent<engine::RectTransform>()->Stretch();
    object->AddComponent<engine::Image>();
    return object;
  }
  // A tap in the middle of the screen: pressed in the next frame, released in the one after.
  void TapCentre() { context.Frames().GetInput().QueueTap({540.0f, 960.0f}); }

  // One frame at 60 fps.
  static constexpr double FRAME = 1.0 / 60.0;

  testsupport::TempFolder data{"merge-frame"};
  engine::EngineContext context;
  engine::SceneObject* canvas = nullptr;

 private:
  static engine::EngineOptions Options(const testsupport::TempFolder& folder) {
    engine::EngineOptions options;
    options.dataDir = folder.Path().string();
    options.seed = 1;
    options.servicesOnFrameClock = true;
    return options;
  }
};

}  // namespace game::testutil
