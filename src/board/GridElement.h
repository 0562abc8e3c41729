#pragma once
// Everything that stands in a cell of the board: cell backgrounds, numbered chips, stars and the
// special elements. An element lives on a scene object of the board scene (position, scale,
// active flag, sprite renderer, render layer) and receives the pointer's press and release.
// Elements are made from the chip bank's templates and recycled through pools, never destroyed
// during play.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Table;
class Chip;
class Star;
class Unique;
class Infinity;
class Pumpkin;
class ChipAttachmentLinker;

// What kind an element is; lets the hot loops of the board tell kinds apart without RTTI.
enum class GridElementKind { Node, Chip, Star, Unique, Pumpkin, Infinity };

class GridElement {
 public:
  using GridElementHandler = std::function<void(GridElement* sender)>;

  // A secondary-button press on any element (the desktop linking tool listens to it).
  inline static engine::Event<GridElement*> RightClickDown;

  int id = 0;
  float cursorFollowSpeed = 20.1f;  // world units per second
  bool canSelect = true;            // when false, presses and releases are ignored

  explicit GridElement(GridElementKind kind) : _kind(kind) {}
  virtual ~GridElement();
  GridElement(const GridElement&) = delete;
  GridElement& operator=(const GridElement&) = delete;

  // --- the element's own operations (virtual slots in this order) ---
  // Pointer down on the element, with the button's name ("Left", "Right") and the pointer's
  // world position (the screen position converted by the main camera).
  virtual void OnPointerDown(const std::string& buttonName, engine::Vec2 pointerWorldPosition);
  // Pointer up.
  virtual void OnPointerUp();
  virtual void Init(Table* root);
  // Scale from zero to one over `duration` after `delay`, ease-in-quad.
  virtual void PlaySpawnAnimation(float duration, float delay);
  virtual void SetSortingOrder(const std::string& sortingLayerName, int sortingOrder);

  void SetId(int newId) { id = newId; }
  // Asks the active chip bank to apply the special sprite of that id (only stars get one).
  void SetSprite(const std::string& spriteId);
  // The element's own renderer's sprite.
  void SetRendererSprite(const std::string& sprite);
  std::string GetSprite() const;
  engine::SpriteRenderer* GetSpriteRenderer() const { return _spriteRenderer; }
  void SetSpriteRenderer(engine::SpriteRenderer* renderer) { _spriteRenderer = renderer; }
  // Forgets a press (used when the element is recycled).
  void Release() { _isPressed = false; }

  // Called every frame while pressed: follows the pointer and drives the board's drag.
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
  Chip* AsChip();
  const Chip* AsChip() const;
  Unique* AsUnique();
  Infinity* AsInfinity();
  Pumpkin* AsPumpkin();

  // --- the scene object the element lives on ---
  engine::SceneObject* Object() const { return _object; }
  void AttachTo(engine::SceneObject* object) { _object = object; }
  std::string Name() const;
  engine::Vec3 Position() const;
  void SetPosition(engine::Vec3 position);
  engine::Vec3 LocalScale() const;
  void SetLocalScale(engine::Vec3 scale);
  bool ActiveSelf() const;
  void SetActive(bool active);
  // Moves the object and all its children to the named render layer.
  void MoveToLayerRecursively(const std::string& layerName);

  // --- badge (a chip that carries one has a linker) ---
  ChipAttachmentLinker* GetAttachmentLinker() const { return _attachmentLinker.get(); }
  ChipAttachmentLinker& AddAttachmentLinker();
  void RemoveAttachmentLinker();

 protected:
  bool _isPressed = false;
  engine::Vec2 _pressCursorOffset;
  Table* _table = nullptr;
  engine::SpriteRenderer* _spriteRenderer = nullptr;

 private:
  GridElementKind _kind;
  engine::SceneObject* _object = nullptr;
  std::unique_ptr<ChipAttachmentLinker> _attachmentLinker;
};

// A cell background in the node layer.
class Node final : public GridElement {
 public:
  Node() : GridElement(GridElementKind::Node) {}
};

// A star: two stars merge and both leave the board while the star meter fills.
class Star final : public GridElement {
 public:
  Star() : GridElement(GridElementKind::Star) {}
};

}  // namespace game
