#include "ui/widgets/Panel.h"

#include <cmath>

#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenEngine.h"

namespace game {

namespace {

engine::Tween FadeGroup(engine::GroupOpacity* group, float to, float duration) {
  return engine::TweenTo<float>(
      group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration);
}

}  // namespace

engine::GroupOpacity* Panel::Group() const { return GetComponent<engine::GroupOpacity>(); }

void Panel::Show(PanelHandler onComplete) {
  Object()->SetActive(true);
  engine::GroupOpacity* group = Group();
  if (group == nullptr) {
    // Nothing to fade: show it as it is and let the caller's chain go on.
    engine::Log::ErrorF("Panel {0} has no group opacity to fade", Object()->Name());
    FinishShow(onComplete);
    return;
  }
  _fadedGroup = group;
  group->SetAlpha(0.0f);
  FadeGroup(group, 1.0f, SHOW_FADE_TIME).OnComplete([this, onComplete] { FinishShow(onComplete); });
}

// Each overload keeps its own slot: a subclass that overrides one does not change the other.
void Panel::Hide(PanelHandler onComplete) { FadeOut(HIDE_FADE_TIME, std::move(onComplete)); }

void Panel::Hide(float fadeDuration, PanelHandler onComplete) { FadeOut(fadeDuration, std::move(onComplete)); }

void Panel::FadeOut(float fadeDuration, PanelHandler onComplete) {
  engine::GroupOpacity* group = Group();
  if (group == nullptr) {
    engine::Log::ErrorF("Panel {0} has no group opacity to fade", Object()->Name());
    FinishHide(onComplete);
    return;
  }
  if (!(fadeDuration > 0.0f) || !std::isfinite(fadeDuration)) fadeDuration = 0.0f;
  _fadedGroup = group;
  group->SetAlpha(1.0f);
  FadeGroup(group, 0.0f, fadeDuration).OnComplete([this, onComplete] { FinishHide(onComplete); });
}

void Panel::FinishShow(const PanelHandler& onComplete) {
  ShowAnimationEnd.Invoke(*this);
  if (onComplete) onComplete(*this);
}

void Panel::FinishHide(const PanelHandler& onComplete) {
  Object()->SetActive(false);
  HideAnimationEnd.Invoke(*this);
  if (onComplete) onComplete(*this);
}

void Panel::OnDestroy() {
  // Fades still running would call back into a freed panel.
  if (auto* tweens = engine::Current<engine::TweenEngine>::TryGet()) {
    if (_fadedGroup != nullptr) tweens->Kill(_fadedGroup);
  }
}

}  // namespace game
