#pragma once
// Frames drawn without a window: SDL's software renderer on a surface in memory, with the same
// draw-list renderer the window uses, so an offscreen screenshot matches a window one drawn in
// software pixel for pixel. The headless runner's --offscreen, the renderer tests and the
// benchmarks use it.
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/Math.h"
#include "platform/sdl/PngFile.h"

namespace engine {

class DrawList;
class DrawListRenderer;
class LocalAdNetwork;

class OffscreenRenderer final {
 public:
  // Null (and `error` set) when the surface or the renderer cannot be made.
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string* error = nullptr);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  Vec2 OutputSize() const { return {static_cast<float>(_surface->w), static_cast<float>(_surface->h)}; }
  DrawListRenderer& Drawer() { return *_drawer; }

  void Render(const DrawList& list, LocalAdNetwork* ads = nullptr);
  // Brings the surface up to date with the list, drawing again only what changed since the
  // frame drawn last (see DrawListRenderer::RenderChanges); gives the rectangles that changed.
  const std::vector<SDL_Rect>& RenderChanges(const DrawList& list, LocalAdNetwork* ads = nullptr);
  const SDL_Surface* Surface() const { return _surface; }
  // The last rendered frame's pixels.
  RgbaImage Pixels() const;
  // Renders and writes a PNG; returns why not, or "".
  std::string Screenshot(const std::string& path, const DrawList& list, LocalAdNetwork* ads = nullptr);

 private:
  OffscreenRenderer() = default;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<DrawListRenderer> _drawer;
};

}  // namespace engine
