#pragma once
// A world sprite: a sprite id from the art (or a plain shape), a tint, a size in world units and
// its place in the sorting (sorting layer, then order within the layer).
#include <string>
#include <string_view>

#include "platform/scene/Graphic.h"

namespace engine {

// What a sprite renderer draws when it has no sprite id: the backend's built-in shapes.
enum class SpriteShape : std::uint8_t { Rect, RoundedRect, Circle };

class SpriteRenderer final : public Graphic {
 public:
  SpriteRenderer() : Graphic(DrawKind::Sprite, false) {}

  // Empty: draw Shape() instead.
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string spriteId) { _sprite = std::move(spriteId); }
  bool HasSprite() const { return !_sprite.empty(); }
  SpriteShape Shape() const { return _shape; }
  void SetShape(SpriteShape shape) { _shape = shape; }

  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(std::string_view name);
  int SortingLayerIndex() const { return _sortingLayerIndex; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  void SetSorting(std::string_view layerName, int order) {
    SetSortingLayerName(layerName);
    _sortingOrder = order;
  }

  bool FlipX() const { return _flipX; }
  void SetFlipX(bool flip) { _flipX = flip; }
  bool FlipY() const { return _flipY; }
  void SetFlipY(bool flip) { _flipY = flip; }
  // The material's main texture offset ("_MainTex"), in texture units; a scrolling texture moves it.
  Vec2 MainTextureOffset() const { return _mainTextureOffset; }
  void SetMainTextureOffset(Vec2 offset) { _mainTextureOffset = offset; }

 protected:
  void Awake() override;

 private:
  std::string _sprite;
  SpriteShape _shape = SpriteShape::Rect;
  std::string _sortingLayerName = "Default";
  int _sortingLayerIndex = 0;
  int _sortingOrder = 0;
  bool _flipX = false;
  bool _flipY = false;
  Vec2 _mainTextureOffset;
};

}  // namespace engine
