#include "platform/render/SpriteArt.h"

#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr float CHIP_CORNER = 0.2f;
}

SpriteArtCatalog& SpriteArtCatalog::Shared() {
  static SpriteArtCatalog catalog;
  return catalog;
}

SpriteArtCatalog::SpriteArtCatalog() {
  const std::pair<const char*, SpriteArt> builtIn[] = {
      {"rect", {ArtShape::Rect, 0.0f}},          {"square", {ArtShape::Rect, 0.0f}},
      {"rounded", {ArtShape::RoundedRect, CHIP_CORNER}}, {"tile", {ArtShape::RoundedRect, CHIP_CORNER}},
      {"chip", {ArtShape::RoundedRect, CHIP_CORNER}},    {"node", {ArtShape::RoundedRect, 0.16f}},
      {"panel", {ArtShape::RoundedRect, 0.08f}},         {"button", {ArtShape::RoundedRect, 0.3f}},
      {"pill", {ArtShape::RoundedRect, 0.5f}},           {"bar", {ArtShape::RoundedRect, 0.5f}},
      {"circle", {ArtShape::Circle, 0.0f}},       {"dot", {ArtShape::Circle, 0.0f}},
      {"coin", {ArtShape::Circle, 0.0f}},         {"badge", {ArtShape::Circle, 0.0f}},
      {"ring", {ArtShape::Ring, 0.25f}},          {"selection", {ArtShape::Ring, 0.12f}},
      {"wheel", {ArtShape::Ring, 0.3f}},          {"star", {ArtShape::Star, 0.0f}},
      // The tutorial's pointing finger is shown as a fingertip disc; the goal icon as a target ring.
      {"hand", {ArtShape::Circle, 0.0f}},         {"target", {ArtShape::Ring, 0.3f}},
  };
  for (const auto& [id, art] : builtIn) _byId.emplace(id, art);
}

void SpriteArtCatalog::Register(std::string id, SpriteArt art) {
  std::lock_guard lock(_mutex);
  _byId[std::move(id)] = art;
}

SpriteArt SpriteArtCatalog::Find(std::string_view id) {
  std::lock_guard lock(_mutex);
  const std::string key(id);
  if (auto it = _byId.find(key); it != _byId.end()) return it->second;
  // "icon_star" and "star_1" alike: try each word of the id.
  std::size_t start = 0;
  while (start <= key.size()) {
    const std::size_t end = key.find('_', start);
    const std::string word = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto it = _byId.find(word); it != _byId.end()) return it->second;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (_reportedMissing.emplace(key, true).second) {
    Log::ErrorF("No art for sprite \"{}\": drawn as a rounded tile", key);
  }
  return {ArtShape::RoundedRect, CHIP_CORNER};
}

SpriteArt SpriteArtCatalog::ForShape(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Rect: return {ArtShape::Rect, 0.0f};
    case SpriteShape::RoundedRect: return {ArtShape::RoundedRect, CHIP_CORNER};
    case SpriteShape::Circle: return {ArtShape::Circle, 0.0f};
  }
  return {ArtShape::Rect, 0.0f};
}

SpriteArt SpriteArtCatalog::ForRenderer(const SpriteRenderer& renderer) {
  return renderer.HasSprite() ? Find(renderer.Sprite()) : ForShape(renderer.Shape());
}

}  // namespace engine
