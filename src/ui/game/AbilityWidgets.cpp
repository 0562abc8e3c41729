/*
 * Builds interface objects for the ability screens and hands back the part that callers go on to
 * set up. MakeObject and MakeStretched create a bare object and lay it out. The image, label and
 * emitter builders go through MakeObject, then add one component and return that component rather
 * than the object. Nothing is kept here between calls.
 */
#include "ui/game/AbilityWidgets.h"

#include "platform/render/SpriteArt.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"

namespace game::abilityui {

engine::SceneObject* MakeObject(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size) {
  // The new object goes into its parent's scene; Scene::Get() is used only when the parent is
  // null.
  engine::Scene& scene = parent != nullptr ? *parent->GetScene() : engine::Scene::Get();
  engine::SceneObject* object = scene.CreateUIObject(name, parent);
  object->GetRectTransform()->Place(anchor, position, size);
  return object;
}

engine::SceneObject* MakeStretched(const std::string& name, engine::SceneObject* parent) {
  engine::Scene& scene = parent != nullptr ? *parent->GetScene() : engine::Scene::Get();
  engine::SceneObject* object = scene.CreateUIObject(name, parent);
  object->GetRectTransform()->Stretch();
  return object;
}

engine::Image* MakeImage(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size, const std::string& sprite, engine::Color color,
                         bool raycast) {
  engine::SceneObject* object = MakeObject(name, parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(raycast);
  return image;
}

engine::TextLabel* MakeLabel(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                             engine::Vec2 position, engine::Vec2 size, const std::string& text, float fontSize,
                             engine::Color color) {
  engine::SceneObject* object = MakeObject(name, parent, anchor, position, size);
  auto* label = object->AddComponent<engine::TextLabel>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetBold(true);
  label->SetColor(color);
  label->SetAlignment(engine::TextAlignment::MiddleCenter);
  label->SetRichText(true);
  return label;
}

engine::ParticleEmitter* MakeEmitter(const std::string& name, engine::SceneObject* parent, engine::Color color) {
  // The caller gives no place, so the emitter sits on a 10 by 10 pixel object at the centre of the
  // parent, with no offset.
  engine::SceneObject* object = MakeObject(name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 10.0f});
  auto* emitter = object->AddComponent<engine::ParticleEmitter>();
  emitter->SetStartColor(color);
  emitter->SetSortingLayerName("UI");
  emitter->SetSpeed(260.0f);
  emitter->SetParticleSize(16.0f);
  return emitter;
}

void SetScale(engine::SceneObject* object, float scale) {
  // A null object is skipped, so callers can pass an optional part without checking it first. The
  // three axes get one factor, which keeps the proportions.
  if (object != nullptr) object->SetLocalScale({scale, scale, scale});
}

}  // namespace game::abilityui
