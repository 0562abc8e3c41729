/*
 * Builds whole engine contexts, each over its own data directory, and runs frames by hand to check
 * what must happen across their parts. Tweens are started on a scene object or a component, the
 * owner is destroyed, and more frames follow to show that the callbacks stop with it. Another case
 * checks that a context publishes its services as the current instances and withdraws them when it
 * goes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/EngineContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace {

// Gives a path that does not exist yet: leftovers are deleted and nothing is created. The process
// id keeps test runs going on at the same time out of each other's folders.
std::filesystem::path TempDir(const char* name) {
  auto dir =
      std::filesystem::temp_directory_path() / ("merge-ctx-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(EngineContext, FramesAdvanceTweensAndDestroyStopsThem) {
  engine::EngineOptions options;
  options.dataDir = TempDir("tweens").string();
  options.seed = 7;
  engine::EngineContext ctx(std::move(options));
  auto* object = ctx.GetScene().CreateObject("mover");
  ctx.Tweens().To<float>(
      object, [object] { return object->LocalPosition().x; },
      [object](float x) {
        object->SetLocalPosition({x, 0, 0});
      },
      10.0f, 1.0f);
  ctx.RunSeconds(0.5f);
  EXPECT_GT(object->LocalPosition().x, 0.0f);
  ctx.GetScene().Destroy(object);
  ctx.RunFrames(2);  // the tween must not touch the freed object
  EXPECT_EQ(ctx.Tweens().Kill(nullptr), 0);
}

TEST(EngineContext, InstallsAndRestoresCurrentInstances) {
  EXPECT_EQ(engine::Current<engine::EngineContext>::TryGet(), nullptr);
  {
    engine::EngineOptions options;
    options.dataDir = TempDir("current").string();
    engine::EngineContext ctx(std::move(options));
    EXPECT_EQ(&engine::Current<engine::TweenEngine>::Get(), &ctx.Tweens());
    EXPECT_EQ(&engine::Current<engine::SettingsStore>::Get(), &ctx.Settings());
    EXPECT_EQ(&engine::Current<engine::FileWriter>::Get(), &ctx.Writer());
    ctx.Settings().SetInt("sfx_enabled", 1);
    ctx.RunFrames(1);  // the frame's writes are handed over at its end
    // Waits for the writes handed over, so the check below does not race the writer.
    ctx.Writer().Flush();
    EXPECT_TRUE(std::filesystem::exists(*ctx.Data().FilePath("settings.json")));
  }
  EXPECT_EQ(engine::Current<engine::TweenEngine>::TryGet(), nullptr);
}

}  // namespace

namespace {

struct Fader final : engine::Component {
  float alpha = 1.0f;
};

TEST(EngineContext, DestroyedComponentTakesItsTweens) {
  engine::EngineOptions options;
  options.dataDir = TempDir("component").string();
  engine::EngineContext ctx(std::move(options));
  auto* object = ctx.GetScene().CreateObject("panel");
  auto* fader = object->AddComponent<Fader>();
  // The owner here is the component's address, not its object's, so destroying the object has to
  // reach tweens keyed by its components too.
  ctx.Tweens().To<float>(
      fader, [fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, 0.0f, 1.0f);
  ctx.RunFrames(3);
  ctx.GetScene().Destroy(object);
  ctx.RunFrames(3);  // under the sanitizers a surviving tween writes into freed memory here
  EXPECT_EQ(ctx.Tweens().Kill(fader), 0);
}

}  // namespace
