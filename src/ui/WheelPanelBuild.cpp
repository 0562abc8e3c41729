/*
 * Makes ready-configured interface objects, so that panels can be put together from single calls.
 * Object and Stretched create the scene object and set its rectangle, one at a fixed size and one
 * filling the parent; the other builders start from one of these, add their component and return
 * it. Nothing is remembered between calls.
 */
#include "ui/WheelPanelBuild.h"

#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "platform/time/TimeSpan.h"

namespace game::wheel_ui {

engine::SceneObject* Object(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                            engine::Vec2 anchor) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  // The position is an offset from the anchor point: anchor (0.5, 1) with y = -230 lies 230 pixels
  // below the middle of the parent's top edge.
  object->GetRectTransform()->Place(anchor, position, size);
  return object;
}

engine::SceneObject* Stretched(std::string name, engine::SceneObject* parent) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  object->GetRectTransform()->Stretch();
  return object;
}

engine::SceneObject* PanelRoot(std::string name, engine::SceneObject* parent) {
  engine::SceneObject* object = Stretched(std::move(name), parent);
  object->AddComponent<engine::GroupOpacity>();
  // Whoever builds the panel has to activate it before it can be seen.
  object->SetActive(false);
  return object;
}

engine::GroupOpacity* Group(std::string name, engine::SceneObject* parent) {
  return Stretched(std::move(name), parent)->AddComponent<engine::GroupOpacity>();
}

engine::Image* Backdrop(std::string name, engine::SceneObject* parent, engine::Color color) {
  auto* image = Stretched(std::move(name), parent)->AddComponent<engine::Image>();
  image->SetSprite("rect");
  image->SetColor(color);
  // With this off, taps on the dimmed area would reach whatever lies behind it.
  image->SetRaycastTarget(true);
  return image;
}

engine::Image* Picture(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                       std::string sprite, engine::Color color) {
  // No anchor is passed on, so the position counts from the parent's centre; the same goes for
  // labels, buttons and emitters. For a corner, call Place again on the result.
  auto* image = Object(std::move(name), parent, position, size)->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  // Otherwise an icon lying on a button would catch the taps meant for it.
  image->SetRaycastTarget(false);
  return image;
}

engine::TextLabel* Label(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                         std::string text, float fontSize, engine::Color color) {
  auto* label = Object(std::move(name), parent, position, size)->AddComponent<engine::TextLabel>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetBold(true);
  return label;
}

engine::Button* PushButton(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                           engine::Color color, std::string sprite) {
  engine::SceneObject* object = Object(std::move(name), parent, position, size);
  // Image and button share one object, so the area that takes taps is the picture's own rectangle.
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  image->SetRaycastTarget(true);
  return object->AddComponent<engine::Button>();
}

engine::ParticleEmitter* Emitter(std::string name, engine::SceneObject* parent, engine::Vec2 position,
                                 engine::Color color) {
  auto* emitter = Object(std::move(name), parent, position, {10.0f, 10.0f})->AddComponent<engine::ParticleEmitter>();
  emitter->SetStartColor(color);
  emitter->SetSortingLayerName("UI");
  return emitter;
}

void SetScale(engine::SceneObject* object, float scale) {
  // A null object is ignored, and the depth axis is scaled along with the other two.
  if (object != nullptr) object->SetLocalScale({scale, scale, scale});
}

std::string HoursMinutesSeconds(std::int64_t spanTicks) {
  // Duration drops the sign, so the time left and the time passed read alike.
  const engine::TimeSpan span = engine::TimeSpan(spanTicks).Duration();
  return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

}  // namespace game::wheel_ui
