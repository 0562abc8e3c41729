#pragma once
// Draws a frame's draw list with an SDL renderer: sprite shapes (rounded tiles, circles, rings,
// stars, rectangles) tinted from white anti-aliased textures, text, images with their fills,
// particle bursts, and on top of everything the local ad network's advertisement screen and
// banner. Everything outside the letterboxed view is cut off. The same code draws into a window
// and into an offscreen surface, so screenshots of both match.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/core/Math.h"
#include "platform/render/SpriteArt.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"

namespace engine {

class DrawList;
struct DrawItem;
class LocalAdNetwork;
class ShapeCache;
class SoftwareCanvas;
struct CoverageMask;
class TextRenderer;

class DrawListRenderer final {
 public:
  explicit DrawListRenderer(SDL_Renderer* renderer);
  ~DrawListRenderer();
  DrawListRenderer(const DrawListRenderer&) = delete;
  DrawListRenderer& operator=(const DrawListRenderer&) = delete;

  // The software renderer's target surface, for drawing fills and masks straight into it (null:
  // everything through SDL). Set it before each Render; a window's surface can change on resize.
  void SetDirectSurface(SDL_Surface* surface) { _directSurface = surface; }

  // Clears the target and draws the list (and the ad network's screens, when given). Does not
  // present: the caller presents, or reads the pixels for a screenshot.
  void Render(const DrawList& list, LocalAdNetwork* ads = nullptr);
  // Brings a target that still holds the last frame this renderer drew up to date with the
  // list: only the rectangles where something changed are cleared and drawn again, and the
  // pixels come out exactly as Render would draw them. Gives the rectangles whose pixels may have
  // changed (on the software renderer, only those whose pixels did change); empty when the
  // frame on the target is already this one.
  //
  // How it knows: every item's drawing has a fingerprint and the pixel box it touched last time.
  // Items that changed, appeared, went away or moved in the order mark their old and new boxes.
  // A box is drawn whole wherever the software renderer's own scaled, turned or mesh drawing
  // would sample differently when cut short, so such shapes are never cut by a rectangle.
  const std::vector<SDL_Rect>& RenderChanges(const DrawList& list, LocalAdNetwork* ads = nullptr);
  // The target lost its pixels (a new or resized surface, a lost device): the next
  // RenderChanges draws the whole frame.
  void ForgetFrame() { _frameKnown = false; }

  SDL_Renderer* Renderer() const { return _renderer; }
  TextRenderer& Text() { return *_text; }
  ShapeCache& Shapes() { return *_shapes; }

  // A shape centred on a screen point, `size` pixels (before rotation), turned `rotation`
  // degrees counter-clockwise as seen. Used for items and for the advertisement screen.
  void DrawShape(const SpriteArt& art, Vec2 centre, Vec2 size, float rotation, Color color);
  // The part `amount` (0..1) of a shape, as a pie starting at the `origin` side.
  void DrawRadial(const SpriteArt& art, Vec2 centre, Vec2 size, float rotation, SDL_Color color, float amount,
                  FillOrigin origin, bool clockwise);

 private:
  void DrawSprite(const DrawItem& item);
  void DrawImage(const DrawItem& item);
  void DrawParticles(const DrawItem& item);
  void DrawRoundedRect(Vec2 centre, Vec2 size, float radius, float rotation, SDL_Color color);
  void DrawRaisedTile(Vec2 centre, Vec2 size, float corner, float rotation, Color color);
  void DrawCoin(Vec2 centre, Vec2 size, float rotation, Color color);
  void DrawTexturedShape(SDL_Texture* texture, const CoverageMask& mask, Vec2 centre, Vec2 size, float rotation,
                         SDL_Color color);
  void SetFillColor(SDL_Color color);
  void DrawQuad(Vec2 centre, Vec2 size, float rotation, SDL_Color color);
  void DrawAdScreen(LocalAdNetwork& ads);
  void DrawAdBanner(LocalAdNetwork& ads);
  void DrawOne(std::size_t index, const DrawList& list, LocalAdNetwork* ads);
  void BeginFrame(const DrawList& list);
  void EndFrame();
  void Draw(const DrawList& list, LocalAdNetwork* ads, bool whole);
  void PlanDamage(const DrawList& list, LocalAdNetwork* ads);
  Vec2 CanvasToScreen(Vec2 canvas) const;
  float CanvasScale() const { return _canvasScale; }
  void SetClip(const SDL_Rect* rect);

 public:
  // Before writing into the surface ourselves, SDL's queued drawing must have happened.
  bool Direct();
  void Sdl() { _sdlPending = true; }
  // Every piece of drawing names the pixels it may touch first (`sdl`: drawn by SDL rather than
  // straight into the surface). False: draw nothing (the frame is being measured, or the piece
  // lies outside the rectangle being redrawn).
  bool Touch(SDL_Rect pixels, bool sdl);
  bool TouchF(float left, float top, float right, float bottom, int margin, bool sdl);
  bool TouchVertices(const SDL_Vertex* vertices, std::size_t count);
  // A box of `size` centred on `centre`, turned `rotation` degrees.
  bool TouchTurned(Vec2 centre, Vec2 size, float rotation);

 private:
  SDL_Renderer* _renderer;
  bool _software;
  SDL_Surface* _directSurface = nullptr;
  bool _direct = false;
  bool _sdlPending = false;
  std::unique_ptr<SoftwareCanvas> _canvas;
  std::unique_ptr<ShapeCache> _shapes;
  std::unique_ptr<TextRenderer> _text;
  SpriteArtCatalog& _catalog;
  Rect _viewport;
  Rect _canvasRect;
  Vec2 _canvasSize{1080.0f, 1920.0f};
  float _canvasScale = 1.0f;
  SDL_Rect _viewportClip{};
  double _adTotalSeconds = 0.0;  // the countdown's length, as first seen for the open screen

  // What the target holds: one entry per drawn piece (the list's items, then the banner and the
  // advertisement screen), in drawing order.
  struct Drawn {
    const void* key = nullptr;  // the drawable
    std::uint64_t hash = 0;     // its drawing
    SDL_Rect bounds{};          // the pixels it touched (empty: none)
    bool cutUnsafe = false;     // drawn by SDL's software paths, which must not be cut short
    bool changed = false;
  };
  std::vector<Drawn> _drawn;
  std::vector<Drawn> _next;
  std::unordered_map<const void*, int> _oldIndex;
  std::vector<int> _matched, _tails, _parents;
  std::vector<char> _keep, _oldUsed;
  std::vector<SDL_Rect> _damage;
  std::vector<std::uint32_t> _before;  // the damaged pixels as they were, to see if any changed
  std::uint64_t _frameHash = 0;
  bool _frameKnown = false;
  SDL_Rect _output{};
  // Drawing state: the clip the whole frame would use, the rectangle being redrawn, and what
  // the current piece touched.
  SDL_Rect _logicalClip{};
  const SDL_Rect* _redrawRect = nullptr;
  bool _clipEmpty = false;
  bool _measuring = false;
  bool _touchedAny = false;
  bool _touchedCutUnsafe = false;
  SDL_Rect _touched{};
};

}  // namespace engine
