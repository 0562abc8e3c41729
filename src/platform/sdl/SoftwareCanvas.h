#pragma once
// Direct drawing into a 32-bit surface for the software renderer. SDL's software renderer fills
// with streaming stores and blends tinted textures one pixel at a time through general-purpose
// blitters (5 to 10 ns a pixel); a board frame is mostly tiles, corners and glyphs, which these
// loops draw several times faster. Only plain fills and coverage masks go this way; turned
// shapes and fans still go through SDL on the same surface.
#include <cstdint>

#include <SDL.h>

namespace engine {

// A coverage mask: one byte of alpha a pixel.
struct CoverageMask {
  int width = 0;
  int height = 0;
  const std::uint8_t* alpha = nullptr;  // width * height bytes, rows top to bottom
};

class SoftwareCanvas final {
 public:
  // Whether the surface's layout is one these loops write (32-bit, 8 bits a channel, xRGB).
  static bool Supports(const SDL_Surface* surface);

  // Draws into `surface`, clipped to the whole of it.
  void Begin(SDL_Surface* surface);
  // Limits drawing to `clip`, always within the surface: a view larger than the surface (a camera
  // whose screen is bigger than the frame drawn) is cut at the surface's edges.
  void SetClip(SDL_Rect clip);
  void Fill(SDL_Rect rect, SDL_Color color);
  // Draws `mask` (its part `src`, cut to the mask) at dst's top-left, one to one, tinted with
  // `color`.
  void Blit(const CoverageMask& mask, SDL_Rect src, int dstX, int dstY, SDL_Color color);

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Rect _clip{};
};

}  // namespace engine
