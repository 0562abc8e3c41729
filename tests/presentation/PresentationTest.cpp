// Icon lookups, theme documents and the self-running effects, driven frame by frame.
#include <gtest/gtest.h>

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteArt.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/TweenEngine.h"
#include "presentation/BaseThemeTarget.h"
#include "presentation/IconsBank.h"
#include "presentation/ThemeSettings.h"
#include "presentation/VisualEffects.h"

namespace game {
namespace {

// A frame loop with the tween engine wired in, at 60 frames a second.
struct Frames {
  // Members are destroyed in reverse order, so the runtime and its hook go before the tween engine
  // that the hook calls.
  engine::ScopedCurrent<engine::TweenEngine> tweens;
  engine::Runtime runtime;
  Frames() {
    // The hook keeps a pointer to this object, so a Frames must stay where it was built: a copy's
    // runtime would still drive the first object's tweens.
    runtime.tweenHook = [this](float dt) { tweens->Update(dt); };
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so 0.25 s gives 15 frames and 1/60 s gives
    // exactly one. A plain cast could lose a frame when the float product lands just below a whole
    // number.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) runtime.Frame(1.0f / 60.0f);
  }
  engine::Scene& Scene() { return runtime.GetScene(); }
};

TEST(IconsBankTest, TheShippedBankHasTheGoalIconAndAnIconForEveryReward) {
  const IconsBank bank = IconsBank::Load();
  EXPECT_TRUE(bank.GetSpriteByKey("target_20").has_value());
  for (RewardType type : {RewardType::Coins, RewardType::BonusTime, RewardType::Scissors, RewardType::Bomb}) {
    EXPECT_TRUE(bank.GetRewardSprite(type).has_value());
  }
  EXPECT_FALSE(bank.GetSpriteByKey("no_such_key").has_value());
}

TEST(IconsBankTest, CoinIconsWrapRoundInBothDirections) {
  // An empty list has no length to wrap by, so even index 0 has to give no sprite.
  IconsBank bank;
  EXPECT_FALSE(bank.GetCoinsSprite(0).has_value());
  bank.coinSprites = {{"a"}, {"b"}, {"c"}};
  // With three icons, 5 wraps to 2, -1 to 2 and -3 to 0. The % operator alone leaves -1 as -1, so
  // negative indexes need care of their own.
  EXPECT_EQ(bank.GetCoinsSprite(5), "c");
  EXPECT_EQ(bank.GetCoinsSprite(-1), "c");
  EXPECT_EQ(bank.GetCoinsSprite(-3), "a");
  EXPECT_EQ(bank.GetCoinsSprite(1), "b");
  // When two entries name the same reward the earlier one wins, and a reward with no entry gives
  // an empty result.
  bank.rewardSprites = {{RewardType::Bomb, "first"}, {RewardType::Bomb, "second"}};
  EXPECT_EQ(bank.GetRewardSprite(RewardType::Bomb), "first");
  EXPECT_FALSE(bank.GetRewardSprite(RewardType::Coins).has_value());
}

TEST(ThemeSettingsTest, BothShippedThemesLoadAndNameTheirChipBank) {
  auto standard = ThemeSettings::Load("default");
  auto contrast = ThemeSettings::Load("high_contrast");
  ASSERT_TRUE(standard && contrast);
  EXPECT_EQ(standard->chipBankId, "default");
  EXPECT_EQ(contrast->chipBankId, "high_contrast");
  // The capture starts after the two good loads, so the lines it holds can only come from the
  // missing theme.
  engine::LogCapture log;
  EXPECT_FALSE(ThemeSettings::Load("no_such_theme").has_value());
  EXPECT_FALSE(log.Lines().empty());
}

TEST(ThemeSettingsTest, TheFirstMatchingEntryThemesATargetAndOthersAreLeftAlone) {
  Frames frames;
  ThemeSettings theme;
  // Both entries name the same id, so the order of the list alone decides which sprite is used.
  theme.spriteThemes = {{{"board"}, "first"}, {{"board"}, "second"}};
  engine::SceneObject* object = frames.Scene().CreateObject("board");
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite("original");
  auto* target = object->AddComponent<SpriteRendererThemeTarget>();
  target->id = "board";
  EXPECT_TRUE(theme.SetSprite(*target));
  EXPECT_EQ(renderer->Sprite(), "first");
  // An id without an entry must return false and leave the sprite from the last match in place,
  // neither clearing it nor going back to "original".
  target->id = "frame";
  EXPECT_FALSE(theme.SetSprite(*target));
  EXPECT_EQ(renderer->Sprite(), "first");
  EXPECT_EQ(target->Type(), "sprite_renderer");
}

TEST(SpriteSwapTest, ShowsEachSpriteForItsDelayRoundAndRound) {
  Frames frames;
  engine::SceneObject* object = frames.Scene().CreateObject("flipbook");
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  auto* swap = object->AddComponent<SpriteSwap>();
  swap->delay = 0.5f;
  swap->sprites = {"s0", "s1", "s2"};
  std::vector<std::string> seen;
  // Sampling at 0.25, 0.75, 1.25 and 1.75 s reads each sprite in the middle of its half second, so
  // a frame of rounding at a swap cannot change the result.
  for (int i = 0; i < 4; ++i) {
    frames.Run(0.25f);
    seen.push_back(renderer->Sprite());
    frames.Run(0.25f);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"s0", "s1", "s2", "s0"}));
}

TEST(ShineTest, TurnsOnceEveryTenSecondsInOppositeDirections) {
  Frames frames;
  engine::SceneObject* object = frames.Scene().CreateObject("shine");
  auto* shine = object->AddComponent<Shine>();
  shine->SetImages(frames.Scene().CreateObject("a", object), frames.Scene().CreateObject("b", object),
                   frames.Scene().CreateObject("c", object));
  // A turn in ten seconds is 36 degrees a second, so 2.5 s gives 90. One frame moves 0.6 degrees,
  // which the tolerance of one degree covers.
  frames.Run(2.5f);
  EXPECT_NEAR(shine->GetShine1()->LocalRotation(), 90.0f, 1.0f);
  EXPECT_NEAR(shine->GetShine2()->LocalRotation(), -90.0f, 1.0f);
  frames.Run(10.0f);  // keeps going past the first turn
  // After 12.5 s in all the angle reads 450, a full turn plus 90: the rotation adds up and is not
  // brought back into 0 to 360.
  EXPECT_NEAR(shine->GetShine3()->LocalRotation(), 450.0f, 1.0f);
}

TEST(TextureOffsetTest, TheRenderersMainTextureScrollsWithTheGamesTime) {
  Frames frames;
  engine::SceneObject* object = frames.Scene().CreateObject("water");
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  auto* scroll = object->AddComponent<TextureOffset>();
  scroll->SetScrollSpeed({0.5f, -0.25f});
  frames.Run(2.0f);
  // The test never assigns rend, so the component has to find the renderer on its own object.
  EXPECT_EQ(scroll->rend, renderer);
  // Two seconds at 0.5 and -0.25 a second give 1.0 and -0.5. A frame adds at most about 0.008, so
  // the tolerance allows a frame or two of difference.
  EXPECT_NEAR(renderer->MainTextureOffset().x, 1.0f, 0.02f);
  EXPECT_NEAR(renderer->MainTextureOffset().y, -0.5f, 0.02f);
  EXPECT_EQ(renderer->MainTextureOffset(), scroll->MainTextureOffset());
}

TEST(ObjectToSpriteRendererTest, ACaptureDrawsLikeItsTargetAndPutsTheTargetBack) {
  Frames frames;
  engine::SceneObject* cameraObject = frames.Scene().CreateObject("captureCamera");
  auto* capture = cameraObject->AddComponent<ObjectToSpriteRenderer>();
  EXPECT_EQ(ObjectToSpriteRenderer::Instance(), capture);
  // The target draws through a child: a red star.
  engine::SceneObject* target = frames.Scene().CreateObject("trophy");
  target->SetPosition({3.0f, 4.0f, 0.0f});
  engine::SceneObject* body = frames.Scene().CreateObject("body", target);
  auto* star = body->AddComponent<engine::SpriteRenderer>();
  star->SetSprite("star_1");
  star->SetColor(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  engine::SceneObject* shown = frames.Scene().CreateObject("shown");
  auto* dest = shown->AddComponent<engine::SpriteRenderer>();
  capture->t = target;
  capture->dest = dest;

  // Render only sets the capture up. The sprite reaches dest during the next frame, so a caller
  // cannot read it straight after this call.
  capture->Render();
  // Until the camera's pass, the target sits on the capture layer under the camera.
  EXPECT_EQ(body->Layer(), ObjectToSpriteRenderer::CAPTURE_LAYER);
  EXPECT_EQ(cameraObject->Position().x, 3.0f);
  EXPECT_TRUE(dest->Sprite().empty());
  frames.Run(1.0f / 60.0f);
  EXPECT_EQ(body->Layer(), "Default");
  ASSERT_FALSE(dest->Sprite().empty());
  // The captured sprite is looked up by name in the shared catalog. Its shape comes from the
  // child's sprite and its tint from the child's colour, although the capture was only given the
  // parent.
  const engine::SpriteArt art = engine::SpriteArtCatalog::Shared().Find(dest->Sprite());
  EXPECT_EQ(art.shape, engine::ArtShape::Star);
  EXPECT_EQ(art.tint, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  // The pending action must be empty once the pass is done.
  EXPECT_FALSE(capture->renderAction);
}

}  // namespace
}  // namespace game
