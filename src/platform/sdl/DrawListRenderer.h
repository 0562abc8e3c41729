#pragma once
// Draws a frame's draw list with an SDL renderer: sprite shapes (rounded tiles, circles, rings,
// stars, rectangles) tinted from white anti-aliased textures, text, images with their fills,
// particle bursts, and on top of everything the local ad network's advertisement screen and
// banner. Everything outside the letterboxed view is cut off. The same code draws into a window
// and into an offscreen surface, so screenshots of both match.
#include <memory>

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
  Vec2 CanvasToScreen(Vec2 canvas) const;
  float CanvasScale() const { return _canvasScale; }
  void SetClip(const SDL_Rect* rect);
 public:
  // Before writing into the surface ourselves, SDL's queued drawing must have happened.
  bool Direct();
  void Sdl() { _sdlPending = true; }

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
};

}  // namespace engine
