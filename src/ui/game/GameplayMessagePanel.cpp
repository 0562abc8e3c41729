/*
 * Shows one message at a time in a pill above the board, picked from texts stored per channel.
 * ViewText, SetMessage and ClearMessage change the stored texts and end in Refresh, which chooses
 * the text and switches the object on or off. PlaceAbove, called by the gameplay screen on each
 * update, also runs Refresh and then fits the pill between the top bar and the board. That
 * repeated call is what notices a dialog opening or closing, even while the pill's own object is
 * inactive.
 */
#include "ui/game/GameplayMessagePanel.h"

#include <algorithm>

#include "platform/core/Current.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {

// A backdrop over the whole screen that takes taps: what a dialog puts under its card.
bool IsTappableBackdrop(const engine::SceneObject& object) {
  const engine::Image* image = object.GetComponent<engine::Image>();
  const engine::RectTransform* rect = object.GetRectTransform();
  if (image == nullptr || !image->Enabled() || !image->RaycastTarget() || rect == nullptr) return false;
  // Only the anchors count: they must span the parent on both axes. A fixed-size image fails
  // however large it is.
  return rect->AnchorMin().x <= 0.0f && rect->AnchorMin().y <= 0.0f && rect->AnchorMax().x >= 1.0f &&
         rect->AnchorMax().y >= 1.0f;
}

// An inactive object rules out its whole subtree. The depth is how many levels below the object
// are still searched.
bool HasTappableBackdrop(const engine::SceneObject& object, int depth) {
  if (!object.ActiveSelf()) return false;
  if (IsTappableBackdrop(object)) return true;
  if (depth == 0) return false;
  for (const engine::SceneObject* child : object.Children()) {
    if (HasTappableBackdrop(*child, depth - 1)) return true;
  }
  return false;
}

}  // namespace

GameplayMessagePanel* GameplayMessagePanel::Create(engine::SceneObject* parent) {
  // The slot's object is active while it shows a message (the screen lays it out every frame).
  engine::SceneObject* object = ui::MakeObject("GameplayMessagePanel", parent, {0.5f, 1.0f},
                                               {0.0f, -TOP_BAR_BOTTOM - HEIGHT * 0.5f}, {WIDTH, HEIGHT});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<GameplayMessagePanel>();
  panel->_body = ui::MakeStretched("pill", object);
  auto* background = panel->_body->AddComponent<engine::Image>();
  background->SetSprite("pill");
  background->SetColor(ui::colors::Ink);
  background->SetRaycastTarget(false);
  panel->_labelValue = ui::MakeLabel("labelValue", panel->_body, {0.5f, 0.5f}, {0.0f, 0.0f},
                                     {WIDTH - 60.0f, HEIGHT - 30.0f}, "", 50.0f, ui::colors::Paper, false);
  panel->_labelValue->Object()->GetRectTransform()->Stretch();
  // On stretched anchors the size is relative to the pill, so the margins hold when PlaceAbove
  // changes its height: a pill 100 high leaves 70 for the text.
  panel->_labelValue->Object()->GetRectTransform()->SetSizeDelta({-60.0f, -30.0f});
  // Above the aim's dim and the chips raised over it.
  object->SetLayerRecursively(engine::RenderLayer::UI);
  object->SetActive(false);
  return panel;
}

void GameplayMessagePanel::ViewText(const std::string& value, float timer) {
  // Without this the previous notice's timer would cut the new one short: a notice sent 1 s after
  // a 3 s one would vanish after 2 s.
  seq.Kill();
  _messages[static_cast<std::size_t>(Channel::Notice)] = value;
  seq = engine::DelayedCall(
      timer, [this] { ClearMessage(Channel::Notice); }, this);
  Refresh();
}

void GameplayMessagePanel::SetMessage(Channel channel, const std::string& text) {
  _messages[static_cast<std::size_t>(channel)] = text;
  Refresh();
}

void GameplayMessagePanel::ClearMessage(Channel channel) {
  if (channel == Channel::Notice) seq.Kill();
  _messages[static_cast<std::size_t>(channel)].clear();
  Refresh();
}

std::string GameplayMessagePanel::ShownText() const {
  // Hiding leaves the old text in the label, so the label alone can't tell what is on screen.
  return IsShown() && _labelValue != nullptr ? _labelValue->Text() : std::string();
}

bool GameplayMessagePanel::IsShown() const { return Object()->ActiveInHierarchy(); }

bool GameplayMessagePanel::DialogOver(const engine::SceneObject* screen) {
  // The dialogs are the screen's later siblings on the canvas.
  const engine::SceneObject* canvas = screen != nullptr ? screen->Parent() : nullptr;
  if (canvas == nullptr) return false;
  bool after = false;
  for (const engine::SceneObject* sibling : canvas->Children()) {
    if (sibling == screen) {
      after = true;
      continue;
    }
    if (!after || !sibling->ActiveSelf()) continue;
    // A dialog's backdrop is one of its parts (the aim's dim, a backdrop by itself, is not a dialog).
    for (const engine::SceneObject* part : sibling->Children()) {
      // Depth 1 covers the part and its direct children.
      if (HasTappableBackdrop(*part, 1)) return true;
    }
  }
  return false;
}

void GameplayMessagePanel::Refresh() {
  if (_tutorialSource != nullptr && !_tutorialSource->ActiveSelf()) {
    // The text is erased, not just hidden: it must be set again if the source comes back.
    _messages[static_cast<std::size_t>(Channel::Tutorial)].clear();
  }
  const std::string* shown = nullptr;
  // Later channels win. With texts at indexes 0 and 2, the one at 2 shows; once it is cleared, the
  // one at 0 returns.
  for (auto it = _messages.rbegin(); it != _messages.rend(); ++it) {
    if (!it->empty()) {
      shown = &*it;
      break;
    }
  }
  // A dialog hides the pill but keeps the stored texts, so a message still set reappears after it
  // closes.
  const bool visible = shown != nullptr && !DialogOver(Object()->Parent());
  if (visible && _labelValue != nullptr && _labelValue->Text() != *shown) _labelValue->SetText(*shown);
  if (Object()->ActiveSelf() != visible) Object()->SetActive(visible);
}

void GameplayMessagePanel::PlaceAbove(float boardTopCanvasY) {
  _boardTop = boardTopCanvasY;
  // Runs before the early return below, so visibility stays current even without a camera.
  Refresh();
  engine::Scene* scene = GetScene();
  engine::Camera* camera = scene != nullptr ? scene->MainCamera() : nullptr;
  engine::RectTransform* rect = Object()->GetRectTransform();
  if (camera == nullptr || rect == nullptr) return;
  const float canvasTop = camera->CanvasSize().y;
  // Between the top bar and the board; where that gap is too thin, from the score block down.
  const float bottom = _boardTop >= 0.0f ? _boardTop + BOARD_GAP : canvasTop - TOP_BAR_BOTTOM - HEIGHT - BOARD_GAP;
  // Heights are measured up from the canvas's bottom. A negative board top means its place is
  // unknown; the gap is then HEIGHT, directly under the top bar.
  float top = canvasTop - TOP_BAR_BOTTOM - BOARD_GAP;
  if (top - bottom < MIN_HEIGHT) top = canvasTop - SCORE_BLOCK_BOTTOM;
  const float height = std::clamp(top - bottom, 0.0f, HEIGHT);
  // A roomy gap centres the pill; otherwise it rests on the bottom edge. Were HEIGHT 100, a gap
  // from 1000 to 1300 would give centre 1150, and one from 1000 to 1080 a height of 80 and centre
  // 1040.
  const float centre = _boardTop >= 0.0f && top - bottom > HEIGHT ? (top + bottom) * 0.5f : bottom + height * 0.5f;
  rect->Place({0.5f, 0.0f}, {0.0f, centre}, {WIDTH, height});
}

void GameplayMessagePanel::OnDestroy() {
  // In a teardown the tween engine may go first, so the timer is killed only while the engine
  // exists.
  if (engine::Current<engine::TweenEngine>::TryGet() != nullptr) seq.Kill();
  Panel::OnDestroy();
}

}  // namespace game
