/*
 * Turns label text with inline style tags into runs of uniformly styled text, and refreshes a
 * label's cached runs when its text or tag setting changes. Scan finds candidate tags and hands
 * text and tags to two callbacks that share one stack of styles: ApplyTag pushes and pops it, and
 * its top styles the next stretch of text. Before a label has an object, its sorting layer is held
 * as a name and looked up in Awake.
 */
#include "platform/scene/TextLabel.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/scene/Scene.h"

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts hex digits after '#' or a name in either case, with matching quotes removed first. The
// short forms double each digit by multiplying by 17: #F80 gives 255, 136, 0. Without alpha digits
// the alpha is 255. Anything unrecognised gives nullopt, which leaves the tag in the text.
std::optional<Color> ParseColor(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && value.front() == '#') {
    value.remove_prefix(1);
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < value.size(); ++i) {
      // The index is tested before the store, so a ninth digit is refused rather than written past
      // the array.
      if (i >= d.size() || (d[i] = HexDigit(value[i])) < 0) return std::nullopt;
    }
    if (value.size() == 6 || value.size() == 8) {
      const int a = value.size() == 8 ? d[6] * 16 + d[7] : 255;
      return Color::FromBytes(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5], a);
    }
    if (value.size() == 3 || value.size() == 4) {
      const int a = value.size() == 4 ? d[3] * 17 : 255;
      return Color::FromBytes(d[0] * 17, d[1] * 17, d[2] * 17, a);
    }
    return std::nullopt;
  }
  static const std::pair<const char*, Color> NAMED[] = {
      {"black", Color::FromBytes(0, 0, 0)},       {"white", Color::FromBytes(255, 255, 255)},
      {"red", Color::FromBytes(255, 0, 0)},       {"green", Color::FromBytes(0, 128, 0)},
      {"lime", Color::FromBytes(0, 255, 0)},      {"blue", Color::FromBytes(0, 0, 255)},
      {"yellow", Color::FromBytes(255, 255, 0)},  {"orange", Color::FromBytes(255, 165, 0)},
      {"purple", Color::FromBytes(128, 0, 128)},  {"cyan", Color::FromBytes(0, 255, 255)},
      {"magenta", Color::FromBytes(255, 0, 255)}, {"grey", Color::FromBytes(128, 128, 128)},
      {"gray", Color::FromBytes(128, 128, 128)},
  };
  const std::string name = Lower(value);
  for (const auto& [n, c] : NAMED) {
    if (name == n) return c;
  }
  return std::nullopt;
}

struct Style {
  bool bold = false;
  std::optional<Color> color;
  std::optional<float> size;
};

// Walks the text and reports plain stretches and understood tags.
template <typename OnText, typename OnTag>
void Scan(std::string_view text, OnText onText, OnTag onTag) {
  std::size_t pos = 0;
  std::size_t plainStart = 0;
  while (pos < text.size()) {
    if (text[pos] != '<') {
      ++pos;
      continue;
    }
    const std::size_t close = text.find('>', pos);
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos + 1, close - pos - 1);
    // The first call only asks. Text before the tag has to be reported between the two calls,
    // because the second one changes the style that this text must still carry.
    if (onTag(tag, true)) {
      if (pos > plainStart) onText(text.substr(plainStart, pos - plainStart));
      onTag(tag, false);
      pos = close + 1;
      plainStart = pos;
    } else {
      // Moving on by one character, not to the '>', lets a stray '<' come before a real tag: the
      // stretch from the stray one fails as a tag, and the real tag's own '<' is still found.
      ++pos;
    }
  }
  if (plainStart < text.size()) onText(text.substr(plainStart));
}

// With checkOnly, answers whether the tag is understood; otherwise applies it to the style stack.
bool ApplyTag(std::string_view tag, bool checkOnly, std::vector<Style>& stack) {
  const std::string lower = Lower(tag);
  auto push = [&](auto change) {
    if (checkOnly) return true;
    Style s = stack.back();
    change(s);
    stack.push_back(s);
    return true;
  };
  auto pop = [&]() {
    if (checkOnly) return true;
    // A closing tag ends the latest open style whatever its own name, so a closing bold tag can
    // end a colour. The bottom entry stays, since push and the text callback read stack.back().
    if (stack.size() > 1) stack.pop_back();
    return true;
  };
  if (lower == "b") return push([](Style& s) { s.bold = true; });
  if (lower == "/b" || lower == "/color" || lower == "/size") return pop();
  if (lower.rfind("color=", 0) == 0) {
    const auto color = ParseColor(tag.substr(6));
    if (!color) return false;
    return push([&](Style& s) { s.color = color; });
  }
  if (lower.rfind("size=", 0) == 0) {
    std::string value(tag.substr(5));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    char* end = nullptr;
    const float size = std::strtof(value.c_str(), &end);
    // strtof stops at the first character it cannot use, so "12px" counts as 12. A value with no
    // leading number, or one of zero or less, leaves the tag as text.
    if (value.empty() || end == value.c_str() || size <= 0.0f) return false;
    return push([&](Style& s) { s.size = size; });
  }
  return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Style> stack(1);
  Scan(
      text,
      [&](std::string_view plain) {
        const Style& s = stack.back();
        // Neighbouring stretches of equal style become one run: bold "a" directly followed by bold
        // "b" yields a single "ab".
        if (!runs.empty() && runs.back().bold == s.bold && runs.back().color == s.color && runs.back().size == s.size) {
          runs.back().text.append(plain);
        } else {
          runs.push_back({std::string(plain), s.bold, s.color, s.size});
        }
      },
      [&](std::string_view tag, bool checkOnly) { return ApplyTag(tag, checkOnly, stack); });
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& run : ParseRichText(text)) out += run.text;
  return out;
}

void TextLabel::Awake() { _sortingLayerIndex = GetScene()->SortingLayerIndex(_sortingLayerName); }

void TextLabel::SetSortingLayerName(std::string_view name) {
  _sortingLayerName.assign(name);
  if (Object() != nullptr) _sortingLayerIndex = GetScene()->SortingLayerIndex(name);
}

void TextLabel::SetText(std::string text) {
  if (text == _text) return;  // labels are often set every frame with the same value
  _text = std::move(text);
  Reparse();
}

void TextLabel::SetRichText(bool enabled) {
  if (_richText == enabled) return;
  _richText = enabled;
  Reparse();
}

void TextLabel::Reparse() {
  if (_richText) {
    _runs = ParseRichText(_text);
  } else {
    _runs.clear();
    // Empty text yields no runs in both modes, as ParseRichText gives none for it either.
    if (!_text.empty()) _runs.push_back({_text, false, std::nullopt, std::nullopt});
  }
}

std::string TextLabel::PlainText() const {
  std::string out;
  for (const TextRun& run : _runs) out += run.text;
  return out;
}

}  // namespace engine
