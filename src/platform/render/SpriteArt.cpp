/*
 * Maps sprite ids to drawable shapes through one string-keyed table. The constructor fills that
 * table from two built-in lists, and Register adds or replaces entries later. Has and Find take
 * the mutex and then share Lookup, which tries the exact id, then shorter leading parts, then
 * single words. ForRenderer goes through Find when a renderer has a sprite id and through ForShape
 * when it has none, so drawing code gets a result in both cases.
 */
#include "platform/render/SpriteArt.h"

#include "platform/core/Log.h"

namespace engine {

namespace {
// A fraction of the shorter side: 0.2 on a 100-pixel tile rounds its corners by 20 pixels. Unknown
// ids and the built-in RoundedRect use it too, so changing it reshapes more than the chips.
constexpr float CHIP_CORNER = 0.2f;
}

// The static is built on the first call, and C++ makes concurrent first calls wait for it. The
// table is therefore full before a caller can reach it, which is why the constructor takes no
// lock.
SpriteArtCatalog& SpriteArtCatalog::Shared() {
  static SpriteArtCatalog catalog;
  return catalog;
}

SpriteArtCatalog::SpriteArtCatalog() {
  const std::pair<const char*, SpriteArt> builtIn[] = {
      {"rect", {ArtShape::Rect, 0.0f}},
      {"square", {ArtShape::Rect, 0.0f}},
      {"rounded", {ArtShape::RoundedRect, CHIP_CORNER}},
      {"tile", {ArtShape::RoundedRect, CHIP_CORNER}},
      {"chip", {ArtShape::RoundedRect, CHIP_CORNER}},
      {"node", {ArtShape::RoundedRect, 0.16f}},
      {"panel", {ArtShape::RoundedRect, 0.08f}},
      {"button", {ArtShape::RoundedRect, 0.3f}},
      {"pill", {ArtShape::RoundedRect, 0.5f}},
      {"bar", {ArtShape::RoundedRect, 0.5f}},
      {"circle", {ArtShape::Circle, 0.0f}},
      {"dot", {ArtShape::Circle, 0.0f}},
      {"badge", {ArtShape::Circle, 0.0f}},
      {"ring", {ArtShape::Ring, 0.25f}},
      {"selection", {ArtShape::Ring, 0.12f}},
      {"wheel", {ArtShape::Ring, 0.3f}},
      {"star", {ArtShape::Star, 0.0f}},
      // The goal icon is a target ring.
      {"target", {ArtShape::Ring, 0.3f}},
      {"glow", {ArtShape::Circle, 0.0f}},
      // The light that turns behind a prize: a broad star.
      {"shine", {ArtShape::Star, 0.0f}},
      {"rays", {ArtShape::Star, 0.0f}},
      // Chips and the board.
      {"chip_rounded", {ArtShape::RaisedTile, CHIP_CORNER}},
      {"chip_outlined", {ArtShape::RaisedTile, 0.12f}},
      {"bg_board", {ArtShape::RoundedRect, 0.04f}},
      {"frame_board", {ArtShape::RoundedRect, 0.05f}},
      {"bg_screen", {ArtShape::Rect, 0.0f}},
      {"ui_panel", {ArtShape::RoundedRect, 0.08f}},
      // One coin for every coin the game shows.
      {"coin", {ArtShape::Coin, 0.0f}},
      {"icon_coin", {ArtShape::Coin, 0.0f}},
      {"icon_coins", {ArtShape::Coin, 0.0f}},
      {"icon_reward_coins", {ArtShape::Coin, 0.0f}},
      {"icon_star", {ArtShape::Star, 0.0f}},
      {"icon_target", {ArtShape::Ring, 0.3f}},
      // The goal of a level: the chip to reach, its number written on it by the screen.
      {"icon_target_20", {ArtShape::RoundedRect, CHIP_CORNER}},
  };
  // emplace keeps the entry already there, so an id listed twice keeps its first art. Register
  // does the opposite and overwrites.
  for (const auto& [id, art] : builtIn) _byId.emplace(id, art);
  // Icons, by the icon font's codepoints. Bonus time is an hourglass wherever it shows (its
  // button, the wheel, the daily bonus, the claim windows).
  const std::pair<const char*, std::uint32_t> icons[] = {
      {"scissors", 0xF0C4},      {"icon_reward_scissors", 0xF0C4},
      {"bomb", 0xF1E2},          {"icon_reward_bomb", 0xF1E2},
      {"clock", 0xF017},         {"icon_reward_bonus_time", 0xF254},
      {"bonus_time", 0xF254},    {"icon_bonus_time", 0xF254},
      {"icon_scissors", 0xF0C4}, {"icon_bomb", 0xF1E2},
      {"hourglass", 0xF254},     {"gift", 0xF06B},
      {"box", 0xF06B},           {"video", 0xF03D},
      {"cog", 0xF013},           {"settings", 0xF013},
      {"sound_on", 0xF028},      {"sound_off", 0xF026},
      {"music_on", 0xF001},      {"music_off", 0xF001},
      {"home", 0xF015},          {"restart", 0xF01E},
      {"pause", 0xF04C},         {"play", 0xF04B},
      {"lock", 0xF023},          {"padlock", 0xF023},
      {"hand", 0xF25A},          {"pointer", 0xF25A},
      {"questionmark", 0xF128},  {"trophy", 0xF091},
      {"checkmark", 0xF00C},     {"close", 0xF00D},
      {"icon_bell", 0xF0F3},     {"bell", 0xF0F3},
      {"icon_wheel", 0xF1CD},    {"calendar", 0xF073},
      {"heart", 0xF004},         {"contrast", 0xF042},
      {"bolt", 0xF0E7},          {"mail", 0xF0E0},
      {"thumbs_up", 0xF164},     {"infinity_icon", 0xF01E},
      {"wrench", 0xF0AD},        {"flag", 0xF024},
  };
  for (const auto& [id, glyph] : icons) _byId.emplace(id, SpriteArt{ArtShape::Icon, 0.0f, glyph});
}

// A registered id also serves longer ids through the fallbacks in Lookup: registering "icon" would
// give art to every "icon_..." id that has no longer match.
void SpriteArtCatalog::Register(std::string id, SpriteArt art) {
  std::lock_guard lock(_mutex);
  _byId[std::move(id)] = art;
}

// The caller must hold _mutex. The result points into the table, where Register can overwrite it,
// so copy the art before releasing the lock.
const SpriteArt* SpriteArtCatalog::Lookup(const std::string& key) const {
  if (auto it = _byId.find(key); it != _byId.end()) return &it->second;
  // "bg_board_default" and "icon_coins_bag": the longest leading words with art, so a theme's
  // or a variant's suffix keeps the art of its kind.
  for (std::size_t cut = key.rfind('_'); cut != std::string::npos && cut > 0; cut = key.rfind('_', cut - 1)) {
    // "icon_coins_bag" is cut to "icon_coins", which has art, so the search ends there. The loop's
    // cut > 0 test skips the empty prefix of an id with a leading underscore and keeps cut - 1
    // from wrapping around.
    if (auto it = _byId.find(key.substr(0, cut)); it != _byId.end()) return &it->second;
  }
  // "star_1" alike: try each word of the id.
  std::size_t start = 0;
  // start may equal the size, after a trailing underscore or for an empty key; substr then gives
  // an empty word, and the missing next underscore ends the loop.
  while (start <= key.size()) {
    const std::size_t end = key.find('_', start);
    const std::string word = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The leftmost word with art wins: "level_star_ring" misses on "level" and stops at "star",
    // never reaching "ring".
    if (auto it = _byId.find(word); it != _byId.end()) return &it->second;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return nullptr;
}

// True for ids that only match through a fallback, such as "star_1", and unlike Find it logs
// nothing on a miss.
bool SpriteArtCatalog::Has(std::string_view id) {
  std::lock_guard lock(_mutex);
  return Lookup(std::string(id)) != nullptr;
}

SpriteArt SpriteArtCatalog::Find(std::string_view id) {
  std::lock_guard lock(_mutex);
  const std::string key(id);
  if (const SpriteArt* art = Lookup(key)) return *art;
  // emplace reports true only for the first insertion of a key, so an id that is looked up
  // repeatedly logs a single error.
  if (_reportedMissing.emplace(key, true).second) {
    Log::ErrorF("No art for sprite \"{}\": drawn as a rounded tile", key);
  }
  return {ArtShape::RoundedRect, CHIP_CORNER};
}

SpriteArt SpriteArtCatalog::ForShape(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Rect:
      return {ArtShape::Rect, 0.0f};
    case SpriteShape::RoundedRect:
      return {ArtShape::RoundedRect, CHIP_CORNER};
    case SpriteShape::Circle:
      return {ArtShape::Circle, 0.0f};
  }
  // Reached only by a value outside the enumerators handled above.
  return {ArtShape::Rect, 0.0f};
}

// A renderer with an unknown sprite id gets Find's rounded tile, not its own built-in shape. Find
// locks the mutex itself, so it must not be held here.
SpriteArt SpriteArtCatalog::ForRenderer(const SpriteRenderer& renderer) {
  return renderer.HasSprite() ? Find(renderer.Sprite()) : ForShape(renderer.Shape());
}

}  // namespace engine
