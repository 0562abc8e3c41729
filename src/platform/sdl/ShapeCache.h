#pragma once
// Anti-aliased white shape textures (discs, rings, stars, rounded-tile corners), made once per
// size in pixels and tinted when drawn. Drawing each at its own pixel size keeps edges smooth
// with any renderer, the software one included (it samples textures without filtering).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/sdl/SoftwareCanvas.h"

namespace engine {

class ShapeCache final {
 public:
  enum class Kind : std::uint8_t { Disc, Ring, Star, Corner };

  explicit ShapeCache(SDL_Renderer* renderer) : _renderer(renderer), _scaleMode(ScaleModeFor(renderer)) {}

  // Linear filtering where the renderer does it in hardware; the software renderer filters only
  // through temporary surfaces (slow), and our textures are drawn at their own size anyway.
  static SDL_ScaleMode ScaleModeFor(SDL_Renderer* renderer);
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // A square texture for a shape `size` pixels wide. Disc, ring and star textures have a clear
  // border of PAD pixels around the shape (so a pie cut from them keeps its soft rim); a ring's
  // line is `thickness` (0..1) of the radius. Corner is a rounded square of size 2r+2 with
  // radius r = (size-2)/2 and no border.
  SDL_Texture* Get(Kind kind, int size, float thickness = 0.0f);
  // The same shape's coverage (for drawing straight into a software surface), border included.
  CoverageMask Mask(Kind kind, int size, float thickness = 0.0f);

  // Call once a frame: textures unused for a while are let go (sizes change while things animate).
  void EndFrame();
  std::size_t Count() const { return _textures.size(); }

  // The largest texture made; bigger shapes are drawn scaled from it.
  static constexpr int MAX_SIZE = 512;
  static constexpr int PAD = 1;
  // Sizes are rounded to these steps, so an animated size makes a few textures, not one a frame.
  static int Bucket(float pixels);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::vector<std::uint8_t> mask;
    int side = 0;  // the texture's width and height, border included
    std::uint64_t lastUsed = 0;
  };
  Entry* Find(Kind kind, int size, float thickness);
  bool Make(Entry& entry, Kind kind, int size, float thickness);

  SDL_Renderer* _renderer;
  SDL_ScaleMode _scaleMode;
  std::unordered_map<std::uint64_t, Entry> _textures;
  std::uint64_t _frame = 0;
};

}  // namespace engine
