#pragma once
// Text with SDL2_ttf and the game's fonts (assets/fonts, or MERGE_FONT_DIR). Each glyph is rendered once per font and
// pixel size into its own small white texture and tinted when drawn; the layout of a label (line breaks, alignment, the
// rich-text runs) is kept until its text, size or box changes. So a frame does no font work unless something shows a
// character at a size it never showed before.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/Math.h"
#include "platform/scene/TextLabel.h"

namespace engine {

struct DrawItem;
class DrawListRenderer;
class SoftwareCanvas;

class TextRenderer final {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Whether the fonts opened (without them text is not drawn; one error line said why).
  bool Ready() const { return _ready; }

  // Draws a label's item (its box, colour, alignment and rich-text runs).
  void Draw(const DrawItem& item, const TextLabel& label);
  // Draws an icon of the icon font (a private-use codepoint) centred on a screen point, its
  // outline filling the box's shorter side, turned `rotation` degrees counter-clockwise.
  void DrawIcon(std::uint32_t codepoint, Vec2 centre, Vec2 size, float rotation, Color color);
  // Where the text of a label drawn this frame lies (screen pixels), given its box's top-left
  // corner; nothing for a label not drawn or without visible glyphs. Layout checks read it.
  std::optional<Rect> InkBounds(const TextLabel& label, Vec2 boxTopLeft) const;
  // Draws one line of plain text centred on a screen point (the advertisement screen).
  void DrawCentred(std::string_view text, Vec2 centre, float pixelSize, bool bold, Color color);

  // While set, unturned glyphs are drawn straight into the software canvas; `owner` is told
  // before each such write (so SDL's queued drawing lands first) and after each SDL one.
  void UseCanvas(SoftwareCanvas* canvas, DrawListRenderer* owner) {
    _canvas = canvas;
    _owner = owner;
  }

  // Call once a frame: layouts of labels that went away are let go.
  void EndFrame();
  std::size_t GlyphCount() const { return _glyphCount; }

  // Font pixel sizes are rounded to these steps (exact up to 64 px, then within 3%), and text
  // is drawn at the rounded size.
  static int Bucket(float pixels);

 private:
  struct Glyph {
    SDL_Texture* texture = nullptr;  // null for blanks
    int width = 0;
    int height = 0;
    int offsetX = 0;  // where the texture starts relative to the pen
    int advance = 0;
    int offsetY = 0;                             // a glyph taken from another face: its ascent's difference
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // the outline's box from the pen and baseline
    bool borrowed = false;                       // the texture belongs to another face's cache
    std::vector<std::uint8_t> mask;              // the glyph's coverage, width * height
  };
  struct Font {
    TTF_Font* font = nullptr;
    int face = 0;
    int size = 0;
    int ascent = 0;
    int lineSkip = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
  };
  struct PlacedGlyph {
    const Glyph* glyph;
    float x, y;   // top-left in layout pixels (unscaled bucket size), from the box's top-left
    float scale;  // the wanted size over the bucket's
    Color color;
    bool ownColor;  // the run set its colour (else the label's applies)
  };
  struct Layout {
    std::string text;
    float pixelSize = 0.0f;
    float boxWidth = 0.0f, boxHeight = 0.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true, bold = false, rich = true;
    bool valid = false;
    float inkX = 0.0f, inkY = 0.0f, inkWidth = 0.0f, inkHeight = 0.0f;  // the laid-out text in the box
    std::vector<PlacedGlyph> glyphs;
    std::uint64_t lastUsed = 0;
  };

  static constexpr int FACES = 4;
  Font* GetFont(bool bold, int size);
  Font* GetFace(int face, int size);
  static bool FitsBadly(const Layout& layout);
  const Glyph* GetGlyph(Font& font, std::uint32_t codepoint);
  void BuildLayout(Layout& layout, const TextLabel& label);
  void DrawGlyphs(const std::vector<PlacedGlyph>& glyphs, Vec2 boxTopLeft, Vec2 boxCentre, float rotation,
                  Color labelColor, float opacity);

  SDL_Renderer* _renderer;
  SDL_ScaleMode _scaleMode;
  SoftwareCanvas* _canvas = nullptr;
  DrawListRenderer* _owner = nullptr;
  bool _ready = false;
  bool _ttfStarted = false;
  std::string _fontBytes[FACES];                          // regular, bold, fallback, icons: the files in memory
  std::unordered_map<int, std::unique_ptr<Font>> _fonts;  // key: size * FACES + face
  std::unordered_map<const TextLabel*, Layout> _layouts;
  Layout _scratch;
  std::size_t _glyphCount = 0;
  std::uint64_t _frame = 0;
};

}  // namespace engine
