#pragma once
// The few building blocks the wheel and the daily-reward panels put themselves together with, on
// the 1080 x 1920 portrait canvas in canvas pixels, in the studio's flat look. Sprite ids are art
// names the backends turn into shapes ("panel", "button", "circle", "ring", "coin", "rect").
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace engine {
class Button;
class GroupOpacity;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game::wheel_ui {

namespace colors {
inline constexpr engine::Color Ink{0.16f, 0.19f, 0.27f, 1.0f};
inline constexpr engine::Color Paper{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color Sky{0.36f, 0.62f, 0.98f, 1.0f};
inline constexpr engine::Color Grass{0.30f, 0.78f, 0.47f, 1.0f};
inline constexpr engine::Color Sun{1.0f, 0.77f, 0.20f, 1.0f};
inline constexpr engine::Color Coral{0.98f, 0.42f, 0.42f, 1.0f};
inline constexpr engine::Color Grape{0.58f, 0.45f, 0.93f, 1.0f};
inline constexpr engine::Color Slate{0.55f, 0.60f, 0.70f, 1.0f};
inline constexpr engine::Color Dim{0.08f, 0.10f, 0.16f, 0.72f};
}  // namespace colors

// An interface object at `anchor` of its parent (0..1 each), offset and sized in canvas pixels.
engine::SceneObject* Object(std::string name, engine::SceneObject* parent, engine::Vec2 position = {},
                            engine::Vec2 size = {100.0f, 100.0f}, engine::Vec2 anchor = {0.5f, 0.5f});
// Fills its parent.
engine::SceneObject* Stretched(std::string name, engine::SceneObject* parent);
// A panel's root: full screen, with the opacity the panel fades, inactive.
engine::SceneObject* PanelRoot(std::string name, engine::SceneObject* parent);
// A full-size group with an opacity of its own.
engine::GroupOpacity* Group(std::string name, engine::SceneObject* parent);
// A full-size image that takes the taps over its parent (the dimmer behind a dialog).
engine::Image* Backdrop(std::string name, engine::SceneObject* parent, engine::Color color = colors::Dim);
// Decoration: does not take taps.
engine::Image* Picture(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                       std::string sprite, engine::Color color = colors::Paper);
engine::TextLabel* Label(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                         std::string text, float fontSize, engine::Color color = colors::Ink);
// A rounded button; its image takes the taps.
engine::Button* PushButton(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                           engine::Color color, std::string sprite = "button");
engine::ParticleEmitter* Emitter(std::string name, engine::SceneObject* parent, engine::Vec2 position,
                                 engine::Color color);

void SetScale(engine::SceneObject* object, float scale);
// Hours, minutes and seconds of a span's absolute value, two digits each ("01:00:00"); the hours
// are those of the day, as a clock face shows them.
std::string HoursMinutesSeconds(std::int64_t spanTicks);

}  // namespace game::wheel_ui
