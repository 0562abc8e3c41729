/*
 * Builds interface objects in code: a helper creates an object under a parent, places it, adds its
 * components and returns the part the caller goes on to use. MakeObject and MakeStretched do the
 * creating and placing, and the richer helpers are layered on them. Which pieces take taps is also
 * settled here: plain images let them through, while backdrops, buttons, cards and toggles catch
 * them. The helpers keep no state between calls.
 */
#include "ui/widgets/UiBuild.h"

#include <cmath>

#include "platform/scene/Button.h"
#include "platform/scene/GroupOpacity.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"

namespace game::ui {

engine::SceneObject* MakeObject(std::string name, engine::SceneObject* parent, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  object->GetRectTransform()->Place(anchor, position, size);
  return object;
}

engine::SceneObject* MakeStretched(std::string name, engine::SceneObject* parent) {
  engine::SceneObject* object = engine::Scene::Get().CreateUIObject(std::move(name), parent);
  object->GetRectTransform()->Stretch();
  return object;
}

// The root starts inactive so that a newly built screen stays out of sight until Panel::Show
// activates it. The GroupOpacity is the component Panel::Group looks up on its own object; without
// it Show and Hide log an error and skip the fade.
engine::SceneObject* MakePanelRoot(std::string name, engine::SceneObject* parent) {
  engine::SceneObject* object = MakeStretched(std::move(name), parent);
  object->AddComponent<engine::GroupOpacity>();
  object->SetActive(false);
  return object;
}

engine::SceneObject* MakeGroup(std::string name, engine::SceneObject* parent, engine::Vec2 position,
                               engine::Vec2 size) {
  engine::SceneObject* object = MakeObject(std::move(name), parent, {0.5f, 0.5f}, position, size);
  object->AddComponent<engine::GroupOpacity>();
  return object;
}

engine::GroupOpacity* MakeFadeGroup(std::string name, engine::SceneObject* parent) {
  return MakeStretched(std::move(name), parent)->AddComponent<engine::GroupOpacity>();
}

engine::Image* MakeImage(std::string name, engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                         engine::Vec2 size, std::string sprite, engine::Color color) {
  engine::SceneObject* object = MakeObject(std::move(name), parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  // Decoration never swallows taps meant for what lies below.
  image->SetRaycastTarget(false);
  return image;
}

engine::Image* MakeBackdrop(std::string name, engine::SceneObject* parent, engine::Color color) {
  engine::SceneObject* object = MakeStretched(std::move(name), parent);
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite("rect");
  image->SetColor(color);
  image->SetRaycastTarget(true);
  return image;
}

engine::TextLabel* MakeLabel(std::string name, engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size, std::string text, float fontSize, engine::Color color, bool bold) {
  engine::SceneObject* object = MakeObject(std::move(name), parent, anchor, position, size);
  auto* label = object->AddComponent<engine::TextLabel>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetBold(bold);
  return label;
}

engine::Button* MakeButton(std::string name, engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, std::string text, engine::Color color, std::string sprite,
                           float fontSize) {
  engine::SceneObject* object = MakeObject(std::move(name), parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  // The image is what catches the press, even when its colour is clear, as the reward video button
  // uses it.
  image->SetRaycastTarget(true);
  auto* button = object->AddComponent<engine::Button>();
  if (!text.empty()) {
    // ButtonLabel finds this object by the name "label"; under another name that lookup would
    // return null.
    engine::SceneObject* labelObject = MakeStretched("label", object);
    auto* label = labelObject->AddComponent<engine::TextLabel>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    // The text colour is worked out once from the face colour passed in, so repainting the image
    // later does not update it.
    label->SetColor(ReadableOn(color));
    label->SetBold(true);
  }
  return button;
}

// Chooses by the WCAG contrast ratio, (lighter + 0.05) / (darker + 0.05), taken over relative
// luminance. Apart from the clear case, alpha is ignored: a half-transparent face is judged as if
// it were opaque.
engine::Color ReadableOn(engine::Color face) {
  if (face.a <= 0.0f) return colors::Paper;
  // The luminance weights apply to linear light, so the sRGB curve is undone first: a straight
  // segment for very dark values, a power curve for the rest.
  const auto linear = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  const auto luminance = [&](engine::Color c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
  };
  const float back = luminance(face);
  // Paper is pure white with luminance 1, hence the fixed 1.05; a different Paper would need this
  // number worked out again.
  const float onPaper = 1.05f / (back + 0.05f);
  // For Sun the ratios are about 1.6 on paper and 8.2 on ink, so ink wins; for Grass they are
  // about 4.7 and 2.8, so paper wins. A face darker than Ink gives a value below 1 here, which
  // also leaves paper as the choice.
  const float onInk = (back + 0.05f) / (luminance(colors::Ink) + 0.05f);
  return onPaper >= onInk ? colors::Paper : colors::Ink;
}

engine::TextLabel* ButtonLabel(engine::Button* button) {
  if (button == nullptr) return nullptr;
  engine::SceneObject* label = button->Object()->FindChild("label");
  return label != nullptr ? label->GetComponent<engine::TextLabel>() : nullptr;
}

engine::ParticleEmitter* MakeEmitter(std::string name, engine::SceneObject* parent, engine::Vec2 anchor,
                                     engine::Vec2 position, engine::Color color) {
  engine::SceneObject* object = MakeObject(std::move(name), parent, anchor, position, {10.0f, 10.0f});
  auto* emitter = object->AddComponent<engine::ParticleEmitter>();
  emitter->SetStartColor(color);
  emitter->SetSortingLayerName("UI");
  return emitter;
}

engine::SceneObject* MakeLogo(engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                              engine::Color nameColor, engine::Color chipColor) {
  engine::SceneObject* logo = MakeObject("emblem", parent, anchor, position, {600.0f, 380.0f});
  const float tilt[2] = {8.0f, -8.0f};
  const char* names[2] = {"chipLeft", "chipRight"};
  // The two chips mirror each other: centres at -110 and 110, tilts of 8 and -8. The centres are
  // 220 apart and the chips 210 wide, which leaves a gap of 10 before the tilt. Each number is a
  // child of its chip, so it turns with it.
  for (int i = 0; i < 2; ++i) {
    engine::Image* chip = MakeImage(names[i], logo, {0.5f, 0.5f}, {i == 0 ? -110.0f : 110.0f, 60.0f}, {210.0f, 210.0f},
                                    "chip_rounded", chipColor);
    MakeLabel("label", chip->Object(), {0.5f, 0.5f}, {0.0f, 4.0f}, {190.0f, 190.0f}, "10", 110.0f, colors::Paper);
    chip->Object()->SetLocalRotation(tilt[i]);
  }
  MakeLabel("name", logo, {0.5f, 0.0f}, {0.0f, 45.0f}, {600.0f, 90.0f}, "MERGE", 84.0f, nameColor);
  return logo;
}

engine::Color RewardColor(RewardType type) {
  // There is no default case, so compilers can warn when a new reward type has no colour; a value
  // outside the listed ones gets Grape.
  switch (type) {
    case RewardType::Coins:
      return colors::Sun;
    case RewardType::Bomb:
      return colors::Coral;
    case RewardType::Scissors:
      return colors::Grass;
    case RewardType::BonusTime:
      return colors::Sky;
  }
  return colors::Grape;
}

void SetScale(engine::SceneObject* object, float scale) {
  if (object != nullptr) object->SetLocalScale({scale, scale, scale});
}

// Reading x alone is enough for objects scaled by SetScale, which writes the same value to all
// three axes. A null object gives 0, not 1.
float ScaleOf(const engine::SceneObject* object) { return object != nullptr ? object->LocalScale().x : 0.0f; }

}  // namespace game::ui

#include "ui/widgets/Toggle.h"

namespace game::ui {

Toggle* MakeToggle(std::string name, engine::SceneObject* parent, engine::Vec2 position, std::string caption,
                   engine::Color color, std::string icon) {
  engine::SceneObject* object = MakeObject(std::move(name), parent, {0.5f, 0.5f}, position, {150.0f, 150.0f});
  auto* image = object->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetRaycastTarget(true);
  auto* toggle = object->AddComponent<Toggle>();
  // The sprite names must be stored before SetIsOn, which reads them as it writes the image. The
  // Image has to be on this object by then, because Toggle::Target looks for it there when no
  // target was set.
  toggle->SetSprites(TOGGLE_ON_SPRITE, TOGGLE_OFF_SPRITE);
  toggle->SetIsOn(true);
  MakeLabel("caption", object, {0.5f, 0.0f}, {0.0f, -40.0f}, {300.0f, 60.0f}, std::move(caption), 40.0f, colors::Ink);
  // What the switch is for, readable on the filled (on) and on the open (off) face alike.
  if (!icon.empty())
    MakeImage("icon", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f}, std::move(icon), colors::Ink);
  return toggle;
}

engine::SceneObject* MakeCard(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                              engine::Color color) {
  engine::SceneObject* card = MakeObject(std::move(name), parent, {0.5f, 0.5f}, position, size);
  auto* image = card->AddComponent<engine::Image>();
  image->SetSprite("panel");
  image->SetColor(color);
  // Taps on the card stop here instead of reaching what lies beneath, such as a backdrop.
  image->SetRaycastTarget(true);
  return card;
}

engine::Button* MakeCloseButton(std::string name, engine::SceneObject* card, engine::Vec2 anchor,
                                engine::Vec2 position) {
  engine::Button* button =
      MakeButton(std::move(name), card, anchor, position, {THUMB_BUTTON, THUMB_BUTTON}, "", colors::Coral, "circle");
  // MakeImage leaves the icon out of tap handling, so a press on the cross still lands on the
  // button around it.
  MakeImage("icon", button->Object(), {0.5f, 0.5f}, {}, {64.0f, 64.0f}, "close", colors::Paper);
  return button;
}

}  // namespace game::ui
