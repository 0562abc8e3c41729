#pragma once
// What a sprite id looks like. The game's art is drawn from shapes, so every sprite id names a
// shape with a few parameters: a rounded tile, a circle, a ring, a star, a plain rectangle, and
// the colour of the sprite's own pixels (white unless a theme paints it), which the renderer's or
// image's colour tints as it would tint a picture.
// The backends read this; the game may register its own ids. Ids are matched exactly first,
// then by their first word ("star_1" is a star, "circle_big" a circle).
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene/SpriteRenderer.h"

namespace engine {

enum class ArtShape : std::uint8_t { Rect, RoundedRect, Circle, Ring, Star };

struct SpriteArt {
  ArtShape shape = ArtShape::RoundedRect;
  // RoundedRect: the corner radius as a part of the shorter side (0.5 makes a pill).
  // Ring: the line's thickness as a part of the radius.
  float parameter = 0.2f;
  // The sprite's own colour; the drawn colour is this times the renderer's colour.
  Color tint = Color::White();
};

class SpriteArtCatalog final {
 public:
  // The catalog every backend reads.
  static SpriteArtCatalog& Shared();

  void Register(std::string id, SpriteArt art);
  // The art for an id; an unknown id is a rounded tile, with one error line naming it.
  SpriteArt Find(std::string_view id);
  // The art of a sprite renderer: its sprite id, or its built-in shape when it has none.
  SpriteArt ForRenderer(const SpriteRenderer& renderer);
  static SpriteArt ForShape(SpriteShape shape);

 private:
  SpriteArtCatalog();
  std::mutex _mutex;
  std::unordered_map<std::string, SpriteArt> _byId;
  std::unordered_map<std::string, bool> _reportedMissing;
};

}  // namespace engine
