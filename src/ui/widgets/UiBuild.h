#pragma once
// Small helpers every screen uses to build itself in code on the 1080 x 1920 portrait canvas, and
// the studio's flat, bright look: one palette, rounded buttons, bold labels.
//
// Sprite ids are art names the backends turn into shapes: "panel" (a card with small rounded
// corners), "button" (a rounded button), "pill" (fully rounded ends), "bar" (a rounded bar),
// "circle", "ring", "star", "coin", "rect" (a plain rectangle; also what an empty id draws).
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "rewards/RewardType.h"

namespace engine {
class Button;
class GroupOpacity;
class Image;
class SceneObject;
class TextLabel;
class ParticleEmitter;
}  // namespace engine

namespace game::ui {

// The palette.
namespace colors {
inline constexpr engine::Color Ink{0.16f, 0.19f, 0.27f, 1.0f};    // dark text
inline constexpr engine::Color Paper{1.0f, 1.0f, 1.0f, 1.0f};     // cards and light text
inline constexpr engine::Color Sky{0.17f, 0.42f, 0.83f, 1.0f};    // primary buttons
inline constexpr engine::Color Grass{0.12f, 0.52f, 0.29f, 1.0f};  // confirm / play
inline constexpr engine::Color Sun{1.0f, 0.77f, 0.20f, 1.0f};     // coins, stars, highlights
inline constexpr engine::Color Coral{0.83f, 0.23f, 0.23f, 1.0f};  // decline, price tags
inline constexpr engine::Color Grape{0.42f, 0.29f, 0.82f, 1.0f};  // special (infinity, dev)
inline constexpr engine::Color Mist{0.90f, 0.93f, 0.97f, 1.0f};   // light backgrounds
inline constexpr engine::Color Slate{0.37f, 0.42f, 0.50f, 1.0f};  // secondary, disabled
inline constexpr engine::Color Dim{0.08f, 0.10f, 0.16f, 0.72f};   // overlays behind dialogs
}  // namespace colors

// An interface object under `parent`, placed at `anchor` of the parent (0..1 each) with this
// offset and size (canvas pixels).
engine::SceneObject* MakeObject(std::string name, engine::SceneObject* parent, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size);
// The same, filling the parent.
engine::SceneObject* MakeStretched(std::string name, engine::SceneObject* parent);
// A panel's root: full screen, with the group opacity the panel fades, inactive.
engine::SceneObject* MakePanelRoot(std::string name, engine::SceneObject* parent);
// A group centred in `parent` with an opacity of its own (active).
engine::SceneObject* MakeGroup(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size);
// A group filling `parent` with an opacity of its own (active).
engine::GroupOpacity* MakeFadeGroup(std::string name, engine::SceneObject* parent);

// An image (drawn as `sprite`, tinted `color`).
engine::Image* MakeImage(std::string name, engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                         engine::Vec2 size, std::string sprite, engine::Color color);
// An image that blocks taps over the whole parent (a dimmer or a screen background).
engine::Image* MakeBackdrop(std::string name, engine::SceneObject* parent, engine::Color color);
// A label; the text box is `size`.
engine::TextLabel* MakeLabel(std::string name, engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size, std::string text, float fontSize, engine::Color color = colors::Ink,
                             bool bold = true);
// A rounded button with a centred label named "label" (empty text: no label).
engine::Button* MakeButton(std::string name, engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, std::string text, engine::Color color, std::string sprite = "button",
                           float fontSize = 56.0f);
// The colour of text on a face of `face`: paper on the deep colours, ink on the light ones (gold,
// paper, mist), whichever stands out more. A clear face gives paper.
engine::Color ReadableOn(engine::Color face);
// The label a MakeButton made, or null.
engine::TextLabel* ButtonLabel(engine::Button* button);
// A particle emitter on its own object.
engine::ParticleEmitter* MakeEmitter(std::string name, engine::SceneObject* parent, engine::Vec2 anchor,
                                     engine::Vec2 position, engine::Color color);

// The game's logo (two tilted chips about to merge over the game's name), 600 x 380, placed like
// MakeObject; the name is drawn in `nameColor`.
engine::SceneObject* MakeLogo(engine::SceneObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                              engine::Color nameColor, engine::Color chipColor = colors::Sky);

// Each kind of reward in its own colour, wherever its icon is shown (coins gold, bombs coral,
// scissors green, bonus time blue).
engine::Color RewardColor(RewardType type);

// Uniform scale helpers.
void SetScale(engine::SceneObject* object, float scale);
float ScaleOf(const engine::SceneObject* object);

}  // namespace game::ui

namespace game {
class Toggle;
}

namespace game::ui {
// Sprites of the on/off switches: a filled disc when on, a ring when off.
inline constexpr const char* TOGGLE_ON_SPRITE = "circle_toggle_on";
inline constexpr const char* TOGGLE_OFF_SPRITE = "ring_toggle_off";
// An on/off switch with a caption under it.
Toggle* MakeToggle(std::string name, engine::SceneObject* parent, engine::Vec2 position, std::string caption,
                   engine::Color color, std::string icon = "");
// A card (a rounded panel) centred in `parent`.
engine::SceneObject* MakeCard(std::string name, engine::SceneObject* parent, engine::Vec2 position, engine::Vec2 size,
                              engine::Color color = colors::Paper);
// The size of every small round button a thumb must hit (close, pause, the menu's corner
// buttons): 44 CSS pixels on a 360-wide phone, where a canvas pixel is a third of one.
inline constexpr float THUMB_BUTTON = 140.0f;
// The one close button of every window: a coral circle with the cross icon, at the top right
// corner of `card` unless placed elsewhere.
engine::Button* MakeCloseButton(std::string name, engine::SceneObject* card, engine::Vec2 anchor = {1.0f, 1.0f},
                                engine::Vec2 position = {-20.0f, -20.0f});
}  // namespace game::ui
