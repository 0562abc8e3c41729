#pragma once
// Small builders shared by the ability buttons, the star button and the unlock dialog: interface
// objects placed on their parent in canvas pixels, images, labels and particle bursts, in the
// gameplay screen's flat, bright look.
#include <string>

#include "platform/core/Math.h"

namespace engine {
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game::abilityui {

inline constexpr engine::Color INK{0.16f, 0.19f, 0.27f, 1.0f};
inline constexpr engine::Color PAPER{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color SUN{1.0f, 0.77f, 0.20f, 1.0f};
inline constexpr engine::Color CORAL{0.83f, 0.23f, 0.23f, 1.0f};
inline constexpr engine::Color GRASS{0.12f, 0.52f, 0.29f, 1.0f};
inline constexpr engine::Color SKY{0.17f, 0.42f, 0.83f, 1.0f};
inline constexpr engine::Color SLATE{0.37f, 0.42f, 0.50f, 1.0f};
inline constexpr engine::Color DIM{0.08f, 0.10f, 0.16f, 0.72f};

// An interface object at `anchor` of its parent (0..1 each), offset and sized in canvas pixels.
engine::SceneObject* MakeObject(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size);
// An object filling its parent.
engine::SceneObject* MakeStretched(const std::string& name, engine::SceneObject* parent);
// An image on its own object; `raycast` makes it take taps.
engine::Image* MakeImage(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size, const std::string& sprite, engine::Color color,
                         bool raycast = false);
engine::TextLabel* MakeLabel(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                             engine::Vec2 position, engine::Vec2 size, const std::string& text, float fontSize,
                             engine::Color color = INK);
engine::ParticleEmitter* MakeEmitter(const std::string& name, engine::SceneObject* parent, engine::Color color);
void SetScale(engine::SceneObject* object, float scale);

}  // namespace game::abilityui
