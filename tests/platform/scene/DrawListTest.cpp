// What the backend is asked to draw: order, placement, opacity, and the text runs it lays out.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"

namespace engine::testing {
namespace {

// Builds small scenes, runs frames and compares the resulting draw list with the names, placement
// and colours expected. SceneTest supplies the runtime, scene and camera. Sprite() adds sorted
// world drawables to that scene, and Names() runs one frame before it reads the list, so a change
// made by a test is drawn first and particles age by a frame too. The rich text cases need no
// scene and check how markup becomes runs.
class DrawListTest : public ::testing::Test, public SceneTest {
 protected:
  SpriteRenderer* Sprite(const std::string& name, std::string_view layer, int order, SceneObject* parent = nullptr) {
    SceneObject* o = scene().CreateObject(name, parent);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSorting(layer, order);
    return s;
  }
  std::vector<std::string> Names() {
    runtime.RunFrames(1);
    std::vector<std::string> names;
    for (const DrawItem& item : runtime.GetDrawList().Items()) names.push_back(item.object->Name());
    return names;
  }
};

// The render layer picks the pass before any sorting is looked at: flying has order -5 and still
// comes last, because its object is on RenderLayer::UI. The effect sprite only uses a sorting
// layer of that name, so it is listed before the canvas images.
TEST_F(DrawListTest, PassesComeInOrderWorldInterfaceHighlightUi) {
  SpriteRenderer* highlighted = Sprite("highlighted", "Default", 0);
  highlighted->Object()->SetLayer(RenderLayer::HIGHLIGHT);
  SpriteRenderer* flying = Sprite("flying", "Default", -5);
  flying->Object()->SetLayer(RenderLayer::UI);
  SceneObject* canvas = MakeCanvas();
  MakeImage("overlay", canvas, {0, 0}, {1080, 1920});
  MakeImage("header", canvas, {0, 800}, {600, 100});
  Sprite("chipTop", "Default", 3);
  Sprite("chipLow", "Default", 1);
  Sprite("backdrop", "Background", 100);
  Sprite("effect", "UI", 0);  // a sorting layer, not a render layer: still the world pass
  EXPECT_EQ(Names(), (std::vector<std::string>{"backdrop", "chipLow", "chipTop", "effect", "overlay", "header",
                                               "highlighted", "flying"}));

  // Ties keep hierarchy order; a custom sorting layer order is respected.
  scene().SetSortingLayers({"Default", "Background", "UI"});
  // Only the layer list has changed. The backdrop keeps its order of 100 and moves from first to
  // third because Background now follows Default; order numbers compare within one sorting layer.
  const auto names = Names();
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"chipLow", "chipTop", "backdrop", "effect"}));
}

TEST_F(DrawListTest, CanvasesDrawBySortingOrderThenHierarchyAndSkipInactiveOrDisabled) {
  SceneObject* top = MakeCanvas("top");
  top->GetComponent<Canvas>()->SetSortingOrder(10);
  MakeImage("onTop", top, {0, 0}, {10, 10});
  SceneObject* base = MakeCanvas("base");
  SceneObject* panel = MakeImage("panel", base, {0, 0}, {10, 10});
  MakeImage("child", panel, {0, 0}, {10, 10});
  SceneObject* hidden = MakeImage("hidden", base, {0, 0}, {10, 10});
  hidden->SetActive(false);
  SceneObject* disabled = MakeImage("disabled", base, {0, 0}, {10, 10});
  disabled->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"panel", "child", "onTop"}));

  // A nested canvas stays where it was put; with override sorting it lifts its subtree.
  SceneObject* lifted = scene().CreateUIObject("lifted", panel);
  lifted->SetLocalPosition({30, 40, 0});
  auto* nested = lifted->AddComponent<Canvas>();
  lifted->AddComponent<Image>();
  EXPECT_EQ(Names(), (std::vector<std::string>{"panel", "child", "lifted", "onTop"}));
  EXPECT_EQ(lifted->LocalPosition(), (Vec3{30, 40, 0}));
  // Order 20 counts against the 10 of the top canvas only once the override is on. Until then the
  // hierarchy placed the nested canvas, third in the list and before onTop.
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(20);
  EXPECT_EQ(Names(), (std::vector<std::string>{"panel", "child", "onTop", "lifted"}));
  EXPECT_EQ(events().RaycastInterface(camera->ScreenPointOf(*lifted)).object, lifted);
}

TEST_F(DrawListTest, ItemsCarryWorldAndScreenPlacementAndGroupOpacity) {
  SceneObject* board = scene().CreateObject("board");
  board->SetLocalPosition({-2, -3, 0});
  auto* group = board->AddComponent<GroupOpacity>();
  group->SetAlpha(0.5f);
  SpriteRenderer* chip = Sprite("chip", "Default", 0, board);
  chip->Object()->SetLocalPosition({1.1f, 2.2f, 0});
  chip->Object()->SetLocalScale({0.5f, 0.5f, 1});
  chip->SetSize({2, 2});
  chip->SetColor({1, 0.5f, 0.25f, 0.8f});

  runtime.RunFrames(1);
  ASSERT_EQ(runtime.GetDrawList().Size(), 1u);
  const DrawItem& item = runtime.GetDrawList()[0];
  EXPECT_EQ(item.Sprite(), chip);
  EXPECT_EQ(item.Text(), nullptr);
  EXPECT_NEAR(item.world.tx, -0.9f, 1e-4f);
  EXPECT_NEAR(item.world.ty, -0.8f, 1e-4f);
  // The group scales alpha alone: 0.8 * 0.5 = 0.4, while green stays 0.5. The opacity field
  // carries the group's share without the sprite's own 0.8.
  EXPECT_NEAR(item.color.a, 0.4f, 1e-5f);
  EXPECT_NEAR(item.color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(item.opacity, 0.5f, 1e-5f);
  // At 100 pixels a unit, world x -0.9 is 90 pixels left of 540. Screen y grows downwards, so
  // world y -0.8 adds 80 to 960.
  EXPECT_NEAR(item.screenCenter.x, 540.0f - 90.0f, 1e-2f);
  EXPECT_NEAR(item.screenCenter.y, 960.0f + 80.0f, 1e-2f);
  EXPECT_NEAR(item.screenSize.x, 100.0f, 1e-2f);  // 2 units * 0.5 scale * 100 px
  EXPECT_NEAR(item.screenRotation, 0.0f, 1e-4f);

  chip->Object()->SetLocalRotation(30);
  chip->Object()->SetLocalScale({-0.5f, 0.5f, 1});
  runtime.RunFrames(1);
  EXPECT_NEAR(runtime.GetDrawList()[0].screenRotation, 30.0f, 1e-3f);
  EXPECT_TRUE(runtime.GetDrawList()[0].mirrorX);

  // Nested groups multiply; a zero-opacity subtree is still listed (the backend skips it).
  SceneObject* inner = scene().CreateObject("inner", chip->Object());
  inner->AddComponent<GroupOpacity>()->SetAlpha(0.5f);
  inner->AddComponent<SpriteRenderer>();
  runtime.RunFrames(1);
  // Two groups lie above this sprite: 0.5 * 0.5 = 0.25. The chip's colour alpha of 0.8 is not
  // passed down to children, or this would be 0.2.
  EXPECT_NEAR(runtime.GetDrawList()[1].color.a, 0.25f, 1e-5f);
  EXPECT_NEAR(GroupOpacity::EffectiveAlpha(inner), 0.25f, 1e-5f);
}

TEST_F(DrawListTest, NoCameraDrawsNothingAndParticlesOnlyWhileAlive) {
  SceneObject* burst = scene().CreateObject("burst");
  auto* emitter = burst->AddComponent<ParticleEmitter>();
  emitter->SetLifetime(0.5f);
  EXPECT_TRUE(Names().empty());
  emitter->Emit(15, Color::FromBytes(255, 200, 0));
  EXPECT_EQ(emitter->Particles().size(), 15u);
  EXPECT_EQ(emitter->Bursts().back().count, 15);
  EXPECT_EQ(Names(), (std::vector<std::string>{"burst"}));
  runtime.RunSeconds(0.6f);
  EXPECT_FALSE(emitter->IsAlive());
  EXPECT_TRUE(Names().empty());

  // New particles come first, because without them the list would be empty even with a camera.
  emitter->Emit(3);
  scene().Destroy(cameraObject);
  EXPECT_TRUE(Names().empty());
}

// Bursts into an emitter that nobody simulates (a hidden or paused screen) must not pile up:
// the oldest particles give way, the newest burst is whole, and the count of what was emitted
// stays true.
TEST_F(DrawListTest, AnEmitterFedWithoutFramesStaysBounded) {
  auto* emitter = scene().CreateObject("burst")->AddComponent<ParticleEmitter>();
  emitter->SetSeed(5);
  // No frame runs in this loop, so no particle expires. The 16000 requested are held to at most
  // 1024, while the total still counts the dropped ones.
  for (int i = 0; i < 1000; ++i) emitter->Emit(16);
  EXPECT_LE(emitter->Particles().size(), 1024u);
  EXPECT_GE(emitter->Particles().size(), 16u);
  EXPECT_EQ(emitter->EmittedTotal(), 16000u);

  // The newest particles are the ones kept: an emitter seeded alike gives the same last burst.
  auto* twin = scene().CreateObject("twin")->AddComponent<ParticleEmitter>();
  twin->SetSeed(5);
  // The same seed and the same 1000 calls bring both random sequences to the same point for the
  // last burst. The twin clears after every burst but that one, which works only while Clear
  // leaves the random sequence alone.
  for (int i = 0; i < 1000; ++i) {
    twin->Emit(16);
    if (i < 999) twin->Clear();
  }
  ASSERT_EQ(twin->Particles().size(), 16u);
  const auto& kept = emitter->Particles();
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(kept[kept.size() - 16 + i].velocity.x, twin->Particles()[i].velocity.x);
    EXPECT_EQ(kept[kept.size() - 16 + i].lifetime, twin->Particles()[i].lifetime);
  }
}

TEST(RichTextTest, ParsesTheTagsTheGameUses) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const Color red = Color::FromBytes(255, 0, 0);
  const Color gold = Color::FromBytes(0xFF, 0xD7, 0x00);
  // Closing a tag restores what was set outside it: in the nested row x is bold and red, y still
  // bold but without colour. Eight colour digits end in alpha, 80 hex being 128. An unclosed bold
  // tag lasts to the end of the text. A malformed colour keeps its opening tag as text, yet its
  // closing tag is dropped.
  const Case cases[] = {
      {"plain", {{"plain", false, {}, {}}}},
      {"", {}},
      {"Score <b>120</b>", {{"Score ", false, {}, {}}, {"120", true, {}, {}}}},
      {"<color=#FFD700>+5</color> coins", {{"+5", false, gold, {}}, {" coins", false, {}, {}}}},
      {"<b><color=red>x</color>y</b>", {{"x", true, red, {}}, {"y", true, {}, {}}}},
      {"<size=40>big</size>", {{"big", false, {}, 40.0f}}},
      {"<color=#FF000080>half</color>", {{"half", false, Color::FromBytes(255, 0, 0, 128), {}}}},
      // Not understood: kept as written.
      {"a < b", {{"a < b", false, {}, {}}}},
      {"<i>x</i>", {{"<i>x</i>", false, {}, {}}}},
      {"<color=#GG0000>x</color>", {{"<color=#GG0000>x", false, {}, {}}}},
      {"<b>unclosed", {{"unclosed", true, {}, {}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text), c.runs) << c.text;
  EXPECT_EQ(StripRichText("<b>Best</b> <color=#00FF00>42</color>"), "Best 42");
}

TEST_F(DrawListTest, LabelsKeepRunsAndPlainText) {
  auto* label = scene().CreateObject("label")->AddComponent<TextLabel>();
  label->SetText("<b>10</b>/20");
  EXPECT_EQ(label->Runs().size(), 2u);
  EXPECT_EQ(label->PlainText(), "10/20");
  // Turning rich text off reinterprets the text already set, with no second SetText, so the tags
  // become visible characters.
  label->SetRichText(false);
  EXPECT_EQ(label->PlainText(), "<b>10</b>/20");
}

}  // namespace
}  // namespace engine::testing
