#pragma once
// What a backend draws each frame, already in order: world objects on "Default" (and any other
// render layer) by sorting layer and order, then the interface canvases in hierarchy order, then
// world objects on "Highlight", then world objects on "UI". Each item carries its final world
// transform, its rectangle, its colour with every group opacity above it applied, and the same
// placement in screen pixels, so the backend needs no scene knowledge.
//
// The list is rebuilt into the same vector every frame (no allocation once it has grown).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Graphic.h"
#include "platform/scene/Transform2D.h"

namespace engine {

class Scene;
class Camera;
class SceneObject;
class SpriteRenderer;
class TextLabel;
class Image;
class ParticleEmitter;

// Where an item sits in the frame, back to front.
// Canvases sorted at Canvas::OVERLAY_ORDER or above (the loading screen, the transition) are
// drawn last, over the world's "Highlight" and "UI" layers too.
enum class DrawPass : std::uint8_t { World = 0, Interface = 1, Highlight = 2, UI = 3, Overlay = 4 };

struct DrawItem {
  DrawKind kind = DrawKind::None;
  DrawPass pass = DrawPass::World;
  const Component* source = nullptr;  // the drawable (see the accessors)
  const SceneObject* object = nullptr;
  Affine2 world;         // local units to world units
  Rect localRect;        // the drawn area in local units (pivot at the origin)
  Color color;           // the drawable's colour times the group opacities
  float opacity = 1.0f;  // the group opacities alone (for text runs, particles)
  int sortingLayer = 0;
  int sortingOrder = 0;
  std::uint32_t sequence = 0;  // hierarchy order, the last tie-break
  // The same placement on the screen.
  Vec2 screenCenter;            // pixels, origin top-left
  Vec2 screenSize;              // pixels (before rotation)
  float screenRotation = 0.0f;  // degrees counter-clockwise as seen on the screen
  float pixelScale = 1.0f;      // screen pixels per local unit (for font sizes)
  bool mirrorX = false;         // a negative scale flips the drawing horizontally

  const SpriteRenderer* Sprite() const;
  const TextLabel* Text() const;
  const engine::Image* Image() const;
  const ParticleEmitter* Particles() const;
};

// Back-to-front order of drawables: the pass, then in the world passes the sorting layer's rank
// and the sorting order (in the interface pass the canvas's sorting order), then the hierarchy
// sequence. Hit tests use the same key, so what is drawn on top is what gets pressed.
std::uint64_t DrawSortKey(DrawPass pass, int layerRank, int order, std::uint32_t sequence);

class DrawList final {
 public:
  // Rebuilds the list from the scene as it is now. Without a camera nothing is drawn.
  void Build(Scene& scene);
  void Build(Scene& scene, const Camera* camera);

  const std::vector<DrawItem>& Items() const { return _items; }
  std::size_t Size() const { return _items.size(); }
  bool Empty() const { return _items.empty(); }
  const DrawItem& operator[](std::size_t i) const { return _items[i]; }
  Color Background() const { return _background; }
  // Where the view sits on the screen (all of it), pixels.
  Rect Viewport() const { return _viewport; }
  // The interface canvas: the screen band it covers, its size in canvas pixels, and screen
  // pixels per canvas pixel (for what the backend draws in canvas pixels, the ad screens).
  Rect CanvasRect() const { return _canvasRect; }
  Vec2 CanvasSize() const { return _canvasSize; }
  float CanvasScale() const { return _canvasScale; }
  // The camera mapping the list was built with (for particles and other per-point drawing).
  Vec2 WorldToScreen(Vec2 world) const {
    return {_viewCentre.x + (world.x - _eye.x) * _pixelsPerUnit, _viewCentre.y - (world.y - _eye.y) * _pixelsPerUnit};
  }
  float PixelsPerUnit() const { return _pixelsPerUnit; }

 private:
  struct Walker;
  std::vector<DrawItem> _items;
  std::vector<DrawItem> _scratch;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> _order;
  Color _background = Color::Black();
  Rect _viewport;
  Rect _canvasRect;
  Vec2 _canvasSize{1080.0f, 1920.0f};
  float _canvasScale = 1.0f;
  Vec2 _viewCentre;
  Vec3 _eye;
  float _pixelsPerUnit = 1.0f;
};

}  // namespace engine
