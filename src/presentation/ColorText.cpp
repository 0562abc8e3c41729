/*
 * Turns "#" followed by six or eight hex digits, in either case, into a colour; anything else
 * gives nullopt.
 */
#include "presentation/ColorText.h"

namespace game {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<engine::Color> ParseHexColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  // Both accepted lengths are even, so text[i + 1] in the loop stays in range.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255, so "#FF8000" gives 255, 128, 0, 255.
  int bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = hi * 16 + lo;
  }
  return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace game
