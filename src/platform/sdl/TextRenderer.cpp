/*
 * Turns strings and icon codepoints into tinted copies of cached glyph pictures. A label goes from
 * Draw through BuildLayout, which breaks and aligns its lines with glyphs from GetGlyph, to
 * DrawGlyphs, which writes to the software canvas or through SDL; icons and single centred lines
 * skip the layout and reach DrawGlyphs by way of `_scratch`. Placed glyphs hold bare pointers into
 * the per-font glyph caches, so fonts and glyphs stay until the destructor runs, while layouts are
 * dropped once unused. EndFrame moves on the frame count by which that disuse is measured.
 */
#include "platform/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/scene/DrawList.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/ShapeCache.h"
#include "platform/sdl/SoftwareCanvas.h"

namespace engine {

namespace {

// The game's own faces, shipped in assets/fonts: a rounded display face (regular and bold), a
// plain face for the few signs the display face lacks (x, check mark, infinity, arrows), and the
// icon font whose private-use glyphs draw the game's icons.
constexpr const char* FONT_FILES[4] = {"Quicksand-Medium.ttf", "Quicksand-Bold.ttf", "DejaVuSans-Bold.ttf",
                                       "forkawesome-webfont.ttf"};
// Faces from this index up are optional: the constructor carries on without their files, and
// GetGlyph only borrows from them, never on their behalf.
constexpr int FACE_FALLBACK = 2;
constexpr int FACE_ICONS = 3;
// A tab in a label is a wide gap between two columns of one line.
constexpr int TAB_SPACES = 2;
// Applied after rounding. Glyphs are not stretched afterwards, so a 500 px request is drawn at 320
// px.
constexpr int MAX_FONT_PIXELS = 320;
// Compared only on every 60th frame, so a layout goes between 121 and 180 frames after its last
// use.
constexpr std::uint64_t KEEP_LAYOUT_FRAMES = 120;

// Decodes one UTF-8 character; bad bytes come out as U+FFFD, one byte at a time.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and break the
  // tests below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  // Number of continuation bytes the lead byte announces: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives
  // 3. A stray continuation byte such as 0x82 gives -1.
  const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra <= 0) {
    ++i;
    return extra == 0 ? c : 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: five, four or three of them for one, two or three
  // continuation bytes. E2 82 AC runs 0x2, 0x82, 0x20AC.
  std::uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    // The length test comes first, so a character cut off at the end of the text is not read past.
    // Only the lead byte is consumed, and whatever follows it gets decoded in its own right.
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Rounds to nearest instead of truncating: 0.5 becomes 127.5 and then 128.
SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

// Fewer distinct sizes mean fewer opened fonts and glyph textures. Sizes below 6 become 6; above
// 64 the step is 4, above 128 it is 8. So 65 gives 64, 66 gives 68, 131 gives 128 and 132 gives
// 136.
int TextRenderer::Bucket(float pixels) {
  int p = static_cast<int>(std::lround(pixels));
  if (p < 6) p = 6;
  if (p > 64) p = p <= 128 ? (p + 2) / 4 * 4 : (p + 4) / 8 * 8;
  return std::min(p, MAX_FONT_PIXELS);
}

// Only reads the font files into memory; GetFace opens them later, once for each size asked for.
// If either text face is missing, `_ready` stays false and the drawing methods return at once.
TextRenderer::TextRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _scaleMode(ShapeCache::ScaleModeFor(renderer)) {
  // Each renderer holds the font library open for itself (its start and end are counted), so
  // one renderer going away leaves another's fonts alone.
  if (TTF_Init() != 0) {
    Log::ErrorF("Text is off: the font library did not start ({})", TTF_GetError());
    return;
  }
  // Set before the files are read, so the destructor balances TTF_Init even when a missing font
  // ends the constructor early.
  _ttfStarted = true;
  const char* dirEnv = std::getenv("MERGE_FONT_DIR");
  // An empty variable counts as unset. A set one replaces the whole directory, so all four files
  // are looked for there.
  const std::string dir =
      dirEnv != nullptr && *dirEnv != '\0' ? std::string(dirEnv) : (Resources::DefaultAssetsDir() / "fonts").string();
  for (int i = 0; i < FACES; ++i) {
    const std::string path = dir + "/" + FONT_FILES[i];
    auto bytes = ReadFile(path);
    if (!bytes || bytes->empty()) {
      if (i >= FACE_FALLBACK) {
        // Text still works without the extra faces; missing signs and icons show as blanks.
        Log::ErrorF("The font \"{}\" is missing: some signs and icons are not drawn", path);
        continue;
      }
      Log::ErrorF("Text is off: the font \"{}\" is missing", path);
      return;
    }
    _fontBytes[i] = std::move(*bytes);
  }
  _ready = true;
}

// A borrowed glyph shares its texture pointer with the face that made it, and only that face
// destroys it, or the texture would be freed twice. The fonts must close before TTF_Quit, and
// `_renderer` must still exist, as the textures belong to it.
TextRenderer::~TextRenderer() {
  for (auto& [key, font] : _fonts) {
    for (auto& [cp, glyph] : font->glyphs) {
      if (glyph.texture != nullptr && !glyph.borrowed) SDL_DestroyTexture(glyph.texture);
    }
    if (font->font != nullptr) TTF_CloseFont(font->font);
  }
  _fonts.clear();
  if (_ttfStarted) TTF_Quit();
}

TextRenderer::Font* TextRenderer::GetFont(bool bold, int size) { return GetFace(bold ? 1 : 0, size); }

// Finds or opens one face at one size; 32 px bold has the key 32 * 4 + 1 = 129. A face that fails
// to open is cached too, with a null `font`, so the error is logged once a size and callers must
// test that field. The returned pointer itself is never null and survives rehashing, since the map
// holds unique_ptrs.
TextRenderer::Font* TextRenderer::GetFace(int face, int size) {
  const int key = size * FACES + face;
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second.get();
  auto font = std::make_unique<Font>();
  font->face = face;
  const std::string& bytes = _fontBytes[face];
  // SDL reads these bytes in place and the font keeps reading them while open, so `_fontBytes`
  // must not change once a face has been opened.
  SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands `rw` over to the font library, which closes it along with the font.
  font->font = rw != nullptr ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (font->font == nullptr) {
    if (!bytes.empty()) Log::ErrorF("The font could not be opened at {} px ({})", size, TTF_GetError());
  } else {
    font->ascent = TTF_FontAscent(font->font);
    font->lineSkip = TTF_FontLineSkip(font->font);
  }
  font->size = size;
  Font* raw = font.get();
  _fonts.emplace(key, std::move(font));
  return raw;
}

// Returns the cached glyph or makes it on first use. The pointer stays valid as the map grows,
// because unordered_map does not move its elements; layouts rely on this. A glyph that could not
// be rendered is cached with a null texture and not tried again.
const TextRenderer::Glyph* TextRenderer::GetGlyph(Font& font, std::uint32_t codepoint) {
  if (auto it = font.glyphs.find(codepoint); it != font.glyphs.end()) return &it->second;
  Glyph glyph;
  if (codepoint == '\t') {
    // A tab is a gap of a few spaces, never a sign of its own.
    glyph = *GetGlyph(font, ' ');
    glyph.advance *= TAB_SPACES;
    return &font.glyphs.emplace(codepoint, glyph).first->second;
  }
  // A sign the face lacks comes from the plain face (icons from the icon font), lined up on the
  // same baseline; only what no face has becomes a question mark.
  TTF_Font* source = font.font;
  // Only the two text faces look elsewhere. The call to GetGlyph on the other face therefore
  // cannot borrow again, which ends the recursion.
  if (source != nullptr && TTF_GlyphIsProvided32(source, codepoint) == 0 && font.face < FACE_FALLBACK) {
    const bool icon = codepoint >= 0xE000 && codepoint <= 0xF8FF;
    Font* other = GetFace(icon ? FACE_ICONS : FACE_FALLBACK, font.size);
    if (other->font != nullptr && TTF_GlyphIsProvided32(other->font, codepoint) != 0) {
      Glyph borrowed = *GetGlyph(*other, codepoint);
      // With ascents of 40 here and 44 in the other face this is -4. BuildLayout then puts the
      // picture's top 40 + 4 = 44 above the baseline, where the other face would have it.
      borrowed.offsetY = font.ascent - other->ascent;
      borrowed.borrowed = true;
      return &font.glyphs.emplace(codepoint, std::move(borrowed)).first->second;
    }
  }
  if (source != nullptr) {
    std::uint32_t cp = codepoint;
    if (TTF_GlyphIsProvided32(source, cp) == 0) cp = '?';
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(source, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      glyph.advance = advance;
      // The picture starts at the pen unless the outline reaches left of it: a minx of -2 moves it
      // 2 px left, a minx of 3 leaves it at the pen with the gap inside the picture.
      glyph.offsetX = std::min(0, minx);
      glyph.minX = minx;
      glyph.maxX = maxx;
      glyph.minY = miny;
      glyph.maxY = maxy;
    }
    // A space keeps a null texture: its advance still moves the pen, but nothing is placed for it.
    if (cp != ' ') {
      // Rendered white because the colour modulation in DrawGlyphs multiplies, so white takes on
      // exactly the tint.
      if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(source, cp, SDL_Color{255, 255, 255, 255})) {
        glyph.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        glyph.width = surface->w;
        glyph.height = surface->h;
        // The coverage, for drawing straight into a software surface.
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
          glyph.mask.resize(static_cast<std::size_t>(argb->w) * argb->h);
          SDL_LockSurface(argb);
          for (int y = 0; y < argb->h; ++y) {
            // Rows are found by `pitch`, in bytes, which may be more than the width needs; the
            // mask itself is packed without gaps.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) glyph.mask[static_cast<std::size_t>(y) * argb->w + x] = row[x] >> 24;
          }
          SDL_UnlockSurface(argb);
          SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(surface);
        if (glyph.texture != nullptr) {
          SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(glyph.texture, _scaleMode);
        }
      }
    }
  }
  // Tabs and borrowed copies return earlier, so a borrowed sign counts once, in the face that made
  // it.
  ++_glyphCount;
  return &font.glyphs.emplace(codepoint, glyph).first->second;
}

// First breaks the runs into lines with pen positions counted from each line's start, then aligns
// the lines in the box. Draw must have set the size, box, alignment and flags in `layout`; the
// glyphs and ink box are written here. It may run several times for one label as Draw shrinks the
// text.
void TextRenderer::BuildLayout(Layout& layout, const TextLabel& label) {
  layout.glyphs.clear();
  struct Entry {
    const Glyph* glyph;
    const Font* font;
    float scale;
    float x;  // pen position in the line
    float advance;
    Color color;
    bool ownColor;
    bool space;
  };
  struct Line {
    std::vector<Entry> entries;
    float width = 0.0f;  // without trailing spaces
    float ascent = 0.0f;
    float height = 0.0f;
  };
  std::vector<Line> lines(1);
  float pen = 0.0f;
  std::ptrdiff_t lastBreak = -1;  // index in the current line after its last space

  // Inner spaces still count through the position of the letter after them, but trailing ones do
  // not, so they cannot push a centred or right-aligned line sideways.
  const auto finishLine = [&](Line& line) {
    line.width = 0.0f;
    for (const Entry& e : line.entries) {
      if (!e.space) line.width = std::max(line.width, e.x + e.advance);
    }
  };
  // The largest font on a line sets its baseline and height, so runs of mixed sizes sit on one
  // baseline.
  const auto addLineMetrics = [](Line& line, const Font& font, float scale) {
    line.ascent = std::max(line.ascent, font.ascent * scale);
    line.height = std::max(line.height, font.lineSkip * scale);
  };

  std::vector<TextRun> plain;
  const std::vector<TextRun>* runs = &label.Runs();
  // Without rich text the whole string becomes one run with no size or colour of its own. `plain`
  // is declared outside the block because `runs` points to it.
  if (!layout.rich) {
    plain.push_back(TextRun{label.Text(), false, std::nullopt, std::nullopt});
    runs = &plain;
  }
  // Pixels per unit of label size: a label of size 20 drawn at 40 px gives 2, so a run of size 30
  // gets 60 px. When Draw shrinks the layout, such runs shrink with it.
  const float scalePixels = layout.pixelSize / std::max(label.FontSize(), 0.0001f);
  Font* lastFont = nullptr;
  std::uint32_t lastCp = 0;
  for (const TextRun& run : *runs) {
    const float wanted = run.size ? *run.size * scalePixels : layout.pixelSize;
    if (wanted < 0.5f) continue;
    const int bucket = Bucket(wanted);
    Font* font = GetFont(layout.bold || run.bold, bucket);
    // Drawn at the bucket's own size (at most 3% off): glyphs are copied one to one, crisp and fast.
    const float scale = 1.0f;
    addLineMetrics(lines.back(), *font, scale);
    for (std::size_t i = 0; i < run.text.size();) {
      const std::uint32_t cp = NextCodepoint(run.text, i);
      // Dropped so that "\r\n" makes a single break.
      if (cp == '\r') continue;
      if (cp == '\n') {
        finishLine(lines.back());
        lines.emplace_back();
        // Gives the new line a height at once, so an empty line still takes up space.
        addLineMetrics(lines.back(), *font, scale);
        pen = 0.0f;
        lastBreak = -1;
        lastFont = nullptr;
        continue;
      }
      const Glyph* glyph = GetGlyph(*font, cp);
      // Kerning applies only between neighbours of the same face and size; a newline clears
      // `lastFont`, so none is carried into the next line.
      if (lastFont == font && font->font != nullptr) {
        pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font->font, lastCp, cp)) * scale;
      }
      const bool space = cp == ' ' || cp == '\t';
      Entry entry{
          glyph, font, scale, pen, glyph->advance * scale, run.color.value_or(Color::White()), run.color.has_value(),
          space};
      Line& line = lines.back();
      // Spaces never wrap and may hang over the edge. A word with no space before it on its line
      // is not split either: it overflows, and Draw then shrinks the text.
      if (layout.wrap && !space && layout.boxWidth > 0.0f && pen + entry.advance > layout.boxWidth + 0.5f &&
          lastBreak > 0) {
        // Move the word that does not fit onto a new line. When its first letter is the one that
        // overflows, nothing of it is in the line yet: the new line starts with this letter.
        Line next;
        const std::size_t wordStart = static_cast<std::size_t>(lastBreak);
        // Take advances of 10 and the text "ab cd". In a box of 45 the d overflows at pen 40: c,
        // at 30, moves to 0 and d lands at 10. In a box of 35 the c itself overflows at pen 30, so
        // the shift is the pen and c starts at 0.
        const float shift = wordStart < line.entries.size() ? line.entries[wordStart].x : pen;
        for (std::size_t k = static_cast<std::size_t>(lastBreak); k < line.entries.size(); ++k) {
          Entry moved = line.entries[k];
          moved.x -= shift;
          addLineMetrics(next, *moved.font, moved.scale);
          next.entries.push_back(moved);
        }
        line.entries.resize(static_cast<std::size_t>(lastBreak));
        finishLine(line);
        pen -= shift;
        entry.x = pen;
        addLineMetrics(next, *font, scale);
        // `line` refers into `lines`, and this push may move the storage, so `line` must not be
        // used after it.
        lines.push_back(std::move(next));
        lastBreak = -1;
      }
      lines.back().entries.push_back(entry);
      pen += entry.advance;
      if (space) lastBreak = static_cast<std::ptrdiff_t>(lines.back().entries.size());
      lastFont = font;
      lastCp = cp;
    }
  }
  // Breaks finish the line they end; the last line has none and is measured here.
  finishLine(lines.back());

  float total = 0.0f;
  for (const Line& line : lines) total += line.height;
  // Relies on the enum running left, centre, right within upper, middle, lower: 5 gives row 1 and
  // column 2, the middle right.
  const int align = static_cast<int>(layout.alignment);
  const int row = align / 3;     // 0 upper, 1 middle, 2 lower
  const int column = align % 3;  // 0 left, 1 centre, 2 right
  // Negative when the text is taller than its box: 60 px of text in a box of 40 starts at -10 in
  // the middle row and at -20 in the lower one.
  float y = row == 0 ? 0.0f : row == 1 ? (layout.boxHeight - total) * 0.5f : layout.boxHeight - total;
  float widest = 0.0f;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  // Measured from advances, not outlines; FitsBadly and the shrinking in Draw work from these two
  // numbers.
  layout.inkWidth = widest;
  layout.inkHeight = total;
  layout.inkX = column == 0 ? 0.0f : column == 1 ? (layout.boxWidth - widest) * 0.5f : layout.boxWidth - widest;
  layout.inkY = y;
  for (const Line& line : lines) {
    const float x0 = column == 0   ? 0.0f
                     : column == 1 ? (layout.boxWidth - line.width) * 0.5f
                                   : layout.boxWidth - line.width;
    const float baseline = y + line.ascent;
    for (const Entry& e : line.entries) {
      if (e.glyph->texture == nullptr) continue;
      PlacedGlyph placed{e.glyph,
                         x0 + e.x + e.glyph->offsetX * e.scale,
                         baseline - (e.font->ascent - e.glyph->offsetY) * e.scale,
                         e.scale,
                         e.color,
                         e.ownColor};
      layout.glyphs.push_back(placed);
    }
    y += line.height;
  }
}

// Glyph positions are relative to `boxTopLeft`, and turning is about `boxCentre`. `opacity` is
// applied only to glyphs with their own colour; `labelColor` is used as given, alpha included.
void TextRenderer::DrawGlyphs(const std::vector<PlacedGlyph>& glyphs, Vec2 boxTopLeft, Vec2 boxCentre, float rotation,
                              Color labelColor, float opacity) {
  const float radians = rotation * 3.14159265358979f / 180.0f;
  const float cs = std::cos(radians), sn = std::sin(radians);
  for (const PlacedGlyph& g : glyphs) {
    Color c = g.ownColor ? g.color : labelColor;
    if (g.ownColor) c.a *= opacity;
    const SDL_Color sc = ToSdl(c);
    if (sc.a == 0) continue;
    // The tint stays on the texture, which every use of the glyph shares, so it is set anew for
    // each copy.
    SDL_SetTextureColorMod(g.glyph->texture, sc.r, sc.g, sc.b);
    SDL_SetTextureAlphaMod(g.glyph->texture, sc.a);
    const float w = g.glyph->width * g.scale;
    const float h = g.glyph->height * g.scale;
    if (rotation == 0.0f) {
      SDL_FRect dst{boxTopLeft.x + g.x, boxTopLeft.y + g.y, w, h};
      // Whole pixels keep an unscaled copy one to one without resampling, and make the casts to
      // int below exact.
      if (g.scale == 1.0f) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
      }
      if (_owner != nullptr &&
          !_owner->TouchF(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, g.scale == 1.0f ? 0 : 1, g.scale != 1.0f)) {
        continue;
      }
      if (g.scale == 1.0f) {
        // `_owner` is used here without a null test, so a canvas must always be set together with
        // its owner. A glyph without a mask goes through SDL instead.
        if (_canvas != nullptr && !g.glyph->mask.empty() && _owner->Direct()) {
          const CoverageMask mask{g.glyph->width, g.glyph->height, g.glyph->mask.data()};
          _canvas->Blit(mask, {0, 0, g.glyph->width, g.glyph->height}, int(dst.x), int(dst.y), sc);
          continue;
        }
      }
      if (_owner != nullptr) _owner->Sdl();
      SDL_RenderCopyF(_renderer, g.glyph->texture, nullptr, &dst);
    } else {
      // The glyph's centre turns about the box's centre; the glyph turns with it.
      const float gx = boxTopLeft.x + g.x + w * 0.5f - boxCentre.x;
      const float gy = boxTopLeft.y + g.y + h * 0.5f - boxCentre.y;
      // Counter-clockwise with y pointing down: at 90 degrees a glyph 10 px right of the centre
      // ends up 10 px above it. SDL turns clockwise, hence the minus sign on the angle passed to
      // it.
      const float rx = gx * cs + gy * sn;
      const float ry = -gx * sn + gy * cs;
      const SDL_FRect dst{boxCentre.x + rx - w * 0.5f, boxCentre.y + ry - h * 0.5f, w, h};
      if (_owner != nullptr && !_owner->TouchTurned({dst.x + w * 0.5f, dst.y + h * 0.5f}, {w, h}, rotation)) continue;
      if (_owner != nullptr) _owner->Sdl();
      // A turned glyph is filtered even where straight ones are copied nearest, so its edges
      // stay smooth.
      const bool nearest = _scaleMode == SDL_ScaleModeNearest;
      if (nearest) SDL_SetTextureScaleMode(g.glyph->texture, SDL_ScaleModeLinear);
      SDL_RenderCopyExF(_renderer, g.glyph->texture, nullptr, &dst, -rotation, nullptr, SDL_FLIP_NONE);
      // Put back because straight copies of this glyph use the same texture.
      if (nearest) SDL_SetTextureScaleMode(g.glyph->texture, SDL_ScaleModeNearest);
    }
  }
}

void TextRenderer::Draw(const DrawItem& item, const TextLabel& label) {
  if (!_ready || label.Text().empty()) return;
  const float pixelSize = label.FontSize() * item.pixelScale;
  if (pixelSize < 0.5f || item.opacity <= 0.0f) return;
  Layout& layout = _layouts[&label];
  layout.lastUsed = _frame;
  // Colour and opacity are not compared, as they are applied only when drawing: a fading label
  // keeps its layout. A new entry has `valid` false, which forces the first build.
  if (layout.text != label.Text() || layout.pixelSize != pixelSize || layout.boxWidth != item.screenSize.x ||
      layout.boxHeight != item.screenSize.y || layout.alignment != label.Alignment() ||
      layout.wrap != label.WordWrap() || layout.bold != label.Bold() || layout.rich != label.RichText() ||
      !layout.valid) {
    layout.valid = true;
    layout.text = label.Text();
    layout.pixelSize = pixelSize;
    layout.boxWidth = item.screenSize.x;
    layout.boxHeight = item.screenSize.y;
    layout.alignment = label.Alignment();
    layout.wrap = label.WordWrap();
    layout.bold = label.Bold();
    layout.rich = label.RichText();
    BuildLayout(layout, label);
    // Text that does not fit its box is drawn smaller until it does (never below a third of its
    // size); a box of no size lets the text be as large as it is.
    const float wanted = pixelSize;
    // A 30 px label 150 wide in a box of 100 is tried next at 30 * 0.667 * 0.97 = 19.4 px, and
    // never below 10. Six tries at most, since wrapping and size steps make the result of each
    // hard to foresee.
    for (int attempt = 0; attempt < 6 && FitsBadly(layout); ++attempt) {
      const float fx =
          layout.boxWidth > 0.0f && layout.inkWidth > layout.boxWidth ? layout.boxWidth / layout.inkWidth : 1.0f;
      const float fy =
          layout.boxHeight > 0.0f && layout.inkHeight > layout.boxHeight ? layout.boxHeight / layout.inkHeight : 1.0f;
      const float next = std::max(layout.pixelSize * std::min(fx, fy) * 0.97f, wanted / 3.0f);
      // Also ends the loop once the lower limit is reached, where `next` equals the current size.
      if (next >= layout.pixelSize - 0.25f) break;
      layout.pixelSize = next;
      BuildLayout(layout, label);
    }
    // Left at the shrunken size, the comparison above would fail and the layout would be rebuilt
    // on every draw.
    layout.pixelSize = wanted;  // the key stays the label's own size
  }
  const Vec2 topLeft{item.screenCenter.x - item.screenSize.x * 0.5f, item.screenCenter.y - item.screenSize.y * 0.5f};
  DrawGlyphs(layout.glyphs, topLeft, item.screenCenter, item.screenRotation, item.color, item.opacity);
}

// Half a pixel of slack absorbs rounding, matching the wrap test in BuildLayout. A side of zero
// sets no limit.
bool TextRenderer::FitsBadly(const Layout& layout) {
  return (layout.boxWidth > 0.0f && layout.inkWidth > layout.boxWidth + 0.5f) ||
         (layout.boxHeight > 0.0f && layout.inkHeight > layout.boxHeight + 0.5f);
}

// Reads the layout kept from the label's last draw and builds nothing. The box's rotation is not
// taken into account.
std::optional<Rect> TextRenderer::InkBounds(const TextLabel& label, Vec2 boxTopLeft) const {
  const auto it = _layouts.find(&label);
  if (it == _layouts.end() || !it->second.valid || it->second.glyphs.empty()) return std::nullopt;
  const Layout& l = it->second;
  return Rect{boxTopLeft.x + l.inkX, boxTopLeft.y + l.inkY, l.inkWidth, l.inkHeight};
}

// Measures the outline at a probe size, then scales that size to fit. In a 40 by 40 box, an
// outline of 32 by 36 at 40 px gives 40 / 36 * 40 = 44.4, so the 44 px glyph is drawn.
void TextRenderer::DrawIcon(std::uint32_t codepoint, Vec2 centre, Vec2 size, float rotation, Color color) {
  if (!_ready || size.x < 1.0f || size.y < 1.0f) return;
  // Drawn at a size where the glyph's own outline fills the box's shorter side.
  const float side = std::min(size.x, size.y);
  Font* probe = GetFace(FACE_ICONS, Bucket(side));
  if (probe->font == nullptr) return;
  const Glyph* g = GetGlyph(*probe, codepoint);
  // At least 1, so a glyph without an outline does not cause a division by zero.
  const float inkW = static_cast<float>(std::max(1, g->maxX - g->minX));
  const float inkH = static_cast<float>(std::max(1, g->maxY - g->minY));
  const float fit = std::min(size.x / inkW, size.y / inkH) * static_cast<float>(probe->size);
  Font* font = GetFace(FACE_ICONS, Bucket(std::min(fit, static_cast<float>(MAX_FONT_PIXELS))));
  g = GetGlyph(*font, codepoint);
  if (g->texture == nullptr) return;
  // The ink's centre within the glyph's picture, which starts at the pen and the face's ascent.
  const float inkCentreX = (g->minX + g->maxX) * 0.5f - static_cast<float>(g->offsetX);
  // Metrics count up from the baseline, the picture down from its top: with an ascent of 40 and an
  // outline from -4 to 30, the centre lies 40 - 13 = 27 px down.
  const float inkCentreY = static_cast<float>(font->ascent) - (g->minY + g->maxY) * 0.5f;
  _scratch.glyphs.clear();
  // The position is already in screen pixels, so the box corner passed below is zero and `centre`
  // serves only as the pivot.
  _scratch.glyphs.push_back({g, centre.x - inkCentreX, centre.y - inkCentreY, 1.0f, color, true});
  DrawGlyphs(_scratch.glyphs, {0.0f, 0.0f}, centre, rotation, color, 1.0f);
}

// Has no kerning, wrapping or line breaks. Glyphs are placed from a pen at 0, and the total width,
// known only after the loop, then shifts the whole line to the left of the centre by half.
void TextRenderer::DrawCentred(std::string_view text, Vec2 centre, float pixelSize, bool bold, Color color) {
  if (!_ready || text.empty()) return;
  const int bucket = Bucket(pixelSize);
  Font* font = GetFont(bold, bucket);
  const float scale = 1.0f;
  _scratch.glyphs.clear();
  float pen = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = GetGlyph(*font, NextCodepoint(text, i));
    if (g->texture != nullptr) _scratch.glyphs.push_back({g, pen + g->offsetX * scale, 0.0f, scale, color, true});
    pen += g->advance * scale;
  }
  const float height = font->lineSkip * scale;
  DrawGlyphs(_scratch.glyphs, {centre.x - pen * 0.5f, centre.y - height * 0.5f}, centre, 0.0f, color, 1.0f);
}

// Clears out layouts only; fonts and glyphs stay cached. Since layouts are keyed by label address,
// this is also what removes the entries of destroyed labels.
void TextRenderer::EndFrame() {
  ++_frame;
  if (_frame % 60 != 0) return;
  for (auto it = _layouts.begin(); it != _layouts.end();) {
    it = _frame - it->second.lastUsed > KEEP_LAYOUT_FRAMES ? _layouts.erase(it) : std::next(it);
  }
}

}  // namespace engine
