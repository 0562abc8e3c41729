/*
 * Paints one frame per Render call: it takes the frame's geometry from the draw list, clears the
 * target, draws the items in list order and lays the ad screens on top. Shapes funnel through
 * DrawShape, which picks a drawing method by the art's shape; tiles and coins come back through it
 * as stacks of simpler shapes. Pixels travel by two routes, through SDL's queued calls or straight
 * into the target surface with the software canvas. The two share one pending flag: code that
 * draws through SDL calls Sdl(), and code about to write pixels calls Direct(), which flushes the
 * queue first so that later pieces land on top of earlier ones.
 */
#include "platform/sdl/DrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/render/AdScreenLayout.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/TextLabel.h"
#include "platform/sdl/ShapeCache.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/services/LocalAdNetwork.h"

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;

SDL_Color ToSdl(Color c) {
  // Clamping first keeps the cast inside a byte, and rounding goes to the nearest step: 0.5
  // becomes 127.5 and then 128.
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A point of a box centred on `centre`, given from the centre in unturned screen pixels.
struct Turn {
  Vec2 centre;
  float cs = 1.0f, sn = 0.0f;
  Turn(Vec2 c, float degrees) : centre(c) {
    if (degrees != 0.0f) {
      // Turning an offset of (10, 0) by 90 degrees gives cs = 0 and sn = 1, so the point lands 10
      // pixels above the centre.
      const float r = degrees * PI / 180.0f;
      cs = std::cos(r);
      sn = std::sin(r);
    }
  }
  // Counter-clockwise as seen on a screen whose y points down.
  SDL_FPoint operator()(float x, float y) const { return {centre.x + x * cs + y * sn, centre.y - x * sn + y * cs}; }
};

SDL_Vertex Vertex(SDL_FPoint p, SDL_Color c, float u = 0.0f, float v = 0.0f) { return SDL_Vertex{p, c, {u, v}}; }

// Drawing goes on when SDL refuses a piece; the first refusal is worth one line.
void LogDrawFailure(const char* what) {
  // One flag for the whole process: after the first failure of one kind, failures of other kinds
  // are silent too.
  static bool logged = false;
  if (logged) return;
  logged = true;
  Log::ErrorF("The renderer could not draw {} ({})", what, SDL_GetError());
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer)
    : _renderer(renderer),
      _software(ShapeCache::ScaleModeFor(renderer) == SDL_ScaleModeNearest),
      _canvas(std::make_unique<SoftwareCanvas>()),
      _shapes(std::make_unique<ShapeCache>(renderer)),
      _text(std::make_unique<TextRenderer>(renderer)),
      _catalog(SpriteArtCatalog::Shared()) {}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
DrawListRenderer::~DrawListRenderer() = default;

// Keeps SDL's clip and the canvas's clip the same, since neighbouring pieces may take different
// routes. Null lifts the clip, which for the canvas means the whole surface.
void DrawListRenderer::SetClip(const SDL_Rect* rect) {
  SDL_RenderSetClipRect(_renderer, rect);
  if (_directSurface != nullptr) {
    _canvas->SetClip(rect != nullptr ? *rect : SDL_Rect{0, 0, _directSurface->w, _directSurface->h});
  }
}

// Has a side effect, so ask only when the very next step writes pixels. The flag is cleared after
// a flush, so a run of direct writes flushes once, and a forgotten Sdl() call would let queued
// drawing land over newer pixels.
bool DrawListRenderer::Direct() {
  if (!_direct) return false;
  if (_sdlPending) {
    SDL_RenderFlush(_renderer);
    _sdlPending = false;
  }
  return true;
}

void DrawListRenderer::Render(const DrawList& list, LocalAdNetwork* ads) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(_renderer, &outW, &outH);
  _viewport = list.Viewport();
  _canvasRect = list.CanvasRect();
  _canvasSize = list.CanvasSize();
  _canvasScale = list.CanvasScale();
  // A list without a usable viewport fills the whole output.
  if (_viewport.width <= 0.0f || _viewport.height <= 0.0f) {
    _viewport = {0.0f, 0.0f, static_cast<float>(outW), static_cast<float>(outH)};
  }
  if (_canvasRect.width <= 0.0f || _canvasRect.height <= 0.0f) {
    _canvasRect = _viewport;
    // The smaller ratio wins, so at least 1080 by 1920 canvas units fit. A 540 by 1200 view has
    // ratios 0.5 and 0.625, which gives a scale of 0.5 and a canvas of 1080 by 2400.
    _canvasScale = std::min(_viewport.width / 1080.0f, _viewport.height / 1920.0f);
    _canvasSize = {_viewport.width / _canvasScale, _viewport.height / _canvasScale};
  }
  // Direct writing needs a surface of exactly the output's size, because both routes use the same
  // pixel coordinates. Anything else falls back to SDL for the whole frame.
  _direct = SoftwareCanvas::Supports(_directSurface) && _directSurface->w == outW && _directSurface->h == outH;
  if (_direct) _canvas->Begin(_directSurface);
  _sdlPending = false;
  // Text has to follow the same route and the same pending flag as the shapes, so it gets the
  // canvas and this renderer for the length of the frame; both are taken back at the end.
  _text->UseCanvas(_direct ? _canvas.get() : nullptr, this);
  // The background covers the bars around the viewport as well, so the viewport's clip is set only
  // after clearing.
  SetClip(nullptr);
  const SDL_Color bg = ToSdl(list.Background());
  if (_direct) {
    _canvas->Fill({0, 0, outW, outH}, SDL_Color{bg.r, bg.g, bg.b, 255});
  } else {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_renderer);
  }

  // Kept in a member because a partly filled image narrows the clip and must restore exactly this
  // one afterwards.
  _viewportClip = {static_cast<int>(std::lround(_viewport.x)), static_cast<int>(std::lround(_viewport.y)),
                   static_cast<int>(std::lround(_viewport.width)), static_cast<int>(std::lround(_viewport.height))};
  SetClip(&_viewportClip);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  for (const DrawItem& item : list.Items()) {
    switch (item.kind) {
      case DrawKind::Sprite: DrawSprite(item); break;
      case DrawKind::Image: DrawImage(item); break;
      case DrawKind::Text: _text->Draw(item, *item.Text()); break;
      case DrawKind::Particles: DrawParticles(item); break;
      case DrawKind::None: break;
    }
  }
  // Drawn after the items so that ads cover them, and still inside the viewport's clip.
  if (ads != nullptr) DrawAdScreen(*ads);
  SetClip(nullptr);
  _text->UseCanvas(nullptr, nullptr);
  _shapes->EndFrame();
  _text->EndFrame();
}

// Canvas y grows upwards and screen y downwards, hence the minus. With a 1080 by 1920 canvas at
// scale 0.5 centred on (270, 480), the canvas point (540, 1800) lands at (270, 60).
Vec2 DrawListRenderer::CanvasToScreen(Vec2 canvas) const {
  // As the camera maps it: the canvas centred on its band of the screen.
  const float s = CanvasScale();
  const Vec2 centre = _canvasRect.Center();
  return {centre.x + (canvas.x - _canvasSize.x * 0.5f) * s, centre.y - (canvas.y - _canvasSize.y * 0.5f) * s};
}

void DrawListRenderer::DrawSprite(const DrawItem& item) {
  if (item.color.a <= 0.0f) return;
  DrawShape(_catalog.ForRenderer(*item.Sprite()), item.screenCenter, item.screenSize, item.screenRotation, item.color);
}

// The art's own tint is multiplied into the colour before anything is drawn. Composite shapes
// receive the float colour, because they derive lighter and darker shades from it, while single
// shapes take the byte colour. The recursion ends because the composites only ask for rounded
// rectangles, circles and rings.
void DrawListRenderer::DrawShape(const SpriteArt& art, Vec2 centre, Vec2 size, float rotation, Color color) {
  if (art.tint != Color::White()) {
    color = Color(color.r * art.tint.r, color.g * art.tint.g, color.b * art.tint.b, color.a * art.tint.a);
  }
  const SDL_Color c = ToSdl(color);
  // Alpha is tested after conversion to a byte, so an opacity below about 0.002 draws nothing.
  if (c.a == 0 || size.x <= 0.0f || size.y <= 0.0f) return;
  switch (art.shape) {
    case ArtShape::Rect:
      DrawQuad(centre, size, rotation, c);
      break;
    case ArtShape::RaisedTile:
      DrawRaisedTile(centre, size, art.parameter, rotation, color);
      break;
    case ArtShape::Coin:
      DrawCoin(centre, size, rotation, color);
      break;
    case ArtShape::Icon:
      _text->DrawIcon(art.glyph, centre, size, rotation, color);
      break;
    case ArtShape::RoundedRect:
      // The corner parameter is a fraction of the shorter side: 0.25 on a 200 by 100 box gives a
      // radius of 25 pixels.
      DrawRoundedRect(centre, size, art.parameter * std::min(size.x, size.y), rotation, c);
      break;
    case ArtShape::Circle:
    case ArtShape::Ring:
    case ArtShape::Star: {
      const ShapeCache::Kind kind = art.shape == ArtShape::Circle ? ShapeCache::Kind::Disc
                                    : art.shape == ArtShape::Ring ? ShapeCache::Kind::Ring
                                                                  : ShapeCache::Kind::Star;
      // Unturned shapes land on whole pixels; a texture of exactly that size is copied one to one.
      float side = std::max(size.x, size.y);
      // Rounds the edges just as DrawTexturedShape does, so the bucket is chosen for the size
      // really drawn. A width of 20.5 centred on 100.25 has edges 90 and 110.5, which become 90
      // and 111, so the side is 21.
      if (rotation == 0.0f) {
        side = std::max(std::round(centre.x + size.x * 0.5f) - std::round(centre.x - size.x * 0.5f),
                        std::round(centre.y + size.y * 0.5f) - std::round(centre.y - size.y * 0.5f));
      }
      const int bucket = ShapeCache::Bucket(side);
      SDL_Texture* texture = _shapes->Get(kind, bucket, art.parameter);
      DrawTexturedShape(texture, _direct ? _shapes->Mask(kind, bucket, art.parameter) : CoverageMask{}, centre, size,
                        rotation, c);
      break;
    }
  }
}

namespace {
Color Shade(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
// Moves each channel part of the way to white and keeps alpha: 0.5 lightened by 0.28 becomes 0.64.
Color Lighten(Color c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}
}  // namespace

// For a tile 100 pixels high the edge is 7: the face is 93 high and sits 3.5 above the centre, so
// its top meets the tile's top and 7 dark pixels show below. The light band runs from 8 to 18
// pixels below the top. Offsets go through the turn so that the layers stay together on a rotated
// tile.
void DrawListRenderer::DrawRaisedTile(Vec2 centre, Vec2 size, float corner, float rotation, Color color) {
  // A tile seen from a little above: its darker bottom edge shows under the face, and a band of
  // light lies along the face's top. The face keeps the tile's own colour.
  const Turn turn(centre, rotation);
  const SpriteArt rounded{ArtShape::RoundedRect, corner};
  const float edge = size.y * 0.07f;
  DrawShape(rounded, centre, size, rotation, Shade(color, 0.72f));
  const SDL_FPoint face = turn(0.0f, -edge * 0.5f);
  DrawShape(rounded, {face.x, face.y}, {size.x, size.y - edge}, rotation, color);
  const SDL_FPoint light = turn(0.0f, -size.y * 0.5f + size.y * 0.13f);
  DrawShape({ArtShape::RoundedRect, 0.5f}, {light.x, light.y}, {size.x * 0.72f, size.y * 0.1f}, rotation,
            Lighten(color, 0.28f));
}

// On a coin 100 pixels wide the face is 86 wide and raised by 3, which leaves 4 pixels of rim
// above and 10 below and makes the coin look thick. The inner ring shares the face's centre, and
// the small highlight sits up and to the left.
void DrawListRenderer::DrawCoin(Vec2 centre, Vec2 size, float rotation, Color color) {
  // A gold piece whatever the tint's hue: a darker rim, the face, a raised inner ring.
  const Turn turn(centre, rotation);
  const SpriteArt disc{ArtShape::Circle, 0.0f};
  DrawShape(disc, centre, size, rotation, Shade(color, 0.74f));
  const SDL_FPoint face = turn(0.0f, -size.y * 0.03f);
  DrawShape(disc, {face.x, face.y}, size * 0.86f, rotation, color);
  DrawShape({ArtShape::Ring, 0.16f}, {face.x, face.y}, size * 0.6f, rotation, Shade(color, 0.84f));
  const SDL_FPoint shine = turn(-size.x * 0.18f, -size.y * 0.22f);
  DrawShape(disc, {shine.x, shine.y}, size * 0.16f, rotation, Lighten(color, 0.6f));
}

// Blend mode and colour stay set on the renderer, so each plain fill sets them again instead of
// relying on the one before.
void DrawListRenderer::SetFillColor(SDL_Color c) {
  // An opaque fill needs no blending; the software renderer fills several times faster without.
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
}

void DrawListRenderer::DrawQuad(Vec2 centre, Vec2 size, float rotation, SDL_Color c) {
  if (rotation == 0.0f) {
    // Edges are rounded, not the size, so boxes that share an edge share the rounded pixel too.
    // Spans 0 to 10.25 and 10.25 to 20.5 become 0 to 10 and 10 to 21, with no gap or overlap.
    const int l = static_cast<int>(std::lround(centre.x - size.x * 0.5f));
    const int t = static_cast<int>(std::lround(centre.y - size.y * 0.5f));
    const int r = static_cast<int>(std::lround(centre.x + size.x * 0.5f));
    const int b = static_cast<int>(std::lround(centre.y + size.y * 0.5f));
    const SDL_Rect rect{l, t, r - l, b - t};
    // A box so thin that both edges round to the same pixel is not drawn.
    if (rect.w <= 0 || rect.h <= 0) return;
    if (Direct()) {
      _canvas->Fill(rect, c);
    } else {
      SetFillColor(c);
      SDL_RenderFillRect(_renderer, &rect);
      Sdl();
    }
    return;
  }
  // Geometry without a texture takes its blend mode from the renderer, so this is needed even
  // though the vertices carry the colour.
  SetFillColor(c);
  Sdl();
  const Turn turn(centre, rotation);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const SDL_Vertex v[4] = {Vertex(turn(-hx, -hy), c), Vertex(turn(hx, -hy), c), Vertex(turn(hx, hy), c),
                           Vertex(turn(-hx, hy), c)};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  if (SDL_RenderGeometry(_renderer, nullptr, v, 4, indices, 6) != 0) LogDrawFailure("a turned rectangle");
}

void DrawListRenderer::DrawTexturedShape(SDL_Texture* texture, const CoverageMask& mask, Vec2 centre, Vec2 size,
                                         float rotation, SDL_Color c) {
  if (texture == nullptr) return;
  // Cached textures are shared between draws, and their colour and alpha settings persist, so both
  // are set each time.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const int pad = ShapeCache::PAD;
  // Leaves out the clear border around the shape, so that the shape itself fills the box.
  const SDL_Rect src{pad, pad, w - 2 * pad, h - 2 * pad};
  if (rotation == 0.0f) {
    const float l = std::round(centre.x - size.x * 0.5f);
    const float t = std::round(centre.y - size.y * 0.5f);
    const SDL_FRect dst{l, t, std::round(centre.x + size.x * 0.5f) - l, std::round(centre.y + size.y * 0.5f) - t};
    // The canvas copies masks without scaling, so the sizes must match exactly. Direct() comes
    // last in the condition so that SDL's queue is flushed only when the blit will really happen.
    if (mask.alpha != nullptr && int(dst.w) == src.w && int(dst.h) == src.h && Direct()) {
      _canvas->Blit(mask, src, int(dst.x), int(dst.y), c);
      return;
    }
    Sdl();
    SDL_RenderCopyF(_renderer, texture, &src, &dst);
  } else {
    // A turned shape keeps its fractional box, since its edges do not follow the pixel grid
    // anyway. SDL counts angles clockwise, hence the negated rotation, and a null pivot turns the
    // box about its centre.
    const SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    Sdl();
    SDL_RenderCopyExF(_renderer, texture, &src, &dst, -rotation, nullptr, SDL_FLIP_NONE);
  }
}

void DrawListRenderer::DrawRoundedRect(Vec2 centre, Vec2 size, float radius, float rotation, SDL_Color c) {
  // Beyond half a side, opposite corners would overlap. The last limit keeps the corner texture,
  // which is 2 * r + 2 pixels wide, within MAX_SIZE.
  radius = std::min({radius, size.x * 0.5f, size.y * 0.5f, static_cast<float>(ShapeCache::MAX_SIZE / 2 - 1)});
  int r = static_cast<int>(std::lround(radius));
  // Upright tiles are whole-pixel pieces on every renderer: a translucent tile drawn as one
  // filtered mesh showed a seam across its middle on GPUs. Turned tiles are one mesh.
  if (rotation == 0.0f) {
    // Whole pixels: four corner pieces copied one to one, and three bands of plain colour.
    const int l = static_cast<int>(std::lround(centre.x - size.x * 0.5f));
    const int t = static_cast<int>(std::lround(centre.y - size.y * 0.5f));
    const int rt = static_cast<int>(std::lround(centre.x + size.x * 0.5f));
    const int b = static_cast<int>(std::lround(centre.y + size.y * 0.5f));
    const int w = rt - l, h = b - t;
    if (w <= 0 || h <= 0) return;
    // Rounding can push the radius past half of the whole-pixel box: a side of 5 gives a radius of
    // 2.5, rounded to 3, while only 2 fits on each side.
    r = std::min({r, w / 2, h / 2});
    // The texture holds four r by r corners with two pixels between them. With no radius left, or
    // no texture, the tile is drawn with square corners.
    SDL_Texture* corner = r >= 1 ? _shapes->Get(ShapeCache::Kind::Corner, 2 * r + 2) : nullptr;
    if (corner == nullptr) {
      DrawQuad(centre, size, 0.0f, c);
      return;
    }
    // The right and bottom corners start past the two middle pixels: for r = 8 the texture is 18
    // wide and they begin at 10.
    const SDL_Rect srcTL{0, 0, r, r}, srcTR{r + 2, 0, r, r}, srcBL{0, r + 2, r, r}, srcBR{r + 2, r + 2, r, r};
    const SDL_Rect dstTL{l, t, r, r}, dstTR{rt - r, t, r, r}, dstBL{l, b - r, r, r}, dstBR{rt - r, b - r, r, r};
    // The bands and corners touch but never overlap, since a translucent colour laid twice would
    // show as darker patches. A 100 by 40 tile with r = 8 has one band of 100 by 24 and two of 84
    // by 8.
    const SDL_Rect bands[3] = {{l, t + r, w, h - 2 * r}, {l + r, t, w - 2 * r, r}, {l + r, b - r, w - 2 * r, r}};
    if (Direct()) {
      const CoverageMask mask = _shapes->Mask(ShapeCache::Kind::Corner, 2 * r + 2);
      _canvas->Blit(mask, srcTL, dstTL.x, dstTL.y, c);
      _canvas->Blit(mask, srcTR, dstTR.x, dstTR.y, c);
      _canvas->Blit(mask, srcBL, dstBL.x, dstBL.y, c);
      _canvas->Blit(mask, srcBR, dstBR.x, dstBR.y, c);
      for (const SDL_Rect& band : bands) {
        // A band vanishes when the corners take up the full width or height.
        if (band.w > 0 && band.h > 0) _canvas->Fill(band, c);
      }
      return;
    }
    Sdl();
    SDL_SetTextureColorMod(corner, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(corner, c.a);
    SDL_RenderCopy(_renderer, corner, &srcTL, &dstTL);
    SDL_RenderCopy(_renderer, corner, &srcTR, &dstTR);
    SDL_RenderCopy(_renderer, corner, &srcBL, &dstBL);
    SDL_RenderCopy(_renderer, corner, &srcBR, &dstBR);
    SetFillColor(c);
    for (const SDL_Rect& band : bands) {
      if (band.w > 0 && band.h > 0) SDL_RenderFillRect(_renderer, &band);
    }
    return;
  }
  const int s = 2 * r + 2;
  SDL_Texture* corner = r >= 1 ? _shapes->Get(ShapeCache::Kind::Corner, s) : nullptr;
  if (corner == nullptr) {
    DrawQuad(centre, size, rotation, c);
    return;
  }
  SDL_SetTextureColorMod(corner, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(corner, c.a);
  // Turned: one mesh of nine pieces over the same texture.
  const Turn turn(centre, rotation);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const float rf = static_cast<float>(r);
  const float xs[4] = {-hx, -hx + rf, hx - rf, hx};
  const float ys[4] = {-hy, -hy + rf, hy - rf, hy};
  const float ts = static_cast<float>(s);
  // The corners keep their size and the texture's two middle pixels stretch over the rest. For r =
  // 8 and a texture of 18 the stops are 0, 0.444, 0.556 and 1.
  const float us[4] = {0.0f, rf / ts, (rf + 2.0f) / ts, 1.0f};
  SDL_Vertex v[16];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) v[j * 4 + i] = Vertex(turn(xs[i], ys[j]), c, us[i], us[j]);
  }
  int indices[54];
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const int a = j * 4 + i;
      // Vertices are numbered row by row, four to a row, so a + 5 is the corner diagonally
      // opposite a. The middle cell uses 5, 6, 10 and 9, and nine cells of six indices fill all
      // 54.
      const int quad[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
      for (int k : quad) indices[n++] = k;
    }
  }
  Sdl();
  if (SDL_RenderGeometry(_renderer, corner, v, 16, indices, 54) != 0) LogDrawFailure("a turned tile");
}

// Builds a fan of triangles from the box's centre to its edge, covering only the swept angles.
// Circles, rings and stars lay their texture over the fan; for other shapes the texture stays null
// and the fan is plain colour.
void DrawListRenderer::DrawRadial(const SpriteArt& art, Vec2 centre, Vec2 size, float rotation, SDL_Color c,
                                  float amount, FillOrigin origin, bool clockwise) {
  if (amount <= 0.0f) return;
  if (amount >= 0.9999f) {
    // A whole turn: the plain shape, without the seam where a fan would close.
    DrawShape(art, centre, size, rotation, Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
    return;
  }
  SDL_Texture* texture = nullptr;
  if (art.shape == ArtShape::Circle || art.shape == ArtShape::Ring || art.shape == ArtShape::Star) {
    const ShapeCache::Kind kind = art.shape == ArtShape::Circle ? ShapeCache::Kind::Disc
                                  : art.shape == ArtShape::Ring ? ShapeCache::Kind::Ring
                                                                : ShapeCache::Kind::Star;
    texture = _shapes->Get(kind, ShapeCache::Bucket(std::max(size.x, size.y)), art.parameter);
    if (texture != nullptr) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    }
  }
  const Turn turn(centre, rotation);
  // A textured fan spans the texture's clear border too, so the rim stays soft at the box's edge.
  if (texture != nullptr) {
    int tw = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, nullptr);
    // The border as a fraction of the shape's inner size. With 2 clear pixels around an inner 64,
    // a box of 100 grows to 106.25, and the shape inside still measures 100.
    const float border = static_cast<float>(ShapeCache::PAD) / static_cast<float>(tw - 2 * ShapeCache::PAD);
    size = {size.x * (1.0f + 2.0f * border), size.y * (1.0f + 2.0f * border)};
  }
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Angles in the screen's sense (0 pointing right, growing clockwise since y points down).
  const float start = origin == FillOrigin::Top     ? -PI * 0.5f
                      : origin == FillOrigin::Right ? 0.0f
                      : origin == FillOrigin::Left  ? PI
                                                    : PI * 0.5f;
  // The sign carries the direction: a quarter clockwise from the top starts at -90 degrees and
  // ends at 0, pointing right.
  const float sweep = amount * 2.0f * PI * (clockwise ? 1.0f : -1.0f);
  std::vector<float> angles;
  // One step for at most 3 degrees, so a quarter turn takes about 30.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (PI / 60.0f))));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * static_cast<float>(i) / steps);
  // The box's corners, where the edge of the fan bends.
  const float cornerAngle = std::atan2(hy, hx);
  for (float k : {cornerAngle, PI - cornerAngle, PI + cornerAngle, 2.0f * PI - cornerAngle}) {
    for (float turnOffset : {-2.0f * PI, 0.0f, 2.0f * PI}) {
      const float a = k + turnOffset;
      // The product is negative only for angles strictly between the two ends, whichever way the
      // sweep runs. The shifts by a full turn are needed because a sweep can leave the range 0 to
      // 360: from the top, a square's upper right corner is met at -45 degrees, not 315.
      if ((a - start) * (a - (start + sweep)) < 0.0f) angles.push_back(a);
    }
  }
  // Triangles join neighbours in this list, so the corners added at the end must be sorted into
  // place.
  std::sort(angles.begin(), angles.end());
  if (sweep < 0.0f) std::reverse(angles.begin(), angles.end());
  std::vector<SDL_Vertex> v;
  std::vector<int> indices;
  v.push_back(Vertex(turn(0.0f, 0.0f), c, 0.5f, 0.5f));
  for (float a : angles) {
    const float dx = std::cos(a), dy = std::sin(a);
    // The distance along the ray to the nearer side of the box; the huge value rules out a side
    // the ray runs parallel to. With hx = 50, hy = 20 and an angle of 45 degrees the distances are
    // 70.7 and 28.3, so the point is (20, 20).
    const float t = std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e9f);
    const float x = dx * t, y = dy * t;
    // SDL refuses texture coordinates a rounding error outside 0..1.
    v.push_back(Vertex(turn(x, y), c, Clamp01(0.5f + x / size.x), Clamp01(0.5f + y / size.y)));
  }
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  Sdl();
  if (SDL_RenderGeometry(_renderer, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                         static_cast<int>(indices.size())) != 0) {
    LogDrawFailure("a radial fill");
  }
}

void DrawListRenderer::DrawImage(const DrawItem& item) {
  const engine::Image* image = item.Image();
  if (item.color.a <= 0.0f) return;
  // An image without a sprite name is a plain rectangle.
  const SpriteArt art = image->Sprite().empty() ? SpriteArt{ArtShape::Rect, 0.0f} : _catalog.Find(image->Sprite());
  const FillMethod method = image->GetFillMethod();
  const float amount = image->FillAmount();
  if (method == FillMethod::None || amount >= 1.0f) {
    DrawShape(art, item.screenCenter, item.screenSize, item.screenRotation, item.color);
    return;
  }
  if (amount <= 0.0f) return;
  const FillOrigin origin = image->GetFillOrigin();
  if (method == FillMethod::Radial360) {
    DrawRadial(art, item.screenCenter, item.screenSize, item.screenRotation, ToSdl(item.color), amount, origin,
               image->FillClockwise());
    return;
  }
  // Bars: the part of the box that is filled, in unturned screen pixels.
  const Vec2 size = item.screenSize;
  // The filled part keeps its outer edge on the origin's side. A bar 200 wide filled to 0.25 from
  // the left is 50 wide with its centre moved by -75, so it spans -100 to -50. Any origin but
  // Right fills a horizontal bar from the left, and any but Top fills a vertical one from the
  // bottom.
  Vec2 partSize = size;
  Vec2 offset{};
  if (method == FillMethod::Horizontal) {
    partSize.x = size.x * amount;
    offset.x = (origin == FillOrigin::Right ? 1.0f : -1.0f) * (size.x - partSize.x) * 0.5f;
  } else {
    partSize.y = size.y * amount;
    offset.y = (origin == FillOrigin::Top ? -1.0f : 1.0f) * (size.y - partSize.y) * 0.5f;
  }
  // A clip rectangle cannot be turned, so a rotated bar is drawn as a plain rectangle of the
  // filled part.
  if (item.screenRotation != 0.0f) {
    const Turn turn(item.screenCenter, item.screenRotation);
    const SDL_FPoint at = turn(offset.x, offset.y);
    DrawQuad({at.x, at.y}, partSize, item.screenRotation, ToSdl(item.color));
    return;
  }
  // Unturned: the whole shape drawn through a window onto the filled part, so rounded ends stay.
  const float l = item.screenCenter.x + offset.x - partSize.x * 0.5f;
  const float t = item.screenCenter.y + offset.y - partSize.y * 0.5f;
  SDL_Rect part{static_cast<int>(std::lround(l)), static_cast<int>(std::lround(t)), 0, 0};
  part.w = static_cast<int>(std::lround(l + partSize.x)) - part.x;
  part.h = static_cast<int>(std::lround(t + partSize.y)) - part.y;
  SDL_Rect clip;
  // The window must not reach outside the viewport, and when the two do not meet there is nothing
  // to draw.
  if (!SDL_IntersectRect(&part, &_viewportClip, &clip)) return;
  SetClip(&clip);
  DrawShape(art, item.screenCenter, item.screenSize, 0.0f, item.color);
  // Without this the items that follow would be cut to this bar's window.
  SetClip(&_viewportClip);
}

void DrawListRenderer::DrawParticles(const DrawItem& item) {
  const ParticleEmitter* emitter = item.Particles();
  const Affine2& m = item.world;
  const float sy = std::sqrt(m.c * m.c + m.d * m.d);
  if (sy <= 0.0f || item.opacity <= 0.0f) return;
  // ApplyVector below already includes the world scale, so it is divided out here to avoid
  // counting it twice. With a pixelScale of 200 and sy = 2, ppu is 100: a particle 1 local unit up
  // is 2 world units away and lands 200 pixels above the centre. The check above rules out
  // division by zero.
  const float ppu = item.pixelScale / sy;  // screen pixels per world unit
  const SpriteArt disc{ArtShape::Circle, 0.0f};
  for (const Particle& p : emitter->Particles()) {
    const Vec2 d = m.ApplyVector(p.position);
    const Vec2 at{item.screenCenter.x + d.x * ppu, item.screenCenter.y - d.y * ppu};
    const float px = p.size * item.pixelScale;
    Color c = p.color;
    c.a = p.Alpha() * item.opacity;
    // Specks under half a pixel and faded particles are skipped.
    if (px < 0.5f || c.a <= 0.0f) continue;
    DrawShape(disc, at, {px, px}, 0.0f, c);
  }
}

void DrawListRenderer::DrawAdScreen(LocalAdNetwork& ads) {
  const float s = CanvasScale();
  if (ads.IsBannerVisible()) {
    // A banner strip along the bottom of the view (or the right edge), as a vendor's would sit.
    const bool right = ads.BannerStyle() == AdShowStyle::BannerRight;
    const Rect strip = AdScreenLayout::Banner(right, _canvasSize);
    const Vec2 size = strip.Size();
    const Vec2 centre = strip.Center();
    DrawShape({ArtShape::Rect, 0.0f}, CanvasToScreen(centre), size * s, 0.0f, Color::FromBytes(0x26, 0x32, 0x38));
    _text->DrawCentred("Advertisement", CanvasToScreen(centre), 40.0f * s, true, Color::FromBytes(0xCF, 0xD8, 0xDC));
  }
  const AdScreenState screen = ads.Screen();
  if (!screen.visible) {
    // Forgets the length once the screen closes, so the next ad measures its own.
    _adTotalSeconds = 0.0;
    return;
  }
  // The time left when the screen is first seen counts as the full length. The minimum keeps the
  // division below away from zero.
  if (_adTotalSeconds <= 0.0) _adTotalSeconds = std::max(screen.secondsLeft, 0.001);
  const SpriteArt rect{ArtShape::Rect, 0.0f};
  const SpriteArt card{ArtShape::RoundedRect, 0.06f};
  DrawShape(rect, _viewport.Center(), {_viewport.width, _viewport.height}, 0.0f,
            Color::FromBytes(0x12, 0x16, 0x1F, 240));
  const Rect box = AdScreenLayout::Card(_canvasSize);
  DrawShape(card, CanvasToScreen(box.Center()), box.Size() * s, 0.0f, Color::FromBytes(0xFA, 0xFB, 0xFC));
  const Color ink = Color::FromBytes(0x26, 0x32, 0x38);
  const Color soft = Color::FromBytes(0x78, 0x90, 0x9C);
  // Canvas y grows upwards, so y + height is the card's top and the text lines step down from it.
  _text->DrawCentred("Advertisement", CanvasToScreen({box.Center().x, box.y + box.height - 120.0f}), 64.0f * s, true, ink);
  const char* kind = screen.kind == AdKind::RewardedVideo ? "Rewarded video" : "Interstitial";
  _text->DrawCentred(kind, CanvasToScreen({box.Center().x, box.y + box.height - 210.0f}), 44.0f * s, false, soft);
  _text->DrawCentred(screen.placement, CanvasToScreen({box.Center().x, box.y + box.height - 280.0f}), 36.0f * s, false, soft);
  // The countdown: a ring that empties as the ad plays, with the seconds left inside.
  const Vec2 ringCentre = CanvasToScreen(AdScreenLayout::CountdownCentre(_canvasSize));
  const float d = AdScreenLayout::COUNTDOWN_RADIUS * 2.0f * s;
  DrawShape({ArtShape::Ring, 0.18f}, ringCentre, {d, d}, 0.0f, Color::FromBytes(0xE3, 0xE8, 0xEC));
  // If 5 seconds were left at first, 2 seconds left gives 0.4 of the ring. The clamp holds the
  // ring within a full turn should the time left ever exceed the first reading.
  const float left = static_cast<float>(std::clamp(screen.secondsLeft / _adTotalSeconds, 0.0, 1.0));
  if (left > 0.0f) {
    DrawRadial({ArtShape::Ring, 0.18f}, ringCentre, {d, d}, 0.0f, ToSdl(Color::FromBytes(0x29, 0x79, 0xFF)), left,
               FillOrigin::Top, true);
  }
  const std::string seconds =
      screen.secondsLeft > 0.0 ? fmt::format("{}", static_cast<int>(std::ceil(screen.secondsLeft))) : "\xE2\x9C\x93";
  _text->DrawCentred(seconds, ringCentre, 72.0f * s, true, ink);
  if (screen.closeButtonVisible) {
    const Rect close = AdScreenLayout::CloseButton(_canvasSize);
    const Vec2 c = CanvasToScreen(close.Center());
    DrawShape({ArtShape::Circle, 0.0f}, c, close.Size() * s, 0.0f, Color::FromBytes(0xFA, 0xFB, 0xFC, 230));
    _text->DrawCentred("\xC3\x97", c, 84.0f * s, true, ink);
  }
}

}  // namespace engine
