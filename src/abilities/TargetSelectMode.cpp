/*
 * Switches input between the board and a waiting ability. Activate locks the board, raises its
 * elements to the highlight layer and lets Update turn new pointer presses into Click events.
 * Deactivate stops the clicks at once, but hides the overlay and returns board input only when its
 * fade or an equal wait is over. One tween handle serves both endings, so a new start can cancel
 * the old one.
 */
#include "abilities/TargetSelectMode.h"

#include "board/Table.h"
#include "platform/core/Current.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"

namespace game {

namespace {
constexpr engine::Color OVERLAY_COLOR{0.04f, 0.05f, 0.09f, 0.78f};
}

TargetSelectMode* TargetSelectMode::Create(engine::SceneObject* overlayParent) {
  engine::Scene& scene = engine::Scene::Get();
  engine::SceneObject* object = scene.CreateObject("TargetSelectMode");
  auto* mode = object->AddComponent<TargetSelectMode>();
  if (overlayParent != nullptr) {
    engine::SceneObject* overlay = scene.CreateUIObject("abilityModeUI", overlayParent);
    overlay->GetRectTransform()->Stretch();
    // Deactivate fades through this component; without it the mode falls back to a plain wait.
    overlay->AddComponent<engine::GroupOpacity>();
    auto* image = overlay->AddComponent<engine::Image>();
    image->SetColor(OVERLAY_COLOR);
    image->SetRaycastTarget(true);
    overlay->SetActive(false);
    mode->_abilityModeUI = overlay;
  }
  return mode;
}

void TargetSelectMode::Init(Table* table) { _table = table; }

void TargetSelectMode::Activate() {
  // A fade-out still running from the last use must not end this one.
  _fade.Kill();
  inputEnabled = true;
  // A pointer already held (the tap that started the ability) is not a pick.
  if (auto* input = engine::Current<engine::Input>::TryGet()) _pointerWasHeld = input->IsPointerHeld();
  if (_abilityModeUI != nullptr) {
    // The last fade-out left the overlay at zero opacity, so it has to be made opaque again.
    if (auto* group = _abilityModeUI->GetGroupOpacity()) group->SetAlpha(1.0f);
    _abilityModeUI->SetActive(true);
    // Puts it after its siblings, so it draws over the rest of the same parent.
    _abilityModeUI->SetAsLastSibling();
  }
  if (_table != nullptr) {
    _table->inputEnabled = false;
    _table->MoveAllElementsTo(HIGHLIGHT_LAYER);
  }
}

void TargetSelectMode::Deactivate(std::function<void()> onComplete, bool restoreBoardInput) {
  if (_table != nullptr) _table->MoveAllElementsTo(DEFAULT_LAYER);
  // Takes effect immediately, not after the fade, so that further presses are not reported. The
  // abilities also read this flag at their end to see whether another pick has begun.
  inputEnabled = false;
  auto finish = [this, onComplete = std::move(onComplete), restoreBoardInput] {
    if (restoreBoardInput && _table != nullptr) _table->inputEnabled = true;
    if (_abilityModeUI != nullptr) _abilityModeUI->SetActive(false);
    if (onComplete) onComplete();
  };
  // Only one ending may be pending; the handle is about to be overwritten.
  _fade.Kill();
  engine::GroupOpacity* group = _abilityModeUI != nullptr ? _abilityModeUI->GetGroupOpacity() : nullptr;
  if (group != nullptr) {
    _fade = engine::Tweens::Fade(*group, 0.0f, FADE_OUT_TIME).OnComplete(std::move(finish));
  } else {
    // Nothing to fade: the same wait, so the board comes back at the same moment.
    _fade = engine::DelayedCall(FADE_OUT_TIME, std::move(finish), this);
  }
}

void TargetSelectMode::Update(float /*dt*/) {
  auto* input = engine::Current<engine::Input>::TryGet();
  if (input == nullptr) return;
  const bool held = input->IsPointerHeld();
  // Only the change from released to held counts, so holding the pointer for many frames gives one
  // click.
  const bool pressed = held && !_pointerWasHeld;
  // Updated even while the mode is idle, so the next comparison never uses an outdated state.
  _pointerWasHeld = held;
  if (!inputEnabled || !pressed) return;
  engine::Camera* camera = GetScene() != nullptr ? GetScene()->MainCamera() : nullptr;
  if (camera == nullptr) return;
  // Sent for presses anywhere on the screen; the listening ability checks the board's bounds.
  Click.Invoke(this, camera->ScreenToWorld(input->PointerPosition()));
}

// The pending ending captures this component and must not run after it is destroyed.
void TargetSelectMode::OnDestroy() { _fade.Kill(); }

}  // namespace game
