/*
 * Turns pointer events on a board element into selection and dragging on its table. A press asks
 * the table to select the element; if it agrees, the element records where it was grabbed and
 * switches on its per-frame update. Each update then sends the table a limited step towards the
 * pointer, until a release deselects and switches the update off. Init has to supply the table
 * first, since without one presses and releases have no effect on selection.
 */
#include "board/GridElement.h"

#include <cmath>

#include "board/Chip.h"
#include "board/BoardMotion.h"
#include "board/IChipsBank.h"
#include "board/Table.h"
#include "board/Unique.h"
#include "platform/core/Current.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void GridElement::OnPointerDown(const engine::PointerEventData& data) {
  Press(std::string(data.ButtonName()), data.worldPosition.XY());
}

void GridElement::OnPointerUp(const engine::PointerEventData& /*data*/) { ReleasePointer(); }

void GridElement::Press(const std::string& buttonName, Vec2 pointerWorldPosition) {
  // The event fires before the selection test, so listeners also hear about elements that cannot
  // be selected. The press then continues to the selection like that of any other button.
  if (buttonName == "Right") RightClickDown.Invoke(this);
  if (canSelect && _table != nullptr && _table->TrySelect(this)) {
    // Remembers the grab point so the element does not jump to centre itself on the pointer: an
    // element at (3, 2) grabbed at (2.5, 2) stores (0.5, 0).
    _pressCursorOffset = Position().XY() - pointerWorldPosition;
    SetPressed(true);
  }
}

void GridElement::ReleasePointer() {
  // If the table refuses to deselect, the element stays pressed and goes on following the pointer.
  if (canSelect && _table != nullptr && _table->DeselectCurrent()) SetPressed(false);
}

void GridElement::Init(Table* root) { _table = root; }

void GridElement::SetPressed(bool pressed) {
  _isPressed = pressed;
  SetUpdateWanted(pressed);  // the update only follows the pointer of a press
}

void GridElement::PlaySpawnAnimation(float duration, float delay) {
  motion::ScaleInFromZero(Object(), duration, delay);
}

void GridElement::SetSortingOrder(const std::string& sortingLayerName, int sortingOrder) {
  if (auto* renderer = GetSpriteRenderer()) renderer->SetSorting(sortingLayerName, sortingOrder);
}

void GridElement::SetSprite(const std::string& spriteId) {
  if (auto* bank = engine::Current<IChipsBank>::TryGet()) bank->UpdateSpecialChip(this, spriteId);
}

void GridElement::SetRendererSprite(const std::string& sprite) {
  if (auto* renderer = GetSpriteRenderer()) renderer->SetSprite(sprite);
}

std::string GridElement::GetSprite() const {
  auto* renderer = GetSpriteRenderer();
  return renderer != nullptr ? renderer->Sprite() : std::string();
}

engine::SpriteRenderer* GridElement::GetSpriteRenderer() const {
  // A renderer that was set explicitly wins. The looked-up one is not stored, so the search is
  // repeated on each call.
  if (_spriteRenderer != nullptr) return _spriteRenderer;
  return Object() != nullptr ? Object()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

namespace {

// Steps at most maxDistance and never overshoots: from (0, 0) towards (3, 4) with a limit of 1
// gives (0.6, 0.8). The zero test guards the division below even for a negative limit.
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance) {
  const Vec2 delta = target - current;
  const float distance = delta.Length();
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta / distance * maxDistance;
}

}  // namespace

// Moves the grabbed point, not the element's centre, towards the pointer at cursorFollowSpeed. A
// frame of 0.02 s at the default 20.1 allows a step of 0.402 units.
void GridElement::FollowPointer(float deltaTime, Vec2 pointerWorldPosition) {
  if (_table == nullptr) return;
  const Vec2 position = Position().XY();
  const Vec2 anchor = position - _pressCursorOffset;
  const Vec2 next = MoveTowards(anchor, pointerWorldPosition, cursorFollowSpeed * deltaTime);
  // The table receives a displacement rather than a new position, and moving the element is left
  // to it.
  _table->MoveSelected(next + _pressCursorOffset - position, pointerWorldPosition);
}

void GridElement::Update(float dt) {
  if (!_isPressed) return;
  auto* input = engine::Current<engine::Input>::TryGet();
  auto* scene = engine::Current<engine::Scene>::TryGet();
  engine::Camera* camera = scene != nullptr ? scene->MainCamera() : nullptr;
  // Without input or a camera the frame is skipped, but the press is kept, so following resumes
  // once both exist.
  if (input == nullptr || camera == nullptr) return;
  FollowPointer(dt, camera->ScreenToWorld(input->PointerPosition()).XY());
}

// These casts are unchecked and trust the kind given to the constructor, so a class must pass the
// kind that matches it.
Chip* GridElement::AsChip() { return IsChip() ? static_cast<Chip*>(this) : nullptr; }
const Chip* GridElement::AsChip() const { return IsChip() ? static_cast<const Chip*>(this) : nullptr; }
Unique* GridElement::AsUnique() { return IsUnique() ? static_cast<Unique*>(this) : nullptr; }
Infinity* GridElement::AsInfinity() { return IsInfinity() ? static_cast<Infinity*>(this) : nullptr; }
Pumpkin* GridElement::AsPumpkin() { return IsPumpkin() ? static_cast<Pumpkin*>(this) : nullptr; }

std::string GridElement::Name() const { return Object() != nullptr ? Object()->Name() : std::string("(detached)"); }
// Unlike Name, this and the accessors below use the object without a null check, so the element
// must be attached to a scene object.
Vec3 GridElement::Position() const { return Object()->Position(); }
void GridElement::SetPosition(Vec3 position) { Object()->SetPosition(position); }
Vec3 GridElement::LocalScale() const { return Object()->LocalScale(); }
void GridElement::SetLocalScale(Vec3 scale) { Object()->SetLocalScale(scale); }
float GridElement::Rotation() const { return Object()->Rotation(); }
bool GridElement::ActiveSelf() const { return Object()->ActiveSelf(); }
void GridElement::SetActive(bool active) { Object()->SetActive(active); }
void GridElement::MoveToLayerRecursively(const std::string& layerName) { Object()->SetLayerRecursively(layerName); }

}  // namespace game
