#pragma once
// A cheap fingerprint of everything a backend draws from a draw list: two lists with the same
// fingerprint draw the same pixels. The window uses it to leave the screen alone (and the
// processor idle) while nothing changes: the menu, the pause screen, a game waiting for a touch.
//
// Everything a backend reads from an item or its drawable must go into the fingerprint; a
// drawing property added to a drawable is added to its line below as well, or a change of
// only that property would not reach the screen.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

class DrawList;

// FNV-1a over plain values (a value at a time, bytes for text), for fingerprints of what is drawn.
class DrawHash final {
 public:
  void Bytes(const void* data, std::size_t size);
  void Text(std::string_view text) {
    Number(text.size());
    Bytes(text.data(), text.size());
  }
  // A plain value of up to eight bytes is mixed in one step.
  template <typename T>
  void Number(T value) {
    static_assert(sizeof(T) <= 8, "one value of up to eight bytes");
    std::uint64_t word = 0;
    std::memcpy(&word, &value, sizeof(value));
    _value = (_value ^ word) * 1099511628211ull;
    _value ^= _value >> 29;
  }
  std::uint64_t Value() const { return _value; }

 private:
  std::uint64_t _value = 14695981039346656037ull;
};

struct DrawItem;

std::uint64_t DrawListFingerprint(const DrawList& list);
// The parts of it: what the whole frame shares (background, view, canvas band and scales), and
// one item's drawing (not its place in the order). Two frames with the same frame part whose
// items match one for one, in the same order, draw the same pixels.
void AddDrawFrame(DrawHash& hash, const DrawList& list);
// `withFillAmount` false leaves an image's fill amount out, for a backend that adds what it
// makes of it (the whole pixels a bar covers) itself.
void AddDrawItem(DrawHash& hash, const DrawItem& item, bool withFillAmount = true);

}  // namespace engine
