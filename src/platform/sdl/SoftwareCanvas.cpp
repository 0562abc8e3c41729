/*
 * Draws plain rectangles and tinted coverage masks straight into the memory of a 32-bit SDL
 * surface. Begin picks the surface and opens the clip to all of it, SetClip can narrow that, and
 * Fill and Blit cut their area to the clip before they touch a pixel. Neither checks the pixel
 * format, so Supports has to be asked beforehand. The surface is only borrowed and must outlive
 * the drawing done after Begin.
 */
#include "platform/sdl/SoftwareCanvas.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Blends with red and blue in one multiply and green in another; `a` is 0..256.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t srcRB, std::uint32_t srcG, std::uint32_t a) {
  // The weights add up to 256, so a channel's sum is at most 255 * 256 = 65280. That fits 16 bits,
  // so blue cannot carry into red and red cannot overflow the word.
  const std::uint32_t ia = 256 - a;
  const std::uint32_t rb = ((srcRB * a + (dst & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
  const std::uint32_t g = ((srcG * a + (dst & 0x00FF00u) * ia) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// 0..255 to 0..256, so that 255 is fully opaque.
inline std::uint32_t Scale256(std::uint32_t a) { return a + (a >> 7); }

}  // namespace

bool SoftwareCanvas::Supports(const SDL_Surface* surface) {
  if (surface == nullptr || surface->pixels == nullptr) return false;
  const Uint32 f = surface->format->format;
  // Both formats keep red, green and blue in the same bits; they differ only in whether the top
  // byte means alpha.
  return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

void SoftwareCanvas::Begin(SDL_Surface* surface) {
  _surface = surface;
  _clip = surface != nullptr ? SDL_Rect{0, 0, surface->w, surface->h} : SDL_Rect{};
}

void SoftwareCanvas::SetClip(SDL_Rect clip) {
  const SDL_Rect bounds = _surface != nullptr ? SDL_Rect{0, 0, _surface->w, _surface->h} : SDL_Rect{};
  // A clip wholly off the surface becomes empty, and Fill and Blit then draw nothing until the
  // clip is set again.
  if (!SDL_IntersectRect(&clip, &bounds, &_clip)) _clip = SDL_Rect{};
}

void SoftwareCanvas::Fill(SDL_Rect rect, SDL_Color color) {
  SDL_Rect r;
  if (_surface == nullptr || color.a == 0 || !SDL_IntersectRect(&rect, &_clip, &r)) return;
  auto* base = static_cast<std::uint8_t*>(_surface->pixels);
  const std::uint32_t opaque = 0xFF000000u | (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
  const std::uint32_t a = Scale256(color.a);
  const std::uint32_t ia = 256 - a;
  const std::uint32_t srcRB = (opaque & 0xFF00FFu) * a;
  const std::uint32_t srcG = (opaque & 0x00FF00u) * a;
  for (int y = r.y; y < r.y + r.h; ++y) {
    // The pitch is in bytes and may exceed the width times 4, so rows are stepped in bytes before
    // the cast.
    auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * _surface->pitch) + r.x;
    if (color.a == 255) {
      std::fill_n(row, r.w, opaque);
    } else {
      int x = 0;
#if defined(__SSE2__)
      // Four pixels at a time, each channel in 16 bits: the same sums as the loop below.
      const __m128i zero = _mm_setzero_si128();
      const __m128i inverse = _mm_set1_epi16(static_cast<short>(ia));
      // The products can pass 32767 and turn negative as shorts, but the bits are kept, and the
      // later shift is a logical one that reads them as unsigned.
      const auto sb = static_cast<short>(color.b * a), sg = static_cast<short>(color.g * a),
                 sr = static_cast<short>(color.r * a);
      const __m128i source = _mm_set_epi16(0, sr, sg, sb, 0, sr, sg, sb);
      const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      for (; x + 4 <= r.w; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), source), 8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), source), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
      }
#endif
      // Finishes the last 0 to 3 pixels of the row, or the whole row without SSE2.
      for (; x < r.w; ++x) {
        const std::uint32_t d = row[x];
        row[x] = 0xFF000000u | (((srcRB + (d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu) |
                 (((srcG + (d & 0x00FF00u) * ia) >> 8) & 0x00FF00u);
      }
    }
  }
}

void SoftwareCanvas::Blit(const CoverageMask& mask, SDL_Rect src, int dstX, int dstY, SDL_Color color) {
  if (_surface == nullptr || color.a == 0 || mask.alpha == nullptr) return;
  // Only the part of `src` inside the mask has coverage to read.
  const SDL_Rect whole{0, 0, mask.width, mask.height};
  SDL_Rect part;
  if (!SDL_IntersectRect(&src, &whole, &part)) return;
  // Moves the target by as much as was cut from the source: with src.x at -3, part.x is 0 and
  // drawing starts 3 pixels further right.
  dstX += part.x - src.x;
  dstY += part.y - src.y;
  src = part;
  const SDL_Rect dst{dstX, dstY, src.w, src.h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&dst, &_clip, &r)) return;
  auto* base = static_cast<std::uint8_t*>(_surface->pixels);
  const std::uint32_t opaque = 0xFF000000u | (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
  const std::uint32_t colorA = Scale256(color.a);
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * _surface->pitch);
    // Offset so that the target's own x indexes the mask: at x = dstX it reads column src.x.
    const std::uint8_t* m = mask.alpha + static_cast<std::ptrdiff_t>(src.y + y - dstY) * mask.width + src.x - dstX;
    for (int x = r.x; x < r.x + r.w; ++x) {
      const std::uint32_t coverage = m[x];
      if (coverage == 0) continue;
      const std::uint32_t a = (Scale256(coverage) * colorA) >> 8;
      // Reaches 256 only when coverage and colour alpha are both 255, where the pixel is simply
      // replaced. Coverage 255 with alpha 128 gives 129, about half.
      row[x] = a >= 256 ? opaque : Blend(row[x], opaque & 0xFF00FFu, opaque & 0x00FF00u, a);
    }
  }
}

}  // namespace engine
