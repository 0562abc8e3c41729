/*
 * Draws draw lists into a surface in memory through a software SDL renderer and reads the result
 * back as RGBA bytes or a PNG. Create makes the surface, the renderer and the drawer in that
 * order, since each is built on the one before. Both render calls hand the surface to the drawer
 * first and flush SDL's queue last, so the pixels are complete when they return.
 */
#include "platform/sdl/OffscreenRenderer.h"

#include "platform/sdl/DrawListRenderer.h"

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string* error) {
  auto target = std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer());
  // The same layout as a window's framebuffer on the dummy driver, so both draw alike.
  target->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (target->_surface != nullptr) target->_renderer = SDL_CreateSoftwareRenderer(target->_surface);
  // Catches both failures: without a surface the renderer was never tried and is still null. The
  // destructor frees whatever was made.
  if (target->_renderer == nullptr) {
    if (error != nullptr) *error = std::string("no offscreen renderer: ") + SDL_GetError();
    return nullptr;
  }
  target->_drawer = std::make_unique<DrawListRenderer>(target->_renderer);
  return target;
}

OffscreenRenderer::~OffscreenRenderer() {
  // The drawer goes before the renderer it draws with, and the renderer before its target surface.
  _drawer.reset();
  if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
  if (_surface != nullptr) SDL_FreeSurface(_surface);
}

void OffscreenRenderer::Render(const DrawList& list, LocalAdNetwork* ads) {
  _drawer->SetDirectSurface(_surface);
  _drawer->Render(list, ads);
  SDL_RenderFlush(_renderer);
}

const std::vector<SDL_Rect>& OffscreenRenderer::RenderChanges(const DrawList& list, LocalAdNetwork* ads) {
  _drawer->SetDirectSurface(_surface);
  const std::vector<SDL_Rect>& changed = _drawer->RenderChanges(list, ads);
  SDL_RenderFlush(_renderer);
  return changed;
}

RgbaImage OffscreenRenderer::Pixels() const {
  RgbaImage image;
  image.width = _surface->w;
  image.height = _surface->h;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  SDL_ConvertPixels(_surface->w, _surface->h, _surface->format->format, _surface->pixels, _surface->pitch,
                    SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4);
  // The surface's format carries no alpha, so every fourth byte, from index 3 on, is set to
  // opaque.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

std::string OffscreenRenderer::Screenshot(const std::string& path, const DrawList& list, LocalAdNetwork* ads) {
  Render(list, ads);
  return WritePng(path, Pixels());
}

}  // namespace engine
