/*
 * Builds a still picture of the game's screen: a board in mid-game, a camera and a HUD, all with
 * fixed numbers. Start reads the chip colours first because MakeChip looks them up while
 * BuildBoard runs. BuildBoard also fills `_pieces`, the list from which WriteDumpMember later
 * describes the board as JSON, so the dump and the picture agree.
 */
#include "app/StartupScene.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/EngineContext.h"
#include "platform/core/JsonWriter.h"
#include "platform/scene/All.h"

namespace app {

using namespace engine;

namespace {

constexpr float SPACING = GameHost::CELL_SPACING;

// Accepts "#RRGGBB" only: "#FFC107" is read at offsets 1, 3 and 5 as 255, 193 and 7. A wrong
// length gives the fallback at once; a pair that stoi can't read throws, which ends in the
// fallback too.
Color Hex(std::string_view text, Color fallback) {
  if (text.size() != 7 || text[0] != '#') return fallback;
  const auto byte = [&](std::size_t at) { return std::stoi(std::string(text.substr(at, 2)), nullptr, 16); };
  try {
    return Color::FromBytes(byte(1), byte(3), byte(5));
  } catch (...) {
    return fallback;
  }
}

const Color BACKGROUND = Color::FromBytes(0xF3, 0xF5, 0xF9);
const Color BOARD = Color::FromBytes(0xD9, 0xE0, 0xEA);
const Color CELL = Color::FromBytes(0xEA, 0xEE, 0xF4);
const Color INK = Color::FromBytes(0x2B, 0x34, 0x45);
const Color SOFT_INK = Color::FromBytes(0x7A, 0x86, 0x99);
const Color GOLD = Color::FromBytes(0xFF, 0xC1, 0x07);
const Color BLUE = Color::FromBytes(0x29, 0x79, 0xFF);
const Color WHITE = Color::White();

// The sorting orders used with this helper stack the board: frame 0, cells 1, chips 3, numbers 4,
// badge and link 5, the badge's coin 6.
SpriteRenderer* Sprite(SceneObject* o, SpriteShape shape, Vec2 size, Color color, int order) {
  auto* s = o->AddComponent<SpriteRenderer>();
  s->SetShape(shape);
  s->SetSize(size);
  s->SetColor(color);
  s->SetSortingOrder(order);
  return s;
}

// Returns the label so that a caller can go on setting it, as MakeChip does with the sorting
// order.
TextLabel* Label(SceneObject* o, std::string text, float size, Color color, bool bold,
                 TextAlignment alignment = TextAlignment::MiddleCenter) {
  auto* t = o->AddComponent<TextLabel>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetBold(bold);
  t->SetAlignment(alignment);
  return t;
}

// `anchor` is a point of the parent in fractions, from {0, 0} at the bottom left to {1, 1} at the
// top right. `position` is the offset from there, so boxes hung from the top have a negative y.
SceneObject* UiBox(Scene& scene, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  SceneObject* o = scene.CreateUIObject(name, parent);
  o->GetRectTransform()->Place(anchor, position, size);
  return o;
}

Image* UiImage(SceneObject* o, std::string sprite, Color color) {
  auto* image = o->AddComponent<Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  return image;
}

}  // namespace

void StartupScene::Start(EngineContext& context, const HostOptions&) {
  // The chip colours of the default bank, so the board looks like the game's.
  if (auto bank = context.Assets().LoadJson("chips/default")) {
    // A missing or differently shaped bank isn't an error: the colour lists stay empty and
    // MakeChip uses its fallbacks.
    if (bank->contains("numberChips") && (*bank)["numberChips"].is_array()) {
      for (const auto& chip : (*bank)["numberChips"]) {
        // Both lists get an entry for every chip, even if its colour can't be read, so entry i
        // keeps belonging to the number i + 1.
        _chipColors.push_back(Hex(chip.value("baseColor", ""), Color::FromBytes(0x90, 0xA4, 0xAE)));
        _fontColors.push_back(Hex(chip.value("fontColor", ""), WHITE));
      }
    }
  }
  Scene& scene = context.GetScene();
  SceneObject* cameraObject = scene.CreateObject("Main Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->SetOrthographicSize(6.8f);
  camera->SetBackgroundColor(BACKGROUND);
  // 2.5 is the middle of columns 0 to 5. The negative z moves the camera off the plane z = 0,
  // where the board lies.
  cameraObject->SetLocalPosition({2.5f * SPACING, 4.55f, -10.0f});
  BuildBoard(scene);
  BuildHud(scene);
}

// The chip is placed by its cell, and its parts are children, so their offsets are relative to the
// chip's middle.
SceneObject* StartupScene::MakeChip(Scene& scene, SceneObject* parent, const Piece& piece) {
  SceneObject* chip = scene.CreateObject(fmt::format("Chip_{}_{}", piece.x, piece.y), parent);
  chip->SetLocalPosition({piece.x * SPACING, piece.y * SPACING, 0.0f});
  // Number 0 marks a star. It must return here, as the colour index below needs a number of at
  // least 1.
  if (piece.number == 0) {
    auto* star = Sprite(chip, SpriteShape::Rect, {0.92f, 0.92f}, GOLD, 3);
    star->SetSprite("star");
    return chip;
  }
  // The number 7 takes entry 6. Numbers beyond the bank's list get grey with white text.
  const std::size_t index = static_cast<std::size_t>(piece.number - 1);
  const Color body = index < _chipColors.size() ? _chipColors[index] : Color::FromBytes(0x90, 0xA4, 0xAE);
  const Color ink = index < _fontColors.size() ? _fontColors[index] : WHITE;
  Sprite(chip, SpriteShape::RoundedRect, {1.0f, 1.0f}, body, 3);
  SceneObject* number = scene.CreateObject("number", chip);
  // Two digits get a smaller font so that they fit the same chip.
  Label(number, std::to_string(piece.number), piece.number >= 10 ? 0.46f : 0.56f, ink, true)->SetSortingOrder(4);
  if (piece.coinBadge) {
    SceneObject* badge = scene.CreateObject("badge", chip);
    badge->SetLocalPosition({0.34f, 0.34f, 0.0f});
    Sprite(badge, SpriteShape::Circle, {0.34f, 0.34f}, WHITE, 5);
    SceneObject* coin = scene.CreateObject("coin", badge);
    // 0.24 inside 0.34 leaves a white rim of 0.05 around the coin.
    Sprite(coin, SpriteShape::Circle, {0.24f, 0.24f}, GOLD, 6);
  }
  return chip;
}

void StartupScene::BuildBoard(Scene& scene) {
  SceneObject* board = scene.CreateObject("Board");
  SceneObject* back = scene.CreateObject("frame", board);
  // The middle of columns 0 to 5 and rows 0 to 7. These factors are fixed while the frame's size
  // follows WIDTH and HEIGHT, so a change of board size has to be made here and at the camera as
  // well.
  back->SetLocalPosition({2.5f * SPACING, 3.5f * SPACING, 0.0f});
  auto* frame = Sprite(back, SpriteShape::RoundedRect, {WIDTH * SPACING + 0.3f, HEIGHT * SPACING + 0.3f}, BOARD, 0);
  frame->SetSprite("panel");
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      SceneObject* cell = scene.CreateObject(fmt::format("Cell_{}_{}", x, y), board);
      cell->SetLocalPosition({x * SPACING, y * SPACING, 0.0f});
      Sprite(cell, SpriteShape::RoundedRect, {1.0f, 1.0f}, CELL, 1)->SetSprite("node");
    }
  }
  // A position from the middle of a game: a few rows pushed up, a linked pair, a star, a coin.
  const int rows[4][WIDTH] = {{3, 5, 2, 1, 4, 2}, {1, 2, 4, 3, 1, 6}, {2, 7, 0, 5, 2, 0}, {0, 3, 0, 1, 0, 0}};
  // `rows[0]` is the bottom row, since y grows upwards.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      // In this table 0 means an empty cell, whereas in a Piece it means a star. That is why the
      // star is added separately below.
      if (rows[y][x] == 0) continue;
      // The coin goes on the 3 at column 3, row 1. The 5 and the 2 at the bottom of column 1 form
      // group 0; -1 means no group.
      _pieces.push_back({x, y, rows[y][x], x == 3 && y == 1, x == 1 && (y == 0 || y == 1) ? 0 : -1});
    }
  }
  _pieces.push_back({0, 3, 0, false, -1});
  // Column by column, from the bottom up. The dump numbers the pieces in this order, so the star
  // at column 0, row 3 gets id 4.
  std::sort(_pieces.begin(), _pieces.end(), [](const Piece& a, const Piece& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  for (const Piece& piece : _pieces) MakeChip(scene, board, piece);
  // The link between the pair in column 1.
  SceneObject* link = scene.CreateObject("connector", board);
  // Row 0.5 lies halfway between the two linked chips.
  link->SetLocalPosition({1.0f * SPACING, 0.5f * SPACING, 0.0f});
  Sprite(link, SpriteShape::RoundedRect, {0.2f, 0.44f}, Color::FromBytes(0xEC, 0xEF, 0xF1), 5)->SetSprite("pill");
}

void StartupScene::BuildHud(Scene& scene) {
  SceneObject* hud = scene.CreateUIObject("Hud", nullptr);
  hud->AddComponent<Canvas>();
  const Vec2 top{0.5f, 1.0f};
  Label(UiBox(scene, "title", hud, top, {0.0f, -90.0f}, {600.0f, 80.0f}), "MERGE", 56.0f, SOFT_INK, true);
  Label(UiBox(scene, "score", hud, top, {0.0f, -190.0f}, {600.0f, 120.0f}), "1280", 112.0f, INK, true);
  Label(UiBox(scene, "best", hud, top, {0.0f, -280.0f}, {600.0f, 60.0f}),
        "<color=#7A8699>BEST</color> <b>5420</b>", 40.0f, INK, false);

  // Coins, top right: a white pill with a coin and the balance.
  SceneObject* coins = UiBox(scene, "coins", hud, {1.0f, 1.0f}, {-170.0f, -100.0f}, {240.0f, 84.0f});
  UiImage(coins, "pill", WHITE);
  UiImage(UiBox(scene, "icon", coins, {0.0f, 0.5f}, {44.0f, 0.0f}, {56.0f, 56.0f}), "coin", GOLD);
  Label(UiBox(scene, "amount", coins, {0.5f, 0.5f}, {22.0f, 0.0f}, {150.0f, 70.0f}), "250", 44.0f, INK, true);

  // The turn timer, top left: a ring that empties, the seconds inside.
  SceneObject* timer = UiBox(scene, "timer", hud, {0.0f, 1.0f}, {130.0f, -110.0f}, {130.0f, 130.0f});
  // The track sits just inside the fill, so no grey shows along the blue's edge.
  UiImage(UiBox(scene, "track", timer, {0.5f, 0.5f}, {0.0f, 0.0f}, {122.0f, 122.0f}), "ring",
          Color::FromBytes(0xE1, 0xE6, 0xEE));
  Image* ring = UiImage(UiBox(scene, "fill", timer, {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f}), "ring", BLUE);
  ring->SetFillMethod(FillMethod::Radial360);
  ring->SetFillOrigin(FillOrigin::Top);
  // A fixed state: the ring's share and the seconds below are set independently, and nothing here
  // makes them run.
  ring->SetFillAmount(0.7f);
  Label(UiBox(scene, "seconds", timer, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 80.0f}), "12", 48.0f, INK, true);

  // The star meter under the score.
  SceneObject* meter = UiBox(scene, "starMeter", hud, top, {0.0f, -350.0f}, {620.0f, 34.0f});
  UiImage(meter, "bar", Color::FromBytes(0xE1, 0xE6, 0xEE));
  Image* fill = UiImage(UiBox(scene, "fill", meter, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 34.0f}), "bar", GOLD);
  fill->SetFillMethod(FillMethod::Horizontal);
  // 0.6 of the 620 wide bar shows as 372.
  fill->SetFillAmount(0.6f);
  UiImage(UiBox(scene, "star", meter, {1.0f, 0.5f}, {20.0f, 0.0f}, {72.0f, 72.0f}), "star", GOLD);

  // The abilities along the bottom: white tiles with a sign and a price.
  const char* signs[3] = {"+10s", "\xE2\x9C\x82", "\xE2\x9C\xB8"};
  // `signs` and `names` are read with the same index, so their order must match.
  const char* names[3] = {"buttonBonusTime", "buttonScissors", "buttonBomb"};
  for (int i = 0; i < 3; ++i) {
    // Gives x offsets of -220, 0 and 220. With tiles 180 wide this leaves gaps of 40.
    SceneObject* button = UiBox(scene, names[i], hud, {0.5f, 0.0f}, {(i - 1) * 220.0f, 120.0f}, {180.0f, 150.0f});
    UiImage(button, "button", WHITE);
    button->AddComponent<Button>();
    Label(UiBox(scene, "sign", button, {0.5f, 0.5f}, {0.0f, 14.0f}, {170.0f, 90.0f}), signs[i], i == 0 ? 48.0f : 64.0f,
          INK, true);
    SceneObject* price = UiBox(scene, "price", button, {0.5f, 0.0f}, {0.0f, 0.0f}, {110.0f, 46.0f});
    UiImage(price, "pill", GOLD);
    Label(UiBox(scene, "amount", price, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 46.0f}), "50", 30.0f, INK, true);
  }
}

// Writes the value of the "board" member. For any other name it returns false before touching
// `out`.
bool StartupScene::WriteDumpMember(std::string_view name, JsonWriter& out) {
  if (name != "board") return false;
  out.BeginObject();
  out.Key("width").Int(WIDTH);
  out.Key("height").Int(HEIGHT);
  out.Key("inputEnabled").Bool(false);
  out.Key("settling").Bool(false);
  out.Key("chips").BeginArray();
  int id = 1;
  for (const Piece& p : _pieces) {
    out.BeginObject();
    out.Key("x").Int(p.x);
    out.Key("y").Int(p.y);
    out.Key("type").String(p.number == 0 ? "star" : "number");
    // A star has no "number" key at all, so a reader must look at "type" first.
    if (p.number != 0) out.Key("number").Int(p.number);
    out.Key("id").Int(id++);
    out.Key("badge");
    if (p.coinBadge) {
      out.String("coin");
    } else {
      out.Null();
    }
    out.Key("group").Int(p.group);
    out.EndObject();
  }
  out.EndArray();
  // Written as an empty list, since the fixed position puts no two pieces in one cell.
  out.Key("overlaps").BeginArray().EndArray();
  out.EndObject();
  return true;
}

}  // namespace app
