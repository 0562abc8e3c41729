#pragma once
// Everything that stands in a cell of the board: cell backgrounds, numbered chips, stars and the
// special elements. An element is a component on a scene object of the board scene (position,
// scale, active flag, sprite renderer, render layer); a collider on the same object lets it
// receive the pointer's press and release. Elements are made from the chip bank's templates
// and recycled through pools, never destroyed during play.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/PointerEvents.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Table;
class Chip;
class Unique;
class Infinity;
class Pumpkin;

// What kind an element is; lets the hot loops of the board tell kinds apart without RTTI.
enum class GridElementKind { Node, Chip, Star, Unique, Pumpkin, Infinity };

class GridElement : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  using GridElementHandler = std::function<void(GridElement* sender)>;

  // A secondary-button press on any element (the desktop linking tool listens to it).
  inline static engine::Event<GridElement*> RightClickDown;

  int id = 0;
  float cursorFollowSpeed = 20.1f;  // world units per second
  bool canSelect = true;            // when false, presses and releases are ignored

  explicit GridElement(GridElementKind kind) : _kind(kind) { SetUpdateWanted(false); }

  // --- the element's own operations (virtual slots in this order) ---
  // Pointer down on the element: the pointer's button and world position come with the event.
  void OnPointerDown(const engine::PointerEventData& data) override;
  // Pointer up (sent to the element that took the press, wherever the pointer is).
  void OnPointerUp(const engine::PointerEventData& data) override;
  virtual void Init(Table* root);
  // Scale from zero to one over `duration` after `delay`, ease-in-quad.
  virtual void PlaySpawnAnimation(float duration, float delay);
  virtual void SetSortingOrder(const std::string& sortingLayerName, int sortingOrder);

  // The press and the release by button name and pointer world position (what the pointer
  // events carry; scripted input and tests may call these directly).
  void Press(const std::string& buttonName, engine::Vec2 pointerWorldPosition);
  void ReleasePointer();

  void SetId(int newId) { id = newId; }
  // Asks the active chip bank to apply the special sprite of that id (only stars get one).
  void SetSprite(const std::string& spriteId);
  // The element's own renderer's sprite.
  void SetRendererSprite(const std::string& sprite);
  std::string GetSprite() const;
  // The element's sprite renderer (the first one on its object unless set).
  engine::SpriteRenderer* GetSpriteRenderer() const;
  void SetSpriteRenderer(engine::SpriteRenderer* renderer) { _spriteRenderer = renderer; }
  // Forgets a press (used when the element is recycled).
  void Release() { SetPressed(false); }

  // One frame of following the pointer while pressed: drives the board's drag.
  void FollowPointer(float deltaTime, engine::Vec2 pointerWorldPosition);

  bool IsPressed() const { return _isPressed; }
  engine::Vec2 PressCursorOffset() const { return _pressCursorOffset; }
  Table* GetTable() const { return _table; }

  // --- kind ---
  GridElementKind Kind() const { return _kind; }
  bool IsNode() const { return _kind == GridElementKind::Node; }
  bool IsChip() const { return _kind == GridElementKind::Chip; }
  bool IsStar() const { return _kind == GridElementKind::Star; }
  // Unique and its kinds (pumpkin, infinity).
  bool IsUnique() const {
    return _kind == GridElementKind::Unique || _kind == GridElementKind::Pumpkin || _kind == GridElementKind::Infinity;
  }
  bool IsInfinity() const { return _kind == GridElementKind::Infinity; }
  bool IsPumpkin() const { return _kind == GridElementKind::Pumpkin; }
  Chip* AsChip();
  const Chip* AsChip() const;
  Unique* AsUnique();
  Infinity* AsInfinity();
  Pumpkin* AsPumpkin();

  // --- shortcuts to the scene object ---
  std::string Name() const;
  engine::Vec3 Position() const;
  void SetPosition(engine::Vec3 position);
  engine::Vec3 LocalScale() const;
  void SetLocalScale(engine::Vec3 scale);
  float Rotation() const;
  bool ActiveSelf() const;
  void SetActive(bool active);
  // Moves the object and all its children to the named render layer.
  void MoveToLayerRecursively(const std::string& layerName);

 protected:
  // While pressed, follows the pointer every frame.
  void Update(float dt) override;

  void SetPressed(bool pressed);
  bool _isPressed = false;
  engine::Vec2 _pressCursorOffset;
  Table* _table = nullptr;
  engine::SpriteRenderer* _spriteRenderer = nullptr;

 private:
  GridElementKind _kind;
};

// A cell background in the node layer. Nodes take no presses.
class Node final : public GridElement {
 public:
  Node() : GridElement(GridElementKind::Node) { canSelect = false; }
};

// A star: two stars merge and both leave the board while the star meter fills.
class Star final : public GridElement {
 public:
  Star() : GridElement(GridElementKind::Star) {}
};

}  // namespace game
