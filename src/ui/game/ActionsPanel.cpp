/*
 * Shows the player's actions as a row of dots on a dark pill. Create lays out a fixed number of
 * dots under one root; after that the dots are found again by their child index, so nothing else
 * may be added to that root. SetActionCountMax decides which dots are shown, and
 * SetActionCountCurrent then colours the shown ones.
 */
#include "ui/game/ActionsPanel.h"

#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneObject.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {
constexpr engine::Color AVAILABLE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color SPENT{0.3f, 0.3f, 0.3f, 1.0f};
constexpr float PIP_SPACING = 60.0f;
}  // namespace

ActionsPanel* ActionsPanel::Create(engine::SceneObject* parent, int pips) {
  const float width = PIP_SPACING * static_cast<float>(pips) + 40.0f;
  engine::SceneObject* object = ui::MakeObject("ActionsPanel", parent, {0.5f, 1.0f}, {0.0f, -420.0f}, {width, 70.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<ActionsPanel>();
  auto* background = object->AddComponent<engine::Image>();
  background->SetSprite("pill");
  background->SetColor(ui::colors::Ink);
  background->SetRaycastTarget(false);
  panel->_root = ui::MakeStretched("root", object);
  for (int i = 0; i < pips; ++i) {
    // Centres the row on the panel: with 3 pips the offsets are -60, 0 and 60, inside a width of 3
    // * 60 + 40 = 220.
    const float x = -PIP_SPACING * static_cast<float>(pips - 1) * 0.5f + PIP_SPACING * static_cast<float>(i);
    ui::MakeImage("pip" + std::to_string(i), panel->_root, {0.5f, 0.5f}, {x, 0.0f}, {40.0f, 40.0f}, "dot", AVAILABLE);
  }
  return panel;
}

void ActionsPanel::SetActionCountMax(int max) {
  if (_root == nullptr) return;
  for (std::size_t i = 0; i < _root->ChildCount(); ++i) _root->Child(i)->SetActive(static_cast<int>(i) < max);
}

void ActionsPanel::SetActionCountCurrent(int count) {
  if (_root == nullptr) return;
  for (std::size_t i = 0; i < _root->ChildCount(); ++i) {
    engine::SceneObject* pip = _root->Child(i);
    // Hidden pips keep their old colour, so after raising the maximum, set the current count
    // again.
    if (!pip->ActiveSelf()) continue;
    if (auto* image = pip->GetComponent<engine::Image>())
      image->SetColor(static_cast<int>(i) < count ? AVAILABLE : SPENT);
  }
}

}  // namespace game
