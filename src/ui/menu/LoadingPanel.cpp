/*
 * Shows a dimmed backdrop with a spinning ring and a line of text under it. The spin starts in
 * Create and needs no further calls. Singleton looks the panel up in the current scene on first
 * use and keeps the pointer until that panel is destroyed.
 */
#include "ui/menu/LoadingPanel.h"

#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/Shortcuts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

namespace {
LoadingPanel* singleton = nullptr;
}

LoadingPanel* LoadingPanel::Create(engine::SceneObject* parent) {
  engine::SceneObject* object = ui::MakePanelRoot("LoadingPanel", parent);
  auto* panel = object->AddComponent<LoadingPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  panel->_loadingImage =
      ui::MakeImage("loadingImage", object, {0.5f, 0.5f}, {0.0f, 60.0f}, {200.0f, 200.0f}, "ring", ui::colors::Paper);
  // A gap in the ring shows it turning.
  ui::MakeImage("spinnerDot", panel->_loadingImage->Object(), {0.5f, 1.0f}, {0.0f, -12.0f}, {44.0f, 44.0f}, "circle",
                ui::colors::Sun);
  panel->_labelSubtext = ui::MakeLabel("labelSubtext", object, {0.5f, 0.5f}, {0.0f, -120.0f}, {900.0f, 100.0f}, "",
                                       52.0f, ui::colors::Paper);
  engine::SceneObject* spinner = panel->_loadingImage->Object();
  // Each lap adds 360 degrees to the angle where the last one ended, and -1 repeats it without
  // end.
  engine::Tweens::LocalRotate(*spinner, 360.0f, SPIN_TIME)
      .SetRelative()
      .SetEase(engine::Ease::InOutQuad)
      .SetLoops(-1, engine::LoopType::Incremental);
  return panel;
}

LoadingPanel* LoadingPanel::Singleton() {
  // A failed search is not remembered, so a later call looks again.
  if (singleton == nullptr) {
    if (auto* scene = engine::Current<engine::Scene>::TryGet()) singleton = scene->FindFirst<LoadingPanel>(true);
  }
  return singleton;
}

void LoadingPanel::SetSubtext(const std::string& text) {
  if (_labelSubtext != nullptr) _labelSubtext->SetText(text);
}

void LoadingPanel::OnDestroy() {
  // Destroying another instance must not clear the pointer to the one in use.
  if (singleton == this) singleton = nullptr;
  Panel::OnDestroy();
}

}  // namespace game
