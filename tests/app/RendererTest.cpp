// The renderer, drawn offscreen with the software renderer: every kind of drawing data, checked
// at the pixels where it must (and must not) show, and the whole frame against a golden image.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "AppTestSupport.h"
#include "platform/render/AdScreenLayout.h"
#include "platform/scene/All.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/services/LocalAdNetwork.h"

namespace {

using namespace engine;

const Color BACKGROUND = Color::FromBytes(0x20, 0x24, 0x30);
const Color RED = Color::FromBytes(0xE5, 0x39, 0x35);
const Color BLUE = Color::FromBytes(0x1E, 0x88, 0xE5);
const Color GREEN = Color::FromBytes(0x43, 0xA0, 0x47);
const Color GOLD = Color::FromBytes(0xFF, 0xC1, 0x07);
const Color TRACK = Color::FromBytes(0x60, 0x64, 0x70);

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }
Rgb Bytes(Color c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

// 540 x 960 pixels, one world unit 50 pixels, the world's origin at the centre of the screen;
// a canvas pixel is half a screen pixel.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() {
    SceneObject* cam = scene().CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(9.6f);
    camera->SetBackgroundColor(BACKGROUND);
    camera->SetScreenSize({540.0f, 960.0f});
    std::string error;
    target = OffscreenRenderer::Create(540, 960, &error);
    if (!target) ADD_FAILURE() << error;
  }
  Scene& scene() { return runtime.GetScene(); }

  SpriteRenderer* WorldSprite(const std::string& name, Vec2 at, Vec2 size, Color color, SpriteShape shape,
                              const std::string& sprite = "", int order = 0) {
    SceneObject* o = scene().CreateObject(name);
    o->SetLocalPosition({at.x, at.y, 0.0f});
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetShape(shape);
    s->SetSprite(sprite);
    s->SetSize(size);
    s->SetColor(color);
    s->SetSortingOrder(order);
    return s;
  }
  SceneObject* Canvas(const std::string& name) {
    SceneObject* root = scene().CreateUIObject(name, nullptr);
    root->AddComponent<engine::Canvas>();
    return root;
  }
  // An interface image placed by its centre in canvas pixels from the canvas centre.
  Image* UiImage(SceneObject* parent, Vec2 at, Vec2 size, Color color, const std::string& sprite = "") {
    SceneObject* o = scene().CreateUIObject("image", parent);
    o->GetRectTransform()->Place({0.5f, 0.5f}, at, size);
    auto* image = o->AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(sprite);
    return image;
  }
  TextLabel* UiText(SceneObject* parent, Vec2 at, Vec2 size, const std::string& text, float fontSize, Color color) {
    SceneObject* o = scene().CreateUIObject("label", parent);
    o->GetRectTransform()->Place({0.5f, 0.5f}, at, size);
    auto* label = o->AddComponent<TextLabel>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    return label;
  }
  // World units to screen pixels.
  static Vec2 Px(float x, float y) { return {270.0f + x * 50.0f, 480.0f - y * 50.0f}; }
  // Canvas pixels from the centre to screen pixels.
  static Vec2 Cv(float x, float y) { return {270.0f + x * 0.5f, 480.0f - y * 0.5f}; }

  const RgbaImage& Draw(LocalAdNetwork* ads = nullptr) {
    runtime.Frame(1.0f / 60.0f);
    target->Render(runtime.GetDrawList(), ads);
    frame = target->Pixels();
    return frame;
  }
  Rgb At(Vec2 p) const {
    const std::uint8_t* c = frame.At(int(p.x), int(p.y));
    return {c[0], c[1], c[2]};
  }
  int CountNear(Vec2 from, Vec2 to, Color color, int tolerance = 24) const {
    const Rgb want = Bytes(color);
    int n = 0;
    for (int y = int(from.y); y < int(to.y); ++y) {
      for (int x = int(from.x); x < int(to.x); ++x) {
        const std::uint8_t* c = frame.At(x, y);
        if (std::abs(c[0] - want.r) <= tolerance && std::abs(c[1] - want.g) <= tolerance &&
            std::abs(c[2] - want.b) <= tolerance) {
          ++n;
        }
      }
    }
    return n;
  }

  Runtime runtime;
  Camera* camera = nullptr;
  std::unique_ptr<OffscreenRenderer> target;
  RgbaImage frame;
};

TEST_F(RendererTest, ShapesAreTintedAndRoundedEdgesAreSmooth) {
  WorldSprite("rect", {-3.0f, 7.0f}, {2.0f, 1.0f}, RED, SpriteShape::Rect);
  WorldSprite("tile", {0.0f, 7.0f}, {2.0f, 2.0f}, BLUE, SpriteShape::RoundedRect);
  WorldSprite("disc", {3.0f, 7.0f}, {2.0f, 2.0f}, GREEN, SpriteShape::Circle);
  WorldSprite("star", {-3.0f, 4.0f}, {2.0f, 2.0f}, GOLD, SpriteShape::Rect, "star_1");
  ASSERT_TRUE(target);
  Draw();
  EXPECT_EQ(At(Px(0.0f, 0.0f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Px(-3.0f, 7.0f)), Bytes(RED));
  EXPECT_EQ(At(Px(-3.0f, 7.6f)), Bytes(BACKGROUND));  // the rectangle is one unit tall
  EXPECT_EQ(At(Px(0.0f, 7.0f)), Bytes(BLUE));
  EXPECT_EQ(At(Px(0.0f, 7.95f)), Bytes(BLUE));          // the middle of an edge is square
  EXPECT_EQ(At(Px(-0.98f, 7.98f)), Bytes(BACKGROUND));  // a corner is cut off
  EXPECT_EQ(At(Px(3.0f, 7.0f)), Bytes(GREEN));
  EXPECT_EQ(At(Px(3.9f, 7.9f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Px(-3.0f, 4.0f)), Bytes(GOLD));
  EXPECT_EQ(At(Px(-3.9f, 4.9f)), Bytes(BACKGROUND));  // between the star's points
  // Anti-aliased: along the disc's rim there are pixels between the two colours.
  int blended = 0;
  for (int x = int(Px(3.0f, 0).x); x < int(Px(4.2f, 0).x); ++x) {
    const Rgb c = At({float(x), Px(0, 7.0f + 0.707f).y});
    if (c != Bytes(GREEN) && c != Bytes(BACKGROUND)) ++blended;
  }
  EXPECT_GE(blended, 1);
}

TEST_F(RendererTest, FillsShowOnlyTheirPart) {
  SceneObject* ui = Canvas("ui");
  UiImage(ui, {0.0f, 600.0f}, {600.0f, 60.0f}, TRACK);
  Image* bar = UiImage(ui, {0.0f, 600.0f}, {600.0f, 60.0f}, GOLD, "bar");
  bar->SetFillMethod(FillMethod::Horizontal);
  bar->SetFillAmount(0.5f);
  Image* rightBar = UiImage(ui, {0.0f, 450.0f}, {600.0f, 60.0f}, GOLD);
  rightBar->SetFillMethod(FillMethod::Horizontal);
  rightBar->SetFillOrigin(FillOrigin::Right);
  rightBar->SetFillAmount(0.25f);
  Image* column = UiImage(ui, {-300.0f, 0.0f}, {100.0f, 400.0f}, BLUE);
  column->SetFillMethod(FillMethod::Vertical);
  column->SetFillAmount(0.25f);  // from the bottom
  Image* topColumn = UiImage(ui, {-100.0f, 0.0f}, {100.0f, 400.0f}, BLUE);
  topColumn->SetFillMethod(FillMethod::Vertical);
  topColumn->SetFillOrigin(FillOrigin::Top);
  topColumn->SetFillAmount(0.25f);
  Image* pie = UiImage(ui, {250.0f, 0.0f}, {300.0f, 300.0f}, GREEN, "circle");
  pie->SetFillMethod(FillMethod::Radial360);
  pie->SetFillOrigin(FillOrigin::Top);
  pie->SetFillAmount(0.75f);  // clockwise from the top: the upper left quarter stays empty
  Image* quarter = UiImage(ui, {300.0f, -400.0f}, {160.0f, 160.0f}, GREEN, "circle");
  quarter->SetFillMethod(FillMethod::Radial360);
  quarter->SetFillOrigin(FillOrigin::Right);
  quarter->SetFillAmount(0.25f);  // clockwise from the right: the lower right quarter
  Image* empty = UiImage(ui, {0.0f, -400.0f}, {200.0f, 200.0f}, RED);
  empty->SetFillMethod(FillMethod::Horizontal);
  empty->SetFillAmount(0.0f);
  ASSERT_TRUE(target);
  Draw();
  EXPECT_EQ(At(Cv(-150.0f, 600.0f)), Bytes(GOLD));
  EXPECT_EQ(At(Cv(150.0f, 600.0f)), Bytes(TRACK));
  EXPECT_EQ(At(Cv(250.0f, 450.0f)), Bytes(GOLD));
  EXPECT_EQ(At(Cv(100.0f, 450.0f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Cv(-300.0f, -150.0f)), Bytes(BLUE));
  EXPECT_EQ(At(Cv(-300.0f, 0.0f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Cv(-100.0f, 150.0f)), Bytes(BLUE));
  EXPECT_EQ(At(Cv(-100.0f, 0.0f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Cv(300.0f, 50.0f)), Bytes(GREEN));       // upper right
  EXPECT_EQ(At(Cv(300.0f, -50.0f)), Bytes(GREEN));      // lower right
  EXPECT_EQ(At(Cv(200.0f, -50.0f)), Bytes(GREEN));      // lower left
  EXPECT_EQ(At(Cv(200.0f, 50.0f)), Bytes(BACKGROUND));  // upper left
  EXPECT_EQ(At(Cv(0.0f, -400.0f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Cv(330.0f, -430.0f)), Bytes(GREEN));
  EXPECT_EQ(At(Cv(330.0f, -370.0f)), Bytes(BACKGROUND));
  EXPECT_EQ(At(Cv(270.0f, -430.0f)), Bytes(BACKGROUND));
}

TEST_F(RendererTest, GroupOpacityAndTheLayerOrder) {
  // A chip on "Highlight" stays bright above a dark interface overlay; one on "Default" does not.
  WorldSprite("under", {-2.0f, 0.0f}, {2.0f, 2.0f}, GOLD, SpriteShape::Rect);
  SpriteRenderer* lit = WorldSprite("lit", {2.0f, 0.0f}, {2.0f, 2.0f}, GOLD, SpriteShape::Rect);
  lit->Object()->SetLayer(RenderLayer::HIGHLIGHT);
  SceneObject* overlay = Canvas("overlay");
  UiImage(overlay, {0.0f, 0.0f}, {1080.0f, 1920.0f}, Color::Black());
  overlay->AddComponent<GroupOpacity>()->SetAlpha(0.5f);
  ASSERT_TRUE(target);
  Draw();
  EXPECT_EQ(At(Px(2.0f, 0.0f)), Bytes(GOLD));
  const Rgb dimmed = At(Px(-2.0f, 0.0f));
  EXPECT_NEAR(dimmed.r, 128, 2);
  EXPECT_NEAR(dimmed.g, 96, 2);
  const Rgb bg = At(Px(0.0f, 6.0f));
  EXPECT_NEAR(bg.r, 0x20 / 2, 2);
}

TEST_F(RendererTest, TextDrawsItsRunsInTheirColours) {
  SceneObject* ui = Canvas("ui");
  UiImage(ui, {0.0f, 0.0f}, {1080.0f, 1920.0f}, Color::White());
  UiText(ui, {0.0f, 400.0f}, {900.0f, 200.0f}, "plain", 120.0f, Color::Black());
  UiText(ui, {0.0f, 0.0f}, {900.0f, 200.0f}, "<b>bold</b> <color=#E53935>red</color>", 120.0f, Color::Black());
  TextLabel* wrapped = UiText(ui, {0.0f, -500.0f}, {400.0f, 400.0f}, "one two three four", 80.0f, Color::Black());
  wrapped->SetAlignment(TextAlignment::UpperLeft);
  ASSERT_TRUE(target);
  Draw();
  EXPECT_GT(CountNear(Cv(-450, 500), Cv(450, 300), Color::Black()), 200);
  EXPECT_EQ(CountNear(Cv(-450, 500), Cv(450, 300), RED), 0);
  // The red run is on the right of the centred line, the bold black one on the left.
  EXPECT_GT(CountNear(Cv(0, 100), Cv(450, -100), RED), 200);
  EXPECT_EQ(CountNear(Cv(-450, 100), Cv(0, -100), RED), 0);
  EXPECT_GT(CountNear(Cv(-450, 100), Cv(0, -100), Color::Black()), 200);
  // Wrapped inside its 400 pixel box: ink on several lines, none right of the box.
  EXPECT_GT(CountNear(Cv(-200, -300), Cv(200, -390), Color::Black()), 50);
  EXPECT_GT(CountNear(Cv(-200, -400), Cv(200, -490), Color::Black()), 50);
  EXPECT_EQ(CountNear(Cv(210, -300), Cv(540, -700), Color::Black(), 60), 0);
  // Drawing the same text again does no font work.
  const std::size_t glyphs = target->Drawer().Text().GlyphCount();
  Draw();
  EXPECT_EQ(target->Drawer().Text().GlyphCount(), glyphs);
}

// A second word that does not fit goes to the next line, whichever of its letters is the first
// past the edge: for every box too narrow for both words the picture is that of the text with a
// line break of its own. (A break at the word's first letter once read past the end of the line
// and placed the word by what an earlier layout had left in memory.)
TEST_F(RendererTest, AWordThatDoesNotFitStartsTheNextLine) {
  SceneObject* ui = Canvas("ui");
  UiImage(ui, {0.0f, 0.0f}, {1080.0f, 1920.0f}, Color::White());
  // Laid out anew just before, each time: a line of other letters, so that what the layouts
  // leave behind in memory is not the same text at the same places.
  TextLabel* other = UiText(ui, {0.0f, 300.0f}, {1000.0f, 100.0f}, "", 40.0f, Color::Black());
  TextLabel* wrapped = UiText(ui, {-270.0f, 0.0f}, {100.0f, 400.0f}, "eleven six", 64.0f, Color::Black());
  TextLabel* broken = UiText(ui, {270.0f, 0.0f}, {100.0f, 400.0f}, "eleven\nsix", 64.0f, Color::Black());
  TextLabel* oneLine = UiText(ui, {0.0f, 600.0f}, {1000.0f, 200.0f}, "eleven six", 64.0f, Color::Black());
  TextLabel* firstWord = UiText(ui, {0.0f, -600.0f}, {1000.0f, 200.0f}, "eleven", 64.0f, Color::Black());
  for (TextLabel* label : {wrapped, broken, oneLine, firstWord}) label->SetAlignment(TextAlignment::UpperLeft);
  ASSERT_TRUE(target);
  Draw();
  TextRenderer& text = target->Drawer().Text();
  const auto bothWords = text.InkBounds(*oneLine, {0.0f, 0.0f});
  const auto word = text.InkBounds(*firstWord, {0.0f, 0.0f});
  ASSERT_TRUE(bothWords && word);
  // Boxes from just wider than the first word to just narrower than both, one screen pixel (two
  // canvas pixels) at a time.
  const int from = int(std::ceil(word->width)) + 1, to = int(std::floor(bothWords->width)) - 1;
  ASSERT_GT(to - from, 20);
  for (int width = from; width <= to; ++width) {
    SCOPED_TRACE("a box " + std::to_string(width) + " pixels wide");
    other->SetText(std::string(std::size_t(12 + width % 2), 'W'));
    for (TextLabel* label : {wrapped, broken}) {
      const Vec2 centre = label == wrapped ? Vec2{-270.0f, 0.0f} : Vec2{270.0f, 0.0f};
      label->Object()->GetRectTransform()->Place({0.5f, 0.5f}, centre, {2.0f * float(width), 400.0f});
    }
    Draw();
    // The two boxes lie 270 screen pixels apart, on the same fraction of a pixel.
    int differing = 0;
    for (int y = 380; y < 580; ++y) {
      for (int x = 0; x < 270; ++x) {
        const std::uint8_t* a = frame.At(x, y);
        const std::uint8_t* b = frame.At(x + 270, y);
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(CountNear(Cv(-540, 120), Cv(0, 20), Color::Black(), 60), 50);  // the second line is drawn
  }
}

TEST_F(RendererTest, ParticlesAreDrawnWhereTheyFly) {
  SceneObject* o = scene().CreateObject("burst");
  o->SetLocalPosition({0.0f, 2.0f, 0.0f});
  auto* emitter = o->AddComponent<ParticleEmitter>();
  emitter->SetSeed(3);
  emitter->SetParticleSize(0.3f);
  emitter->Emit(40, GOLD);
  ASSERT_TRUE(target);
  Draw();
  EXPECT_GT(CountNear(Px(-3.0f, 5.0f), Px(3.0f, -1.0f), GOLD, 40), 40);
  EXPECT_EQ(CountNear(Px(-5.0f, -3.0f), Px(5.0f, -9.0f), GOLD, 40), 0);
}

TEST_F(RendererTest, TheViewFillsAScreenOfAnotherShapeAndTheCanvasFollows) {
  // A screen wider than 9:16: no bars, the world reaches both edges, and an image anchored to
  // the canvas's right edge is drawn at the screen's right edge.
  WorldSprite("wide", {0.0f, 0.0f}, {40.0f, 1.0f}, RED, SpriteShape::Rect);
  SceneObject* ui = Canvas("ui");
  Image* edge = UiImage(ui, {0.0f, 0.0f}, {40.0f, 40.0f}, GREEN, "rect");
  std::string error;
  target = OffscreenRenderer::Create(900, 960, &error);
  ASSERT_TRUE(target) << error;
  camera->SetScreenSize({900.0f, 960.0f});
  edge->Object()->GetRectTransform()->Place({1.0f, 0.5f}, {-20.0f, 200.0f}, {40.0f, 40.0f});
  Draw();
  EXPECT_EQ(At({450.0f, 480.0f}), Bytes(RED));
  EXPECT_EQ(At({5.0f, 480.0f}), Bytes(RED));
  EXPECT_EQ(At({895.0f, 480.0f}), Bytes(RED));
  // 20 canvas pixels in from the right edge at half scale, 100 screen pixels above the middle.
  EXPECT_EQ(At({890.0f, 380.0f}), Bytes(GREEN));
}

TEST_F(RendererTest, AViewLargerThanTheSurfaceIsDrawnOnlyWhereTheSurfaceIs) {
  // The camera keeps its 1080 x 1920 screen while the surface is 540 x 960: the view's centre
  // is the surface's bottom-right corner, one world unit is 100 pixels and a canvas pixel is a
  // screen pixel. Corners, glyphs and fills that cross the surface's edges or lie wholly beyond
  // them must be cut at the edges.
  camera->SetScreenSize({1080.0f, 1920.0f});
  WorldSprite("corner", {0.0f, 0.0f}, {2.0f, 2.0f}, RED, SpriteShape::RoundedRect);
  WorldSprite("beyond", {4.0f, -4.0f}, {3.0f, 3.0f}, BLUE, SpriteShape::RoundedRect);
  WorldSprite("below", {-2.7f, -3.0f}, {2.0f, 2.0f}, GREEN, SpriteShape::Circle);
  SceneObject* ui = Canvas("ui");
  UiText(ui, {0.0f, 660.0f}, {600.0f, 120.0f}, "WWWWWWWW", 96.0f, GOLD);
  UiText(ui, {-270.0f, 0.0f}, {600.0f, 120.0f}, "MMMMMMMM", 96.0f, GOLD);
  UiImage(ui, {400.0f, -400.0f}, {500.0f, 500.0f}, GREEN, "circle");
  ASSERT_TRUE(target);
  Draw();
  Draw();  // a second frame over the first one's pixels
  EXPECT_EQ(At({500.0f, 920.0f}), Bytes(RED));
  EXPECT_EQ(At({539.0f, 959.0f}), Bytes(RED)) << "the tile runs to the corner";
  EXPECT_EQ(At({50.0f, 50.0f}), Bytes(BACKGROUND));
  EXPECT_GT(CountNear({300.0f, 240.0f}, {540.0f, 360.0f}, GOLD), 0) << "the glyphs left of the right edge";
  EXPECT_GT(CountNear({0.0f, 900.0f}, {540.0f, 960.0f}, GOLD), 0) << "the glyphs above the bottom edge";
}

TEST_F(RendererTest, TheAdvertisementScreenCoversTheGameAndItsCloseButtonWorks) {
  WorldSprite("chip", {0.0f, -6.0f}, {2.0f, 2.0f}, RED, SpriteShape::Rect);
  LocalAdNetworkOptions options;
  options.initDelaySeconds = 0.0;
  options.loadDelaySeconds = 0.0;
  options.countdownSeconds = 1000.0;
  ServiceTimeline timeline;  // the network on the game clock: its jobs run when told
  LocalAdNetwork ads(options, nullptr, &timeline);
  ads.Initialize("key", AdKindInterstitial, nullptr);
  timeline.RunDue(0.0);
  ASSERT_TRUE(ads.Show(AdShowStyle::Interstitial, "level_end"));
  ASSERT_TRUE(target);
  Draw(&ads);
  // The card over the centre, the game dimmed under the overlay, the countdown ring drawn.
  EXPECT_EQ(At(Cv(0.0f, 300.0f)), Bytes(Color::FromBytes(0xFA, 0xFB, 0xFC)));
  const Rgb under = At(Px(0.0f, -6.0f));
  EXPECT_LT(under.r, 60);
  EXPECT_GT(CountNear(Cv(-100, -100), Cv(100, -300), Color::FromBytes(0x29, 0x79, 0xFF)), 100);
  // A press off the close button is taken and does nothing; one on it closes the screen.
  const Vec2 elsewhere = camera->CanvasToScreen({540.0f, 200.0f});
  EXPECT_TRUE(AdScreenTakesPress(&ads, camera, elsewhere));
  EXPECT_TRUE(ads.Screen().visible);
  const Vec2 close = camera->CanvasToScreen(AdScreenLayout::CloseButton(camera->CanvasSize()).Center());
  EXPECT_TRUE(AdScreenTakesPress(&ads, camera, close));
  timeline.RunDue(1.0);
  EXPECT_FALSE(ads.Screen().visible);
  EXPECT_FALSE(AdScreenTakesPress(&ads, camera, close));
  Draw(&ads);
  EXPECT_EQ(At(Px(0.0f, -6.0f)), Bytes(RED));
}

// A banner at the bottom takes the presses on it (a tap there never reaches what lies under it)
// and no others, on a 9:16 window and on a tall phone alike.
TEST_F(RendererTest, APressOnTheBannerIsTheBannersOnEveryScreenShape) {
  LocalAdNetworkOptions options;
  options.initDelaySeconds = 0.0;
  options.loadDelaySeconds = 0.0;
  ServiceTimeline timeline;
  LocalAdNetwork ads(options, nullptr, &timeline);
  ads.Initialize("key", AdKindBanner, nullptr);
  timeline.RunDue(0.0);
  ASSERT_TRUE(ads.Show(AdShowStyle::BannerBottom, "banner"));
  ASSERT_TRUE(ads.IsBannerVisible());
  for (Vec2 screen : {Vec2{540.0f, 960.0f}, Vec2{390.0f, 844.0f}}) {
    camera->SetScreenSize(screen);
    const Vec2 size = camera->CanvasSize();
    EXPECT_TRUE(AdScreenTakesPress(&ads, camera, camera->CanvasToScreen({size.x * 0.5f, 20.0f})));
    EXPECT_TRUE(
        AdScreenTakesPress(&ads, camera, camera->CanvasToScreen({40.0f, AdScreenLayout::BANNER_HEIGHT - 5.0f})));
    EXPECT_FALSE(AdScreenTakesPress(&ads, camera,
                                    camera->CanvasToScreen({size.x * 0.5f, AdScreenLayout::BANNER_HEIGHT + 10.0f})));
  }
  ads.Hide(AdKind::Banner);
  EXPECT_FALSE(AdScreenTakesPress(&ads, camera, camera->CanvasToScreen({540.0f, 20.0f})));
}

// Every kind of drawing data in one frame, against the golden image: a change to the look is a
// visible, reviewed change.
TEST_F(RendererTest, GalleryMatchesItsGoldenImage) {
  WorldSprite("rect", {-3.0f, 7.0f}, {2.0f, 1.0f}, RED, SpriteShape::Rect);
  WorldSprite("tile", {0.0f, 7.0f}, {2.0f, 2.0f}, BLUE, SpriteShape::RoundedRect);
  WorldSprite("disc", {3.0f, 7.0f}, {2.0f, 2.0f}, GREEN, SpriteShape::Circle);
  WorldSprite("star", {-3.0f, 4.0f}, {2.0f, 2.0f}, GOLD, SpriteShape::Rect, "star");
  WorldSprite("ring", {0.0f, 4.0f}, {2.0f, 2.0f}, Color::White(), SpriteShape::Rect, "ring");
  WorldSprite("turned", {3.0f, 4.0f}, {1.6f, 1.6f}, BLUE, SpriteShape::RoundedRect)->Object()->SetLocalRotation(30.0f);
  SceneObject* burst = scene().CreateObject("burst");
  burst->SetLocalPosition({0.0f, -6.5f, 0.0f});
  auto* emitter = burst->AddComponent<ParticleEmitter>();
  emitter->SetSeed(11);
  emitter->Emit(30, GOLD);
  emitter->Simulate(0.3f);
  SceneObject* ui = Canvas("ui");
  UiImage(ui, {0.0f, 300.0f}, {800.0f, 50.0f}, TRACK, "bar");
  Image* bar = UiImage(ui, {0.0f, 300.0f}, {800.0f, 50.0f}, GOLD, "bar");
  bar->SetFillMethod(FillMethod::Horizontal);
  bar->SetFillAmount(0.6f);
  Image* pie = UiImage(ui, {-300.0f, 0.0f}, {200.0f, 200.0f}, GREEN, "ring");
  pie->SetFillMethod(FillMethod::Radial360);
  pie->SetFillOrigin(FillOrigin::Top);
  pie->SetFillAmount(0.4f);
  UiText(ui, {150.0f, 0.0f}, {600.0f, 200.0f}, "<b>Merge</b> <color=#FFC107>20</color>", 96.0f, Color::White());
  SceneObject* faded = scene().CreateUIObject("faded", ui);
  faded->GetRectTransform()->Place({0.5f, 0.5f}, {0.0f, -300.0f}, {800.0f, 200.0f});
  faded->AddComponent<GroupOpacity>()->SetAlpha(0.5f);
  UiImage(faded, {0.0f, 0.0f}, {800.0f, 200.0f}, Color::White(), "panel");
  UiText(faded, {0.0f, 0.0f}, {800.0f, 200.0f}, "half seen", 72.0f, Color::Black());
  ASSERT_TRUE(target);
  apptest::ExpectMatchesGolden(Draw(), "renderer_gallery");
}

}  // namespace
