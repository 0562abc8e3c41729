/*
 * Rasterises discs, rings, stars and rounded corners on the processor and keeps each result twice,
 * as a white SDL texture and as a byte mask, with coverage as the alpha. Get and Mask both go
 * through Find, which has Make build a missing entry and stamps the entry with the current frame
 * number. EndFrame advances that number and frees entries left unused, so a texture or mask
 * pointer must be fetched again rather than held from frame to frame. The textures belong to the
 * renderer, so the cache must be destroyed before it.
 */
#include "platform/sdl/ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr int SAMPLES = 4;  // 4 x 4 samples a pixel
constexpr std::uint64_t KEEP_FRAMES = 600;
constexpr float PI = 3.14159265358979f;

// Whether a point (in pixels from the top-left) lies in the shape.
struct Shape {
  ShapeCache::Kind kind;
  float size;
  float thickness;
  float starX[10];
  float starY[10];

  explicit Shape(ShapeCache::Kind k, int s, float t) : kind(k), size(static_cast<float>(s)), thickness(t) {
    const float c = size * 0.5f;
    const float outer = size * 0.5f;
    const float inner = outer * 0.48f;
    for (int i = 0; i < 10; ++i) {
      // Starts at the top and steps 36 degrees, so even corners are the outer points and odd ones
      // the notches between them. The sine is subtracted below because y grows downwards.
      const float angle = PI * 0.5f + static_cast<float>(i) * PI / 5.0f;
      const float r = i % 2 == 0 ? outer : inner;
      starX[i] = c + r * std::cos(angle);
      // Shift the star down a little so it looks centred (its points reach higher than its base).
      starY[i] = c - r * std::sin(angle) + outer * 0.06f;
    }
  }

  bool Inside(float x, float y) const {
    const float c = size * 0.5f;
    switch (kind) {
      case ShapeCache::Kind::Disc: {
        const float dx = x - c, dy = y - c;
        return dx * dx + dy * dy <= c * c;
      }
      case ShapeCache::Kind::Ring: {
        const float dx = x - c, dy = y - c;
        const float d2 = dx * dx + dy * dy;
        const float inner = c * (1.0f - thickness);
        return d2 <= c * c && d2 >= inner * inner;
      }
      case ShapeCache::Kind::Corner: {
        const float r = (size - 2.0f) * 0.5f;
        // Clamping finds the nearest corner centre, and gives distance 0 between the centres. For
        // size 22, r is 10 and the centres lie at 10 and 12, so two pixels in the middle stay
        // straight.
        const float cx = std::clamp(x, r, size - r);
        const float cy = std::clamp(y, r, size - r);
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r * r;
      }
      case ShapeCache::Kind::Star: {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
          // Even-odd test: each edge crossed to the right of the point flips the answer. An edge
          // must straddle y to count, which also keeps level edges from dividing by zero.
          if ((starY[i] > y) != (starY[j] > y) &&
              x < (starX[j] - starX[i]) * (y - starY[i]) / (starY[j] - starY[i]) + starX[i]) {
            in = !in;
          }
        }
        return in;
      }
    }
    return false;
  }
};

}  // namespace

SDL_ScaleMode ShapeCache::ScaleModeFor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0)
    return SDL_ScaleModeNearest;
  return SDL_ScaleModeLinear;
}

ShapeCache::~ShapeCache() {
  for (auto& [key, entry] : _textures) SDL_DestroyTexture(entry.texture);
}

int ShapeCache::Bucket(float pixels) {
  int p = static_cast<int>(std::lround(pixels));
  if (p < 2) p = 2;
  // Rounds up to a multiple of 4: 97 to 100 becomes 100, 101 becomes 104.
  if (p > 96) p = (p + 3) / 4 * 4;
  return std::min(p, MAX_SIZE);
}

ShapeCache::Entry* ShapeCache::Find(Kind kind, int size, float thickness) {
  size = std::clamp(size, 2, MAX_SIZE);
  // Thickness is held in whole percents, and the shape is built from the rounded value, so 0.2 and
  // 0.204 share one entry whichever is asked for first.
  const int thick = static_cast<int>(std::lround(std::clamp(thickness, 0.0f, 1.0f) * 100.0f));
  // The fields cannot overlap: size is at most 512 and thick at most 100, each well under 20 bits.
  const std::uint64_t key = (static_cast<std::uint64_t>(kind) << 40) | (static_cast<std::uint64_t>(thick) << 20) |
                            static_cast<std::uint64_t>(size);
  auto it = _textures.find(key);
  if (it == _textures.end()) {
    Entry entry;
    // A failed build is not stored, so the next request tries again.
    if (!Make(entry, kind, size, static_cast<float>(thick) / 100.0f)) return nullptr;
    it = _textures.emplace(key, std::move(entry)).first;
  }
  it->second.lastUsed = _frame;
  return &it->second;
}

SDL_Texture* ShapeCache::Get(Kind kind, int size, float thickness) {
  Entry* entry = Find(kind, size, thickness);
  return entry != nullptr ? entry->texture : nullptr;
}

CoverageMask ShapeCache::Mask(Kind kind, int size, float thickness) {
  Entry* entry = Find(kind, size, thickness);
  if (entry == nullptr) return {};
  return {entry->side, entry->side, entry->mask.data()};
}

void ShapeCache::EndFrame() {
  ++_frame;
  // Sweeping only every 120 frames means an entry goes between 601 and 720 frames after its last
  // use.
  if (_frame % 120 != 0) return;
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (_frame - it->second.lastUsed > KEEP_FRAMES) {
      SDL_DestroyTexture(it->second.texture);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

bool ShapeCache::Make(Entry& entry, Kind kind, int size, float thickness) {
  const Shape shape(kind, size, thickness);
  const int pad = kind == Kind::Corner ? 0 : PAD;
  const int full = size + 2 * pad;
  // Clear pixels are white, not black, so linear filtering at the rim does not mix in a dark
  // fringe.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(full) * full, 0x00FFFFFFu);
  entry.mask.assign(static_cast<std::size_t>(full) * full, 0);
  entry.side = full;
  const float step = 1.0f / SAMPLES;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          if (shape.Inside(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step)) ++hits;
        }
      }
      // 8 hits of 16 give 127, and all 16 give exactly 255.
      const std::uint32_t alpha = static_cast<std::uint32_t>(hits * 255 / (SAMPLES * SAMPLES));
      pixels[static_cast<std::size_t>(y + pad) * full + x + pad] = (alpha << 24) | 0x00FFFFFFu;
      entry.mask[static_cast<std::size_t>(y + pad) * full + x + pad] = static_cast<std::uint8_t>(alpha);
    }
  }
  SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, full, full);
  if (texture == nullptr) return false;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), full * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, _scaleMode);
  entry.texture = texture;
  return true;
}

}  // namespace engine
