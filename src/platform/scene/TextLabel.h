#pragma once
// A text label: text with the rich-text tags the game writes (<b>...</b>, <color=#RRGGBB>...
// </color>, also #RRGGBBAA, a few colour names, and <size=N>...</size>), a font size in local
// units (canvas pixels on the interface), a colour, an alignment and a box to lay it out in.
// Tags that are not understood stay in the text as written, so a typo shows instead of vanishing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Graphic.h"

namespace engine {

enum class TextAlignment : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// One stretch of text with one style. Colour and size are unset where the label's own apply.
struct TextRun {
  std::string text;
  bool bold = false;
  std::optional<Color> color;
  std::optional<float> size;
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs; without tags it is one run of the whole text.
std::vector<TextRun> ParseRichText(std::string_view text);
// The text without the understood tags.
std::string StripRichText(std::string_view text);

class TextLabel final : public Graphic {
 public:
  TextLabel() : Graphic(DrawKind::Text, false) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string text);
  bool RichText() const { return _richText; }
  void SetRichText(bool enabled);
  // The parsed runs of the current text (cached until the text changes).
  const std::vector<TextRun>& Runs() const { return _runs; }
  std::string PlainText() const;

  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  bool Bold() const { return _bold; }
  void SetBold(bool bold) { _bold = bold; }
  TextAlignment Alignment() const { return _alignment; }
  void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
  bool WordWrap() const { return _wordWrap; }
  void SetWordWrap(bool wrap) { _wordWrap = wrap; }
  // Order within the sorting layer when the label is a world object (the chip's number is drawn
  // one above its body). Interface labels draw in hierarchy order and ignore it.
  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(std::string_view name);
  int SortingLayerIndex() const { return _sortingLayerIndex; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

 protected:
  void Awake() override;

 private:
  void Reparse();
  std::string _text;
  std::vector<TextRun> _runs;
  bool _richText = true;
  float _fontSize = 36.0f;
  bool _bold = false;
  TextAlignment _alignment = TextAlignment::MiddleCenter;
  bool _wordWrap = true;
  std::string _sortingLayerName = "Default";
  int _sortingLayerIndex = 0;
  int _sortingOrder = 0;
};

}  // namespace engine
