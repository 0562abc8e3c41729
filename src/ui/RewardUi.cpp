/*
 * Builds the basic pieces of a screen: containers, images, labels, buttons and emitters. Each
 * builder creates an object under the given parent, places it, adds its components and returns the
 * part the caller goes on working with. Most go through Object with a centre anchor, so their
 * positions are offsets from the middle of the parent; PanelRoot and Backdrop stretch over the
 * parent instead. Backdrop, Card and PushButton catch taps, while Picture lets them through.
 */
#include "ui/RewardUi.h"

#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"

namespace game::reward_ui {

// Takes a free anchor, for pieces that must hang on an edge or corner; the builders below that use
// it fix the anchor to the centre.
engine::SceneObject* Object(std::string name, engine::SceneObject* parent, engine::Vec2 anchor,
                            engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  object->GetRectTransform()->Place(anchor, position, size);
  return object;
}

// The root comes back inactive, so a screen can be filled without being seen and the caller has to
// activate it. Its GroupOpacity lets the whole screen fade as one.
engine::SceneObject* PanelRoot(std::string name, engine::SceneObject* parent) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  object->GetRectTransform()->Stretch();
  object->AddComponent<engine::GroupOpacity>();
  object->SetActive(false);
  return object;
}

// Has a GroupOpacity like PanelRoot, but a fixed size, and it stays active.
engine::SceneObject* Group(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject* object = Object(std::move(name), parent, {0.5f, 0.5f}, position, size);
  object->AddComponent<engine::GroupOpacity>();
  return object;
}

engine::Image* Backdrop(std::string name, engine::SceneObject* parent, engine::Color color) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  object->GetRectTransform()->Stretch();
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite("rect");
  image->SetColor(color);
  // Catches taps beside the card, so they do not reach what lies behind the screen.
  image->SetRaycastTarget(true);
  return image;
}

engine::SceneObject* Card(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject* card = Object(std::move(name), parent, {0.5f, 0.5f}, position, size);
  auto* image = card->AddComponent<engine::Image>();
  image->SetSprite("panel");
  image->SetColor(colors::Paper);
  // Taps on the empty parts of the card stop here and do not fall through to a backdrop behind it.
  image->SetRaycastTarget(true);
  return card;
}

engine::Image* Picture(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                       std::string sprite, engine::Color color) {
  engine::SceneObject* object = Object(std::move(name), parent, {0.5f, 0.5f}, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  // Decoration must not catch taps, or an icon laid over a button would block it.
  image->SetRaycastTarget(false);
  return image;
}

engine::TextLabel* Label(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                         std::string text, float fontSize, engine::Color color) {
  engine::SceneObject* object = Object(std::move(name), parent, {0.5f, 0.5f}, position, size);
  auto* label = object->AddComponent<engine::TextLabel>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetBold(true);
  return label;
}

// With an empty text no label child is made, and ButtonLabel then returns null for this button.
engine::Button* PushButton(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                           std::string text, engine::Color color, std::string sprite) {
  engine::SceneObject* object = Object(std::move(name), parent, {0.5f, 0.5f}, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  // The image sits on the same object as the button and gives it its touch area.
  image->SetRaycastTarget(true);
  auto* button = object->AddComponent<engine::Button>();
  if (!text.empty()) {
    // ButtonLabel finds the caption by this name, so the two have to change together.
    engine::SceneObject* labelObject = engine::Scene::Get().CreateUIObject("label", object);
    labelObject->GetRectTransform()->Stretch();
    auto* label = labelObject->AddComponent<engine::TextLabel>();
    label->SetText(std::move(text));
    // The font follows the button's height: a height of 140 gives a size of 56.
    label->SetFontSize(size.y * 0.4f);
    label->SetColor(colors::Paper);
    label->SetBold(true);
  }
  return button;
}

// Returns null for a null button, for one built without text and for one whose label child was
// renamed, so callers must check the result.
engine::TextLabel* ButtonLabel(engine::Button* button) {
  if (button == nullptr) return nullptr;
  engine::SceneObject* label = button->Object()->FindChild("label");
  return label != nullptr ? label->GetComponent<engine::TextLabel>() : nullptr;
}

engine::ParticleEmitter* Emitter(std::string name, engine::SceneObject* parent, engine::Vec2 position,
                                 engine::Color color) {
  engine::SceneObject* object = Object(std::move(name), parent, {0.5f, 0.5f}, position, {10.0f, 10.0f});
  auto* emitter = object->AddComponent<engine::ParticleEmitter>();
  emitter->SetStartColor(color);
  // Puts the particles on the interface's sorting layer, so they are drawn with the UI and not on
  // the default layer.
  emitter->SetSortingLayerName("UI");
  return emitter;
}

// Uses the same factor on all three axes; a null object is ignored.
void SetScale(engine::SceneObject* object, float scale) {
  if (object != nullptr) object->SetLocalScale({scale, scale, scale});
}

}  // namespace game::reward_ui
