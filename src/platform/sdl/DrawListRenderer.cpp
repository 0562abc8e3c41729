/*
 * Draws a list of scene items, and the ad pieces above them, through SDL or straight into a
 * software surface, and can limit the work to the parts that differ from the last frame. Draw
 * gives each piece a key and a fingerprint; PlanDamage compares these with the last frame's and
 * collects the rectangles to redraw. The shape functions report their pixels through Touch before
 * drawing, so the same code both measures a piece and paints it. The clip, the touched bounds and
 * the redraw rectangle are shared state, valid between BeginFrame and EndFrame.
 */
#include "platform/sdl/DrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/render/AdScreenLayout.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/DrawListFingerprint.h"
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
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A point of a box centred on `centre`, given from the centre in unturned screen pixels.
struct Turn {
  Vec2 centre;
  float cs = 1.0f, sn = 0.0f;
  // Zero degrees keeps the exact cosine 1 and sine 0, so unturned points pick up no trigonometric
  // rounding. At 90 degrees the point (1, 0) lands one pixel above the centre.
  Turn(Vec2 c, float degrees) : centre(c) {
    if (degrees != 0.0f) {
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
  // One flag serves the whole program, so a failure of a second kind of piece is not logged once a
  // first has been.
  static bool logged = false;
  if (logged) return;
  logged = true;
  Log::ErrorF("The renderer could not draw {} ({})", what, SDL_GetError());
}

}  // namespace

// The renderer counts as software when the shape cache picks nearest sampling for it. That choice
// later decides which pieces may be cut at a redraw edge and when turned textures need a temporary
// change of filter.
DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer)
    : _renderer(renderer),
      _software(ShapeCache::ScaleModeFor(renderer) == SDL_ScaleModeNearest),
      _canvas(std::make_unique<SoftwareCanvas>()),
      _shapes(std::make_unique<ShapeCache>(renderer)),
      _text(std::make_unique<TextRenderer>(renderer)),
      _catalog(SpriteArtCatalog::Shared()) {}

// Defined here because the unique_ptr members can be destroyed only where their types are
// complete.
DrawListRenderer::~DrawListRenderer() = default;

// Sets the clip for the pieces that follow; null means the whole output. The wanted clip is kept
// in _logicalClip apart from the one really applied, because Touch must report a piece's full
// extent even while a smaller rectangle is being redrawn.
void DrawListRenderer::SetClip(const SDL_Rect* rect) {
  // What the whole frame would clip to; a redraw cuts that down to the rectangle redrawn.
  _logicalClip = rect != nullptr ? *rect : _output;
  _clipEmpty = false;
  if (_redrawRect == nullptr) {
    SDL_RenderSetClipRect(_renderer, rect);
    if (_directSurface != nullptr) _canvas->SetClip(_logicalClip);
    return;
  }
  SDL_Rect actual{};
  if (!SDL_IntersectRect(&_logicalClip, _redrawRect, &actual)) {
    // With no overlap, this flag makes Touch answer false, and the draw functions stop before they
    // issue anything.
    _clipEmpty = true;
    actual = SDL_Rect{_redrawRect->x, _redrawRect->y, 0, 0};
  }
  SDL_RenderSetClipRect(_renderer, &actual);
  if (_directSurface != nullptr) _canvas->SetClip(actual);
}

// Tells whether the caller may write to the surface itself. SDL queues its commands, so waiting
// ones are flushed first; otherwise an earlier piece drawn through SDL would land on top of a
// later one written directly. Call it right before writing, not ahead of time.
bool DrawListRenderer::Direct() {
  if (!_direct) return false;
  if (_sdlPending) {
    SDL_RenderFlush(_renderer);
    _sdlPending = false;
  }
  return true;
}

namespace {

SDL_Rect UnionOf(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// One side is widened before the multiplication, so that large rectangles do not overflow int.
long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// Rectangles closer than this are redrawn as one: a few larger rectangles cost less than many
// small ones, each of which walks the list.
constexpr int DAMAGE_GAP = 8;
constexpr std::size_t MAX_DAMAGE_RECTS = 8;

// Adds `r` to a set of rectangles that do not overlap, merging it with those it overlaps or
// nearly touches.
void AddDamage(std::vector<SDL_Rect>& rects, SDL_Rect r) {
  // Empty bounds come from pieces that drew nothing and add no damage.
  if (r.w <= 0 || r.h <= 0) return;
  // The search starts again after each merge, because the grown rectangle can now reach ones that
  // were already passed over.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const SDL_Rect near{rects[i].x - DAMAGE_GAP, rects[i].y - DAMAGE_GAP, rects[i].w + 2 * DAMAGE_GAP,
                          rects[i].h + 2 * DAMAGE_GAP};
      // The old rectangle is widened by the gap on each side and must then truly overlap. One
      // spanning 0 to 10 is tested as -8 to 18, so a new one starting at 17 merges and one
      // starting at 18 stays apart.
      if (SDL_HasIntersection(&near, &r)) {
        r = UnionOf(r, rects[i]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  rects.push_back(r);
  while (rects.size() > MAX_DAMAGE_RECTS) {
    // The two whose union wastes least become one.
    std::size_t bestA = 0, bestB = 1;
    // The rectangles do not overlap, so a waste is never negative and -1 can stand for no pair
    // seen yet.
    long long bestWaste = -1;
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        const long long waste = Area(UnionOf(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
        if (bestWaste < 0 || waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    }
    const SDL_Rect both = UnionOf(rects[bestA], rects[bestB]);
    // The higher index goes first; erasing bestA first would shift bestB by one place.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestA));
    // The union may cover other rectangles as well, so it goes through the same merging. Two were
    // removed and at most one comes back, so the nested call finds the set within the limit.
    AddDamage(rects, both);
  }
}

// Declared ahead because Draw calls it, while its definition needs the bar helpers further down.
std::uint64_t ItemHash(const DrawItem& item);

// Keys of the two pieces drawn over the list.
const char AD_BANNER_KEY = 0;
// These two serve by address alone, compared with the item sources used as keys; their value is
// not read. They must remain separate objects, or the banner and the ad screen could not be told
// apart.
const char AD_SCREEN_KEY = 0;

// The pitch counts bytes, so the row offset is applied to a byte pointer before the cast to 32-bit
// pixels.
std::uint32_t* Row(SDL_Surface* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

}  // namespace

// Records the pixels a piece is about to cover and answers whether to really draw it. The bounds
// are cut to the logical clip and joined over all calls made for one piece. They are recorded even
// when the answer is false, which is what lets PlanDamage measure a piece by running its ordinary
// drawing code. A draw function must therefore call this before it changes a pixel.
bool DrawListRenderer::Touch(SDL_Rect pixels, bool sdl) {
  SDL_Rect cut;
  if (pixels.w > 0 && pixels.h > 0 && SDL_IntersectRect(&pixels, &_logicalClip, &cut)) {
    _touched = _touchedAny ? UnionOf(_touched, cut) : cut;
    _touchedAny = true;
    // Marks the piece as one that must not be cut at a redraw edge; PlanDamage then widens the
    // rectangles it crosses.
    if (sdl && _software) _touchedCutUnsafe = true;
  }
  return !_measuring && !_clipEmpty;
}

bool DrawListRenderer::TouchVertices(const SDL_Vertex* v, std::size_t count) {
  if (count == 0) return false;
  float l = v[0].position.x, r = l, t = v[0].position.y, b = t;
  for (std::size_t i = 1; i < count; ++i) {
    l = std::min(l, v[i].position.x);
    r = std::max(r, v[i].position.x);
    t = std::min(t, v[i].position.y);
    b = std::max(b, v[i].position.y);
  }
  return TouchF(l, t, r, b, 1, true);
}

bool DrawListRenderer::TouchTurned(Vec2 centre, Vec2 size, float rotation) {
  // The turned box's own bounds, and a little more: SDL turns a picture of whole pixels.
  const Turn turn(centre, rotation);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const SDL_Vertex v[4] = {Vertex(turn(-hx, -hy), {}), Vertex(turn(hx, -hy), {}), Vertex(turn(hx, hy), {}),
                           Vertex(turn(-hx, hy), {})};
  float l = v[0].position.x, r = l, t = v[0].position.y, b = t;
  for (const SDL_Vertex& p : v) {
    l = std::min(l, p.position.x);
    r = std::max(r, p.position.x);
    t = std::min(t, p.position.y);
    b = std::max(b, p.position.y);
  }
  return TouchF(l, t, r, b, 3, true);
}

// Rounds outward before adding the margin, so partly covered pixels count. With a margin of 1, a
// span from 10.4 to 20.2 becomes 9 to 22.
bool DrawListRenderer::TouchF(float left, float top, float right, float bottom, int margin, bool sdl) {
  const int l = static_cast<int>(std::floor(left)) - margin;
  const int t = static_cast<int>(std::floor(top)) - margin;
  const int r = static_cast<int>(std::ceil(right)) + margin;
  const int b = static_cast<int>(std::ceil(bottom)) + margin;
  return Touch({l, t, r - l, b - t}, sdl);
}

void DrawListRenderer::BeginFrame(const DrawList& list) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(_renderer, &outW, &outH);
  _output = {0, 0, outW, outH};
  _viewport = list.Viewport();
  _canvasRect = list.CanvasRect();
  _canvasSize = list.CanvasSize();
  _canvasScale = list.CanvasScale();
  // A list without a usable viewport is drawn over the whole output.
  if (_viewport.width <= 0.0f || _viewport.height <= 0.0f) {
    _viewport = {0.0f, 0.0f, static_cast<float>(outW), static_cast<float>(outH)};
  }
  if (_canvasRect.width <= 0.0f || _canvasRect.height <= 0.0f) {
    _canvasRect = _viewport;
    // Without a canvas, a 1080 by 1920 layout is fitted into the view by the tighter axis. A 540
    // by 1200 view gives min(0.5, 0.625) = 0.5, and so a canvas of 1080 by 2400.
    _canvasScale = std::min(_viewport.width / 1080.0f, _viewport.height / 1920.0f);
    _canvasSize = {_viewport.width / _canvasScale, _viewport.height / _canvasScale};
  }
  // Direct drawing needs a surface of exactly the output's size, because both paths use the same
  // pixel coordinates without any scaling.
  _direct = SoftwareCanvas::Supports(_directSurface) && _directSurface->w == outW && _directSurface->h == outH;
  if (_direct) _canvas->Begin(_directSurface);
  _sdlPending = false;
  _text->UseCanvas(_direct ? _canvas.get() : nullptr, this);
  _viewportClip = {static_cast<int>(std::lround(_viewport.x)), static_cast<int>(std::lround(_viewport.y)),
                   static_cast<int>(std::lround(_viewport.width)), static_cast<int>(std::lround(_viewport.height))};
  _redrawRect = nullptr;
  _measuring = false;
}

void DrawListRenderer::EndFrame() {
  // This has to be cleared before SetClip, which would otherwise cut the clip down to a redraw
  // rectangle instead of lifting it.
  _redrawRect = nullptr;
  SetClip(nullptr);
  _text->UseCanvas(nullptr, nullptr);
  _shapes->EndFrame();
  _text->EndFrame();
}

// Draws or measures the piece at this index of _next and leaves its extent in the touched fields,
// which are reset first. Indices below the list's size are list items; the ones after it are ad
// pieces, recognised by key. Draw must therefore append the ad entries after all the items.
void DrawListRenderer::DrawOne(std::size_t index, const DrawList& list, LocalAdNetwork* ads) {
  _touchedAny = false;
  _touchedCutUnsafe = false;
  _touched = SDL_Rect{};
  if (index < list.Size()) {
    const DrawItem& item = list[index];
    switch (item.kind) {
      case DrawKind::Sprite:
        DrawSprite(item);
        break;
      case DrawKind::Image:
        DrawImage(item);
        break;
      case DrawKind::Text:
        _text->Draw(item, *item.Text());
        break;
      case DrawKind::Particles:
        DrawParticles(item);
        break;
      case DrawKind::None:
        break;
    }
  } else if (ads != nullptr && _next[index].key == &AD_BANNER_KEY) {
    DrawAdBanner(*ads);
  } else if (ads != nullptr) {
    DrawAdScreen(*ads);
  }
}

void DrawListRenderer::Render(const DrawList& list, LocalAdNetwork* ads) { Draw(list, ads, true); }

// The returned rectangles live in this object and are replaced by the next draw. After a full
// redraw there is one, covering the whole output.
const std::vector<SDL_Rect>& DrawListRenderer::RenderChanges(const DrawList& list, LocalAdNetwork* ads) {
  Draw(list, ads, false);
  return _damage;
}

// Runs a frame: fingerprint the pieces, choose between a full and a partial redraw, draw, then
// keep the entries for the next comparison. A partial redraw relies on the target still holding
// the last frame's pixels.
void DrawListRenderer::Draw(const DrawList& list, LocalAdNetwork* ads, bool whole) {
  BeginFrame(list);
  // What the whole frame shares; when it changes, everything is drawn again.
  DrawHash frame;
  AddDrawFrame(frame, list);
  frame.Number(_output.w);
  frame.Number(_output.h);
  frame.Number(_direct);
  // Another surface does not hold the last frame's pixels, so a changed pointer forces a full
  // redraw.
  frame.Number(static_cast<const void*>(_directSurface));
  whole = whole || !_frameKnown || frame.Value() != _frameHash;

  // One entry per piece to draw, with its fingerprint.
  _next.clear();
  // Entries follow the list's order, so an index into _next is also the index of the item. The
  // bounds start empty and are filled in by measuring, by drawing, or from the last frame.
  for (const DrawItem& item : list.Items()) _next.push_back({item.source, ItemHash(item), {}, false, true});
  if (ads != nullptr) {
    if (ads->IsBannerVisible()) {
      DrawHash h;
      h.Number(ads->BannerStyle() ? static_cast<int>(*ads->BannerStyle()) : -1);
      _next.push_back({&AD_BANNER_KEY, h.Value(), {}, false, true});
    }
    const AdScreenState screen = ads->Screen();
    if (screen.visible) {
      DrawHash h;
      h.Number(static_cast<int>(screen.kind));
      h.Text(screen.placement);
      h.Number(screen.secondsLeft);
      h.Number(screen.closeButtonVisible);
      _next.push_back({&AD_SCREEN_KEY, h.Value(), {}, false, true});
    } else {
      // With no ad screen up, the remembered length is forgotten, so the next ad's countdown
      // starts from a full ring.
      _adTotalSeconds = 0.0;
    }
  }
  if (!whole) {
    PlanDamage(list, ads);
    long long area = 0;
    for (const SDL_Rect& r : _damage) area += Area(r);
    // Most of the screen changed: one pass over everything costs less.
    if (area * 2 > Area(_output)) whole = true;
  }
  const SDL_Color bg = ToSdl(list.Background());
  if (whole) {
    _damage.assign(1, _output);
    SetClip(nullptr);
    if (_direct) {
      _canvas->Fill(_output, SDL_Color{bg.r, bg.g, bg.b, 255});
    } else {
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
      SDL_RenderClear(_renderer);
    }
    // The background covers the whole output, while the pieces are confined to the viewport.
    SetClip(&_viewportClip);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    for (std::size_t i = 0; i < _next.size(); ++i) {
      DrawOne(i, list, ads);
      // The next frame needs these bounds to know which pixels to repair when this piece moves,
      // changes or goes away.
      _next[i].bounds = _touchedAny ? _touched : SDL_Rect{};
      _next[i].cutUnsafe = _touchedCutUnsafe;
    }
  } else {
    // The pixels as they were, so that a rectangle whose pixels all came out the same is not
    // handed on to be shown.
    if (_direct) {
      // Commands still queued in SDL have to reach the surface before its pixels are copied.
      SDL_RenderFlush(_renderer);
      std::size_t saved = 0;
      for (const SDL_Rect& r : _damage) saved += static_cast<std::size_t>(Area(r));
      // The rectangles are stored one after another, row by row, without gaps. The comparison
      // further down has to read them in the same order.
      _before.resize(saved);
      auto out = _before.begin();
      for (const SDL_Rect& r : _damage) {
        for (int y = r.y; y < r.y + r.h; ++y) out = std::copy_n(Row(_directSurface, y) + r.x, r.w, out);
      }
    }
    for (const SDL_Rect& r : _damage) {
      // This points into _damage, so the vector must not change while the loop runs.
      _redrawRect = &r;
      SetClip(nullptr);
      if (_direct) {
        _canvas->Fill(r, SDL_Color{bg.r, bg.g, bg.b, 255});
      } else {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(_renderer, &r);
      }
      SetClip(&_viewportClip);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
      for (std::size_t i = 0; i < _next.size(); ++i) {
        // Unchanged pieces are drawn again as well where they meet the rectangle, since the
        // background fill has just wiped them. Keeping the list's order keeps what lies on top on
        // top.
        if (SDL_HasIntersection(&_next[i].bounds, &r)) DrawOne(i, list, ads);
      }
    }
    _redrawRect = nullptr;
    if (_direct) {
      SDL_RenderFlush(_renderer);
      _sdlPending = false;
      auto in = _before.cbegin();
      std::size_t kept = 0;
      for (std::size_t k = 0; k < _damage.size(); ++k) {
        const SDL_Rect r = _damage[k];
        bool same = true;
        // The saved position moves on even after a difference is found, so that the next rectangle
        // starts at its own pixels.
        for (int y = r.y; y < r.y + r.h; ++y, in += r.w) {
          if (same) same = std::equal(in, in + r.w, Row(_directSurface, y) + r.x);
        }
        // Rectangles that did change move to the front of the list in place; the rest are dropped
        // by the resize. Without a direct surface there are no pixels to compare, and all planned
        // rectangles are reported.
        if (!same) _damage[kept++] = r;
      }
      _damage.resize(kept);
    }
  }
  EndFrame();
  // The swap makes this frame's entries the old ones and hands the previous storage back for
  // reuse.
  _drawn.swap(_next);
  _frameHash = frame.Value();
  _frameKnown = true;
}

// Fills _damage with the rectangles to redraw and sets the bounds of every entry in _next. It
// matches pieces with the last frame's, finds those that kept their order, damages the old and new
// places of the others, and lastly widens rectangles around pieces that must not be cut.
void DrawListRenderer::PlanDamage(const DrawList& list, LocalAdNetwork* ads) {
  _damage.clear();
  const std::size_t n = _next.size();
  // Each piece's entry of the last frame: by position when the pieces are the same ones in the
  // same order (most frames), else by key.
  _matched.assign(n, -1);
  _oldUsed.assign(_drawn.size(), 0);
  bool samePieces = _drawn.size() == n;
  for (std::size_t i = 0; samePieces && i < n; ++i) samePieces = _drawn[i].key == _next[i].key;
  if (samePieces) {
    for (std::size_t i = 0; i < n; ++i) _matched[i] = static_cast<int>(i);
  } else {
    _oldIndex.clear();
    for (std::size_t j = 0; j < _drawn.size(); ++j) _oldIndex.emplace(_drawn[j].key, static_cast<int>(j));
    for (std::size_t i = 0; i < n; ++i) {
      const auto it = _oldIndex.find(_next[i].key);
      // An old entry can be claimed once; a second new piece with the same key counts as newly
      // added.
      if (it == _oldIndex.end() || _oldUsed[static_cast<std::size_t>(it->second)] != 0) continue;
      _matched[i] = it->second;
      _oldUsed[static_cast<std::size_t>(it->second)] = 1;
    }
    // The marks are cleared because the array now takes a second meaning: the old entries that
    // still have a piece in this frame.
    _oldUsed.assign(_drawn.size(), 0);
  }
  // The longest run of pieces that kept their order stays; the others moved over or under
  // something and are drawn afresh.
  _keep.assign(n, 0);
  _tails.clear();
  _parents.assign(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const int m = _matched[i];
    if (m < 0) continue;
    // _tails[k] is the piece that ends a run of k + 1 pieces at the lowest old position found so
    // far, and _parents links each piece to the one before it. With old positions 2, 0, 1 the
    // second piece replaces the first as the tail and the third extends it, so the last two are
    // kept and the first is drawn afresh.
    const auto at = std::lower_bound(_tails.begin(), _tails.end(), m, [&](int tail, int value) {
      return _matched[static_cast<std::size_t>(tail)] < value;
    });
    if (at != _tails.begin()) _parents[i] = *(at - 1);
    if (at == _tails.end()) {
      _tails.push_back(static_cast<int>(i));
    } else {
      *at = static_cast<int>(i);
    }
  }
  // Following the links back from the last tail visits the pieces of the longest run.
  for (int i = _tails.empty() ? -1 : _tails.back(); i >= 0; i = _parents[static_cast<std::size_t>(i)]) {
    _keep[static_cast<std::size_t>(i)] = 1;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int m = _matched[i];
    if (m >= 0) {
      const Drawn& was = _drawn[static_cast<std::size_t>(m)];
      _oldUsed[static_cast<std::size_t>(m)] = 1;
      // Both conditions are needed: a piece with the same look that changed its place in the order
      // may now cover, or be covered by, something else. A piece that passes both takes over its
      // old bounds without being measured.
      if (_keep[i] != 0 && was.hash == _next[i].hash) {
        _next[i].bounds = was.bounds;
        _next[i].cutUnsafe = was.cutUnsafe;
        _next[i].changed = false;
        continue;
      }
      // The old place has to be repaired even when the piece is now drawn elsewhere; the new place
      // is added after measuring.
      AddDamage(_damage, was.bounds);
    }
    _next[i].changed = true;
  }
  for (std::size_t j = 0; j < _drawn.size(); ++j) {
    // Old entries without a match are pieces that went away, and what lay beneath them must show
    // again.
    if (_oldUsed[j] == 0) AddDamage(_damage, _drawn[j].bounds);
  }
  // Where the changed pieces land now: measured by drawing them without touching a pixel.
  SetClip(&_viewportClip);
  _measuring = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (!_next[i].changed) continue;
    DrawOne(i, list, ads);
    _next[i].bounds = _touchedAny ? _touched : SDL_Rect{};
    _next[i].cutUnsafe = _touchedCutUnsafe;
    AddDamage(_damage, _next[i].bounds);
  }
  _measuring = false;
  // A piece that must not be cut short and crosses a rectangle's edge widens that rectangle.
  for (bool grew = !_damage.empty(); grew;) {
    grew = false;
    for (const Drawn& d : _next) {
      if (!d.cutUnsafe || d.bounds.w <= 0) continue;
      for (std::size_t k = 0; k < _damage.size(); ++k) {
        if (SDL_HasIntersection(&d.bounds, &_damage[k]) && !Contains(_damage[k], d.bounds)) {
          const SDL_Rect wider = UnionOf(_damage[k], d.bounds);
          // AddDamage may merge and reorder the rectangles, so the search for this piece stops
          // here. The outer loop then runs again, because a widened rectangle can reach further
          // pieces that must not be cut.
          _damage.erase(_damage.begin() + static_cast<std::ptrdiff_t>(k));
          AddDamage(_damage, wider);
          grew = true;
          break;
        }
      }
    }
  }
}

// Canvas y grows upward and screen y downward, hence the minus. With a 1080 by 1920 canvas at
// scale 0.5, centred on (270, 480), the point (540, 1920) lands on (270, 0).
Vec2 DrawListRenderer::CanvasToScreen(Vec2 canvas) const {
  // As the camera maps it: the canvas centred on its band of the screen.
  const float s = CanvasScale();
  const Vec2 centre = _canvasRect.Center();
  return {centre.x + (canvas.x - _canvasSize.x * 0.5f) * s, centre.y - (canvas.y - _canvasSize.y * 0.5f) * s};
}

void DrawListRenderer::DrawSprite(const DrawItem& item) {
  // Returning before any Touch leaves the bounds empty, so an invisible sprite causes no redraw.
  if (item.color.a <= 0.0f) return;
  DrawShape(_catalog.ForRenderer(*item.Sprite()), item.screenCenter, item.screenSize, item.screenRotation, item.color);
}

// Tints the colour and passes the shape to the function that draws it. Raised tiles and coins come
// back here with simple shapes, one call for each layer, and Touch joins the extents of those
// layers.
void DrawListRenderer::DrawShape(const SpriteArt& art, Vec2 centre, Vec2 size, float rotation, Color color) {
  if (art.tint != Color::White()) {
    color = Color(color.r * art.tint.r, color.g * art.tint.g, color.b * art.tint.b, color.a * art.tint.a);
  }
  const SDL_Color c = ToSdl(color);
  // The byte value is tested, so an alpha that rounds to zero is skipped too: 0.001 gives 0.255
  // and so 0.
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
      // The parameter is a fraction of the shorter side: 0.06 on a 200 by 400 box is a radius of
      // 12 pixels.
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
      if (rotation == 0.0f) {
        // The side is measured between the rounded edges, as DrawTexturedShape places them. A
        // width of 9.6 around 20.5 runs from 16 to 25, so 9 pixels are wanted and not 10.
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
Color Lighten(Color c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}
}  // namespace

void DrawListRenderer::DrawRaisedTile(Vec2 centre, Vec2 size, float corner, float rotation, Color color) {
  // A tile seen from a little above: its darker bottom edge shows under the face, and a band of
  // light lies along the face's top. The face keeps the tile's own colour.
  const Turn turn(centre, rotation);
  const SpriteArt rounded{ArtShape::RoundedRect, corner};
  // On a tile 100 high the edge is 7: the face is 93 high and centred 3.5 higher, so the tops
  // coincide and 7 pixels of the dark tile show below. The offsets pass through turn so that the
  // layers stay together on a turned tile.
  const float edge = size.y * 0.07f;
  DrawShape(rounded, centre, size, rotation, Shade(color, 0.72f));
  const SDL_FPoint face = turn(0.0f, -edge * 0.5f);
  DrawShape(rounded, {face.x, face.y}, {size.x, size.y - edge}, rotation, color);
  const SDL_FPoint light = turn(0.0f, -size.y * 0.5f + size.y * 0.13f);
  DrawShape({ArtShape::RoundedRect, 0.5f}, {light.x, light.y}, {size.x * 0.72f, size.y * 0.1f}, rotation,
            Lighten(color, 0.28f));
}

void DrawListRenderer::DrawCoin(Vec2 centre, Vec2 size, float rotation, Color color) {
  // A gold piece whatever the tint's hue: a darker rim, the face, a raised inner ring.
  const Turn turn(centre, rotation);
  const SpriteArt disc{ArtShape::Circle, 0.0f};
  DrawShape(disc, centre, size, rotation, Shade(color, 0.74f));
  // The layers are painted back to front. On a coin of 100 the face is 86 wide and sits 3 above
  // the centre, the ring of 60 shares the face's centre, and a highlight of 16 lies to the upper
  // left.
  const SDL_FPoint face = turn(0.0f, -size.y * 0.03f);
  DrawShape(disc, {face.x, face.y}, size * 0.86f, rotation, color);
  DrawShape({ArtShape::Ring, 0.16f}, {face.x, face.y}, size * 0.6f, rotation, Shade(color, 0.84f));
  const SDL_FPoint shine = turn(-size.x * 0.18f, -size.y * 0.22f);
  DrawShape(disc, {shine.x, shine.y}, size * 0.16f, rotation, Lighten(color, 0.6f));
}

void DrawListRenderer::SetFillColor(SDL_Color c) {
  // An opaque fill needs no blending; the software renderer fills several times faster without.
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
}

void DrawListRenderer::DrawQuad(Vec2 centre, Vec2 size, float rotation, SDL_Color c) {
  if (rotation == 0.0f) {
    // The edges are rounded, not the width, so boxes that share an edge meet without a gap or an
    // overlap. A box from 10.4 to 20.6 covers 10 to 21, and a neighbour that begins at 20.6 begins
    // at 21.
    const int l = static_cast<int>(std::lround(centre.x - size.x * 0.5f));
    const int t = static_cast<int>(std::lround(centre.y - size.y * 0.5f));
    const int r = static_cast<int>(std::lround(centre.x + size.x * 0.5f));
    const int b = static_cast<int>(std::lround(centre.y + size.y * 0.5f));
    const SDL_Rect rect{l, t, r - l, b - t};
    if (rect.w <= 0 || rect.h <= 0 || !Touch(rect, false)) return;
    if (Direct()) {
      _canvas->Fill(rect, c);
    } else {
      SetFillColor(c);
      SDL_RenderFillRect(_renderer, &rect);
      Sdl();
    }
    return;
  }
  const Turn turn(centre, rotation);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const SDL_Vertex v[4] = {Vertex(turn(-hx, -hy), c), Vertex(turn(hx, -hy), c), Vertex(turn(hx, hy), c),
                           Vertex(turn(-hx, hy), c)};
  if (!TouchVertices(v, 4)) return;
  SetFillColor(c);
  Sdl();
  // Two triangles that share the diagonal from corner 0 to corner 2.
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  if (SDL_RenderGeometry(_renderer, nullptr, v, 4, indices, 6) != 0) LogDrawFailure("a turned rectangle");
}

void DrawListRenderer::DrawTexturedShape(SDL_Texture* texture, const CoverageMask& mask, Vec2 centre, Vec2 size,
                                         float rotation, SDL_Color c) {
  if (texture == nullptr) return;
  // Textures come from the shared cache, so the colour left by an earlier piece must be replaced
  // before each use.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const int pad = ShapeCache::PAD;
  // The texture has a clear border of PAD pixels, which is left out so that the shape fills the
  // box exactly.
  const SDL_Rect src{pad, pad, w - 2 * pad, h - 2 * pad};
  if (rotation == 0.0f) {
    const float l = std::round(centre.x - size.x * 0.5f);
    const float t = std::round(centre.y - size.y * 0.5f);
    const SDL_FRect dst{l, t, std::round(centre.x + size.x * 0.5f) - l, std::round(centre.y + size.y * 0.5f) - t};
    const bool oneToOne = int(dst.w) == src.w && int(dst.h) == src.h;
    // A one-to-one copy with a mask covers exactly these pixels and may be cut anywhere. Any other
    // copy gets a margin of one pixel and is reported as drawn by SDL.
    if (!TouchF(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, oneToOne ? 0 : 1, !oneToOne || mask.alpha == nullptr)) {
      return;
    }
    if (mask.alpha != nullptr && oneToOne && Direct()) {
      _canvas->Blit(mask, src, int(dst.x), int(dst.y), c);
      return;
    }
    Sdl();
    SDL_RenderCopyF(_renderer, texture, &src, &dst);
  } else {
    const SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    if (!TouchTurned(centre, size, rotation)) return;
    Sdl();
    // Straight copies are one to one and stay sharp sampled nearest; a turned one is filtered,
    // or its edges come out jagged (the wheel's icons).
    if (_software) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // SDL turns clockwise for positive angles, while rotations here are counter-clockwise, hence
    // the minus.
    SDL_RenderCopyExF(_renderer, texture, &src, &dst, -rotation, nullptr, SDL_FLIP_NONE);
    // The texture is shared with straight copies, which rely on nearest sampling, so the filter is
    // put back at once.
    if (_software) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  }
}

void DrawListRenderer::DrawRoundedRect(Vec2 centre, Vec2 size, float radius, float rotation, SDL_Color c) {
  // The last limit keeps the corner texture, with its side of 2 * r + 2, within the cache's
  // largest size.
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
    // Rounding can leave the box smaller than the radius expects; limiting r again keeps opposite
    // corners from overlapping. A width of 15 allows at most 7.
    r = std::min({r, w / 2, h / 2});
    SDL_Texture* corner = r >= 1 ? _shapes->Get(ShapeCache::Kind::Corner, 2 * r + 2) : nullptr;
    if (corner == nullptr) {
      DrawQuad(centre, size, 0.0f, c);
      return;
    }
    // The corner texture holds four quarter discs of r pixels with two pixels between them. For r
    // = 8 its side is 18 and the right and lower pieces start at 10.
    const SDL_Rect srcTL{0, 0, r, r}, srcTR{r + 2, 0, r, r}, srcBL{0, r + 2, r, r}, srcBR{r + 2, r + 2, r, r};
    const SDL_Rect dstTL{l, t, r, r}, dstTR{rt - r, t, r, r}, dstBL{l, b - r, r, r}, dstBR{rt - r, b - r, r, r};
    // The middle band takes the full width and the other two fit between the corners. No pieces
    // overlap, since a translucent colour would be blended twice there. A band can come out empty,
    // as when the height equals 2 * r, and is skipped below.
    const SDL_Rect bands[3] = {{l, t + r, w, h - 2 * r}, {l + r, t, w - 2 * r, r}, {l + r, b - r, w - 2 * r, r}};
    if (!Touch({l, t, w, h}, false)) return;
    if (Direct()) {
      const CoverageMask mask = _shapes->Mask(ShapeCache::Kind::Corner, 2 * r + 2);
      _canvas->Blit(mask, srcTL, dstTL.x, dstTL.y, c);
      _canvas->Blit(mask, srcTR, dstTR.x, dstTR.y, c);
      _canvas->Blit(mask, srcBL, dstBL.x, dstBL.y, c);
      _canvas->Blit(mask, srcBR, dstBR.x, dstBR.y, c);
      for (const SDL_Rect& band : bands) {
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
  // The texture is split like the mesh: the corners keep their size and the two pixels between
  // them are stretched over the middle. For r = 8 the cuts lie at 0, 8/18, 10/18 and 1.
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
      // A row has four points, so a + 4 lies directly below a. Nine cells of two triangles make
      // the 54 indices.
      const int quad[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
      for (int k : quad) indices[n++] = k;
    }
  }
  if (!TouchVertices(v, 16)) return;
  Sdl();
  if (SDL_RenderGeometry(_renderer, corner, v, 16, indices, 54) != 0) LogDrawFailure("a turned tile");
}

// Draws the part of a shape swept by an angle, as a fan of triangles from the centre out to the
// box's edge. A shape without a cached texture here is filled as a plain box, whatever its
// outline.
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
      // The colour travels in the vertices, so the shared texture is set back to white; a tint
      // left by an earlier piece would be multiplied in.
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    }
  }
  const Turn turn(centre, rotation);
  // A textured fan spans the texture's clear border too, so the rim stays soft at the box's edge.
  if (texture != nullptr) {
    int tw = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, nullptr);
    // The border is taken relative to the visible part. A border of 2 in a texture of 64 gives
    // 2/60, so a box of 60 grows to 64 and the shape itself keeps its size.
    const float border = static_cast<float>(ShapeCache::PAD) / static_cast<float>(tw - 2 * ShapeCache::PAD);
    size = {size.x * (1.0f + 2.0f * border), size.y * (1.0f + 2.0f * border)};
  }
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Angles in the screen's sense (0 pointing right, growing clockwise since y points down).
  const float start = origin == FillOrigin::Top     ? -PI * 0.5f
                      : origin == FillOrigin::Right ? 0.0f
                      : origin == FillOrigin::Left  ? PI
                                                    : PI * 0.5f;
  const float sweep = amount * 2.0f * PI * (clockwise ? 1.0f : -1.0f);
  std::vector<float> angles;
  // A step is about three degrees at most, with at least two steps; a quarter turn takes about 30.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (PI / 60.0f))));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * static_cast<float>(i) / steps);
  // The box's corners, where the edge of the fan bends.
  const float cornerAngle = std::atan2(hy, hx);
  for (float k : {cornerAngle, PI - cornerAngle, PI + cornerAngle, 2.0f * PI - cornerAngle}) {
    // The sweep may run below zero or past a full turn, so each corner is also tried one turn
    // earlier and later. For a clockwise quarter from the top of a square, the corner at 315
    // degrees counts as -45.
    for (float turnOffset : {-2.0f * PI, 0.0f, 2.0f * PI}) {
      const float a = k + turnOffset;
      // The product is negative just when the angle lies strictly between the two ends, whichever
      // way the sweep runs.
      if ((a - start) * (a - (start + sweep)) < 0.0f) angles.push_back(a);
    }
  }
  std::sort(angles.begin(), angles.end());
  // Neighbouring entries form the triangles, so the list runs in the direction of the sweep.
  if (sweep < 0.0f) std::reverse(angles.begin(), angles.end());
  std::vector<SDL_Vertex> v;
  std::vector<int> indices;
  v.push_back(Vertex(turn(0.0f, 0.0f), c, 0.5f, 0.5f));
  for (float a : angles) {
    const float dx = std::cos(a), dy = std::sin(a);
    // The nearer of the two edge lines is where the ray leaves the box. With hx = 50, hy = 30 and
    // 45 degrees the distances are 70.7 and 42.4, which gives the point (30, 30). The large number
    // stands in when the ray runs along an axis and would divide by almost zero.
    const float t =
        std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e9f);
    const float x = dx * t, y = dy * t;
    // SDL refuses texture coordinates a rounding error outside 0..1.
    v.push_back(Vertex(turn(x, y), c, Clamp01(0.5f + x / size.x), Clamp01(0.5f + y / size.y)));
  }
  // The fan is left open between its last and first points, as a whole turn has been handled
  // above.
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  if (!TouchVertices(v.data(), v.size())) return;
  Sdl();
  if (SDL_RenderGeometry(_renderer, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                         static_cast<int>(indices.size())) != 0) {
    LogDrawFailure("a radial fill");
  }
}

namespace {

// A bar's filled part of its box, in unturned screen pixels: its size and its centre's offset.
void BarPart(const DrawItem& item, Vec2* partSize, Vec2* offset) {
  const engine::Image* image = item.Image();
  const float amount = image->FillAmount();
  const FillOrigin origin = image->GetFillOrigin();
  const Vec2 size = item.screenSize;
  *partSize = size;
  *offset = Vec2{};
  if (image->GetFillMethod() == FillMethod::Horizontal) {
    partSize->x = size.x * amount;
    // The part is moved against the edge it fills from. A bar 200 wide at 0.25 filling from the
    // left is 50 wide and offset by -75, so it covers -100 to -50.
    offset->x = (origin == FillOrigin::Right ? 1.0f : -1.0f) * (size.x - partSize->x) * 0.5f;
  } else {
    partSize->y = size.y * amount;
    offset->y = (origin == FillOrigin::Top ? -1.0f : 1.0f) * (size.y - partSize->y) * 0.5f;
  }
}

// The whole pixels an unturned bar's filled part covers.
SDL_Rect BarWindow(Vec2 centre, Vec2 partSize, Vec2 offset) {
  const float l = centre.x + offset.x - partSize.x * 0.5f;
  const float t = centre.y + offset.y - partSize.y * 0.5f;
  SDL_Rect part{static_cast<int>(std::lround(l)), static_cast<int>(std::lround(t)), 0, 0};
  // The far edge is rounded on its own and the width follows from it: 10.4 plus 20.4 ends at 30.8,
  // so the window runs from 10 to 31. ItemHash and DrawImage share this, so equal windows mean
  // equal pixels.
  part.w = static_cast<int>(std::lround(l + partSize.x)) - part.x;
  part.h = static_cast<int>(std::lround(t + partSize.y)) - part.y;
  return part;
}

// An item's drawing: an unturned bar by the whole pixels it fills, so that a bar shrinking by
// a fraction of a pixel is not a change.
std::uint64_t ItemHash(const DrawItem& item) {
  DrawHash h;
  const engine::Image* image = item.kind == DrawKind::Image ? item.Image() : nullptr;
  const bool bar = image != nullptr && item.screenRotation == 0.0f &&
                   (image->GetFillMethod() == FillMethod::Horizontal || image->GetFillMethod() == FillMethod::Vertical);
  AddDrawItem(h, item, !bar);
  if (bar) {
    const float amount = image->FillAmount();
    // Full, empty and partly filled bars are told apart first, as they take different paths in
    // DrawImage. A bar that starts at 0 and is 200 wide has the same window at 0.500 and 0.501, so
    // its fingerprint does not change.
    h.Number(amount >= 1.0f ? 1 : amount <= 0.0f ? -1 : 0);
    if (amount > 0.0f && amount < 1.0f) {
      Vec2 partSize, offset;
      BarPart(item, &partSize, &offset);
      const SDL_Rect part = BarWindow(item.screenCenter, partSize, offset);
      h.Number(part.x);
      h.Number(part.y);
      h.Number(part.w);
      h.Number(part.h);
    }
  }
  return h.Value();
}

}  // namespace

void DrawListRenderer::DrawImage(const DrawItem& item) {
  const engine::Image* image = item.Image();
  if (item.color.a <= 0.0f) return;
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
  Vec2 partSize, offset;
  BarPart(item, &partSize, &offset);
  if (item.screenRotation != 0.0f) {
    const Turn turn(item.screenCenter, item.screenRotation);
    const SDL_FPoint at = turn(offset.x, offset.y);
    // A clip rectangle cannot turn with the bar, so the filled part of a turned one is a plain
    // rectangle, whatever the sprite's shape.
    DrawQuad({at.x, at.y}, partSize, item.screenRotation, ToSdl(item.color));
    return;
  }
  // Unturned: the whole shape drawn through a window onto the filled part, so rounded ends stay.
  const SDL_Rect part = BarWindow(item.screenCenter, partSize, offset);
  SDL_Rect clip;
  if (!SDL_IntersectRect(&part, &_viewportClip, &clip)) return;
  // The window also becomes the logical clip, so Touch records just the filled part as this
  // piece's extent.
  SetClip(&clip);
  DrawShape(art, item.screenCenter, item.screenSize, 0.0f, item.color);
  // The view's clip has to come back, or later pieces would be cut to this bar.
  SetClip(&_viewportClip);
}

void DrawListRenderer::DrawParticles(const DrawItem& item) {
  const ParticleEmitter* emitter = item.Particles();
  const Affine2& m = item.world;
  const float sy = std::sqrt(m.c * m.c + m.d * m.d);
  // Besides skipping invisible emitters, this keeps the division below from dividing by zero.
  if (sy <= 0.0f || item.opacity <= 0.0f) return;
  // The world matrix already scales the offsets, so that scale is divided out again. With a
  // pixelScale of 60 and an axis length of 2, ppu is 30, and a particle at (0, 1) is drawn 60
  // pixels above the centre.
  const float ppu = item.pixelScale / sy;  // screen pixels per world unit
  const SpriteArt disc{ArtShape::Circle, 0.0f};
  for (const Particle& p : emitter->Particles()) {
    const Vec2 d = m.ApplyVector(p.position);
    const Vec2 at{item.screenCenter.x + d.x * ppu, item.screenCenter.y - d.y * ppu};
    const float px = p.size * item.pixelScale;
    Color c = p.color;
    // The particle's own alpha value, faded by the item's opacity, replaces the one stored in its
    // colour.
    c.a = p.Alpha() * item.opacity;
    if (px < 0.5f || c.a <= 0.0f) continue;
    DrawShape(disc, at, {px, px}, 0.0f, c);
  }
}

void DrawListRenderer::DrawAdBanner(LocalAdNetwork& ads) {
  // A banner strip along the bottom of the view (or the right edge), as a vendor's would sit.
  const float s = CanvasScale();
  // With no banner style set the comparison is false, and the strip goes along the bottom.
  const bool right = ads.BannerStyle() == AdShowStyle::BannerRight;
  const Rect strip = AdScreenLayout::Banner(right, _canvasSize);
  const Vec2 size = strip.Size();
  const Vec2 centre = strip.Center();
  DrawShape({ArtShape::Rect, 0.0f}, CanvasToScreen(centre), size * s, 0.0f, Color::FromBytes(0x26, 0x32, 0x38));
  _text->DrawCentred("Advertisement", CanvasToScreen(centre), 40.0f * s, true, Color::FromBytes(0xCF, 0xD8, 0xDC));
}

void DrawListRenderer::DrawAdScreen(LocalAdNetwork& ads) {
  const float s = CanvasScale();
  const AdScreenState screen = ads.Screen();
  if (!screen.visible) {
    _adTotalSeconds = 0.0;
    return;
  }
  // The first draw of an ad takes the seconds then left as its full length. The lower bound keeps
  // the total above zero, since it divides the remaining time below.
  if (_adTotalSeconds <= 0.0) _adTotalSeconds = std::max(screen.secondsLeft, 0.001);
  const SpriteArt rect{ArtShape::Rect, 0.0f};
  const SpriteArt card{ArtShape::RoundedRect, 0.06f};
  // The backdrop covers the whole viewport, while the card and texts are placed in canvas units,
  // whose y grows upward: subtracting from the box's top moves down.
  DrawShape(rect, _viewport.Center(), {_viewport.width, _viewport.height}, 0.0f,
            Color::FromBytes(0x12, 0x16, 0x1F, 240));
  const Rect box = AdScreenLayout::Card(_canvasSize);
  DrawShape(card, CanvasToScreen(box.Center()), box.Size() * s, 0.0f, Color::FromBytes(0xFA, 0xFB, 0xFC));
  const Color ink = Color::FromBytes(0x26, 0x32, 0x38);
  const Color soft = Color::FromBytes(0x78, 0x90, 0x9C);
  _text->DrawCentred("Advertisement", CanvasToScreen({box.Center().x, box.y + box.height - 120.0f}), 64.0f * s, true,
                     ink);
  const char* kind = screen.kind == AdKind::RewardedVideo ? "Rewarded video" : "Interstitial";
  _text->DrawCentred(kind, CanvasToScreen({box.Center().x, box.y + box.height - 210.0f}), 44.0f * s, false, soft);
  _text->DrawCentred(screen.placement, CanvasToScreen({box.Center().x, box.y + box.height - 280.0f}), 36.0f * s, false,
                     soft);
  // The countdown: a ring that empties as the ad plays, with the seconds left inside.
  const Vec2 ringCentre = CanvasToScreen(AdScreenLayout::CountdownCentre(_canvasSize));
  const float d = AdScreenLayout::COUNTDOWN_RADIUS * 2.0f * s;
  DrawShape({ArtShape::Ring, 0.18f}, ringCentre, {d, d}, 0.0f, Color::FromBytes(0xE3, 0xE8, 0xEC));
  // With a total of 30 seconds and 7.5 left this is 0.25, so a quarter of the ring stays coloured.
  // The clamp holds even if the time left grows past the remembered total.
  const float left = static_cast<float>(std::clamp(screen.secondsLeft / _adTotalSeconds, 0.0, 1.0));
  if (left > 0.0f) {
    DrawRadial({ArtShape::Ring, 0.18f}, ringCentre, {d, d}, 0.0f, ToSdl(Color::FromBytes(0x29, 0x79, 0xFF)), left,
               FillOrigin::Top, true);
  }
  const std::string seconds =
      screen.secondsLeft > 0.0 ? fmt::format("{}", static_cast<int>(std::ceil(screen.secondsLeft))) : "\xE2\x9C\x93";
  _text->DrawCentred(seconds, ringCentre, 72.0f * s, true, ink);
  // Drawn last so that the button lies over the backdrop and the card.
  if (screen.closeButtonVisible) {
    const Rect close = AdScreenLayout::CloseButton(_canvasSize);
    const Vec2 c = CanvasToScreen(close.Center());
    DrawShape({ArtShape::Circle, 0.0f}, c, close.Size() * s, 0.0f, Color::FromBytes(0xFA, 0xFB, 0xFC, 230));
    _text->DrawCentred("\xC3\x97", c, 84.0f * s, true, ink);
  }
}

}  // namespace engine
