/*
 * Checks loading of text and JSON assets below a root folder. Each test that reads files builds a
 * small tree first and points a loader at it. A path is vetted, then looked up, then served from a
 * cache; failures give an empty result and a log line instead of an exception. The last test
 * covers how the default root is chosen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace fs = std::filesystem;
using testsupport::Spit;
using testsupport::TempFolder;

namespace {

// The folder member is constructed before the constructor body runs, so the files can be written
// into it there.
struct Assets {
  TempFolder folder;
  Assets() {
    fs::create_directories(folder / "configs");
    Spit(folder / "configs" / "default.json", R"({"id": "default", "goal": 20})");
    Spit(folder / "configs" / "broken.json", R"({"id": )");
    Spit(folder / "notes.txt", "plain text");
    Spit(folder / "sounds.wav", "RIFF");
    Spit(folder / "bank.v2.json", "[]");
    Spit(folder / "README", "raw");
  }
};

}  // namespace

TEST(Resources, LoadsByPathWithOrWithoutExtension) {
  Assets assets;
  engine::Resources resources(assets.folder.Path());
  auto config = resources.LoadJson("configs/default");
  ASSERT_TRUE(config);
  EXPECT_EQ((*config)["goal"], 20);
  EXPECT_EQ(resources.LoadText("configs/default.json"), R"({"id": "default", "goal": 20})");
  EXPECT_EQ(resources.LoadText("notes"), "plain text");
  EXPECT_EQ(resources.LoadText("sounds.wav"), "RIFF");
  // The name already seems to have an extension, .v2, yet bank.v2.json must still be found.
  EXPECT_EQ(resources.LoadText("bank.v2"), "[]");
  EXPECT_EQ(resources.LoadText("README"), "raw");
  EXPECT_TRUE(resources.Exists("configs/default"));
  EXPECT_FALSE(resources.Exists("configs/none"));
}

TEST(Resources, TextsAreCachedUntilCleared) {
  Assets assets;
  engine::Resources resources(assets.folder.Path());
  EXPECT_EQ(resources.LoadText("notes"), "plain text");
  // The file changes behind the loader's back; the old text must come back until the cache is
  // cleared.
  Spit(assets.folder / "notes.txt", "changed");
  EXPECT_EQ(resources.LoadText("notes"), "plain text");
  resources.ClearCache();
  EXPECT_EQ(resources.LoadText("notes"), "changed");
}

TEST(Resources, MissingBrokenOrEscapingPathsGiveAnErrorLineAndNothing) {
  Assets assets;
  engine::Resources resources(assets.folder.Path());
  engine::LogCapture capture;
  EXPECT_FALSE(resources.LoadJson("configs/christmas"));
  EXPECT_TRUE(
      capture.Contains("Missing resource \"configs/christmas\" (looked in \"" + assets.folder.Path().string() + "\")"));
  EXPECT_FALSE(resources.LoadJson("configs/broken"));
  EXPECT_TRUE(capture.ContainsSubstring("Resource \"configs/broken\" is not valid JSON: "));
  // A path that climbs out through "..", an absolute one and an empty one are refused, even if
  // such a file exists on the machine. The capture is cleared for each, so every path has to
  // produce its own line.
  for (const char* path : {"configs/../../etc/passwd", "/etc/passwd", ""}) {
    capture.Clear();
    EXPECT_FALSE(resources.LoadText(path)) << path;
    EXPECT_FALSE(resources.Exists(path)) << path;
    EXPECT_TRUE(capture.ContainsSubstring("Refused resource path")) << path;
  }
  // A missing root is no error at construction; only the later load fails.
  engine::Resources nowhere(assets.folder / "no-such-folder");
  EXPECT_FALSE(nowhere.LoadText("configs/default"));
}

TEST(Resources, AssetsFolderFromTheEnvironmentOrTheBuild) {
  const char* old = std::getenv("MERGE_ASSETS_DIR");
  // The value is copied because changing the environment may invalidate the pointer getenv
  // returned. Afterwards old serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  ::setenv("MERGE_ASSETS_DIR", "/somewhere/assets", 1);
  EXPECT_EQ(engine::Resources::DefaultAssetsDir(), fs::path("/somewhere/assets"));
  ::unsetenv("MERGE_ASSETS_DIR");
  // Without quotes, MERGE_ASSETS_DIR is a macro holding the build's path, not the environment
  // variable of the same name.
  EXPECT_EQ(engine::Resources::DefaultAssetsDir(), fs::path(MERGE_ASSETS_DIR));
  if (old) ::setenv("MERGE_ASSETS_DIR", saved.c_str(), 1);
}
