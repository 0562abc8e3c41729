/*
 * Floats a "+points" popup up from where a merge scored and reports when it is done. Init must run
 * before Show, since it finds the opacity group that the fade needs. The caller sets the value and
 * the position, then calls Show, which reads the position as its starting point. Show does not
 * deactivate the object when it finishes; that is left to Hide or to the completion handler.
 */
#include "ui/game/CombinationValuePanel.h"

#include <fmt/format.h>

#include "platform/core/RandomFactory.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextLabel.h"
#include "platform/tween/TweenEngine.h"

namespace game {

namespace {
// The sideways drift of a popup, so several from one cascade do not stack exactly.
float DrawDrift() {
  // Uses the shared random factory when one is registered and otherwise a temporary one, so the
  // popup also works without that service.
  engine::Random random = engine::Current<engine::RandomFactory>::TryGet() != nullptr
                              ? engine::Current<engine::RandomFactory>::Get().Create()
                              : engine::RandomFactory().Create();
  return random.Range(-0.4f, 0.4f);
}
}  // namespace

CombinationValuePanel* CombinationValuePanel::Create(engine::SceneObject* parent) {
  engine::Scene& scene = engine::Scene::Get();
  engine::SceneObject* object = scene.CreateUIObject("CombinationValuePanel", parent);
  object->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 110.0f});
  object->AddComponent<engine::GroupOpacity>();
  auto* panel = object->AddComponent<CombinationValuePanel>();
  engine::SceneObject* labelObject = scene.CreateUIObject("labelValue", object);
  labelObject->GetComponent<engine::RectTransform>()->Stretch();
  panel->_labelValue = labelObject->AddComponent<engine::TextLabel>();
  panel->_labelValue->SetFontSize(80.0f);
  panel->_labelValue->SetBold(true);
  return panel;
}

void CombinationValuePanel::Init() { _opacityGroup = GetComponent<engine::GroupOpacity>(); }

void CombinationValuePanel::SetValue(int value) {
  if (_labelValue != nullptr) _labelValue->SetText(fmt::format("+{0}", value));
}

void CombinationValuePanel::Show(PanelHandler onComplete) {
  engine::SceneObject* object = Object();
  object->SetActive(true);
  object->SetLocalScale({0.0f, 0.0f, 0.0f});
  // Stops an earlier run first, so that it can neither move the object nor call its own handler
  // during this one.
  engine::KillTweens(this);

  // The popup rises one unit while drifting up to 0.4 to either side. The end point is fixed here:
  // from (2, 3) with a drift of 0.1 it heads for (2.1, 4).
  const engine::Vec3 rise{DrawDrift(), 1.0f, 0.0f};
  const engine::Vec3 start = object->Position();
  auto scaleGetter = [object] { return object->LocalScale(); };
  auto scaleSetter = [object](engine::Vec3 s) { object->SetLocalScale(s); };

  // The inner tweens have a null target; only the sequence is keyed to this panel, so
  // KillTweens(this) stops them as a group.
  engine::Sequence sequence = engine::NewSequence(this);
  if (_opacityGroup != nullptr) {
    engine::GroupOpacity* group = _opacityGroup;
    sequence.Insert(
        0.0f, engine::TweenTo<float>(
                  nullptr, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, 1.0f, 0.2f));
  }
  sequence.Insert(0.0f, engine::TweenTo<engine::Vec3>(
                            nullptr, [object] { return object->Position(); },
                            [object](engine::Vec3 p) { object->SetPosition(p); }, start + rise, 0.8f));
  sequence.Insert(0.0f,
                  engine::TweenTo<engine::Vec3>(nullptr, scaleGetter, scaleSetter, engine::Vec3{1.0f, 1.0f, 1.0f}, 0.6f)
                      .SetEase(engine::Ease::OutElastic));
  // The shrink begins 0.1 s before the elastic growth would end and reaches zero at 0.7 s.
  sequence.Insert(0.5f,
                  engine::TweenTo<engine::Vec3>(nullptr, scaleGetter, scaleSetter, engine::Vec3{0.0f, 0.0f, 0.0f}, 0.2f)
                      .SetEase(engine::Ease::InBack));
  // The popup is done at 0.7 s; the rise is cut short there.
  sequence.InsertCallback(SHOW_TIME, [this, onComplete] {
    // The rise would last until 0.8 s, so it is killed before the handler runs; the handler may
    // then move or reuse the popup without a tween pulling it along.
    engine::KillTweens(this);
    if (onComplete) onComplete(*this);
  });
}

void CombinationValuePanel::Hide(PanelHandler onComplete) {
  // This also drops the pending callback from Show, so a handler given to Show is not called if
  // Hide comes first.
  engine::KillTweens(this);
  Object()->SetActive(false);
  if (onComplete) onComplete(*this);
}

}  // namespace game
