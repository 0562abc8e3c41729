#pragma once
// The advertisement screen of the local ad network, as the player sees it: a full-screen card
// over everything, a countdown, and a close button once the network shows one. The layout is
// shared by the renderer that draws it and the input paths (window and script) that let the
// close button be pressed. Positions are canvas pixels (origin bottom-left) on a canvas of the
// given size (1080 x 1920 on a 9:16 screen, taller or wider on other shapes).
#include "platform/core/Math.h"
#include "platform/scene/RectTransform.h"

namespace engine {

class Camera;
class LocalAdNetwork;

struct AdScreenLayout {
  static constexpr Vec2 REFERENCE{1080.0f, 1920.0f};
  static Rect CloseButton(Vec2 canvas = REFERENCE) {
    return {canvas.x - 48.0f - 132.0f, canvas.y - 48.0f - 132.0f, 132.0f, 132.0f};
  }
  // The card and the countdown keep their place about the canvas's middle.
  static Rect Card(Vec2 canvas = REFERENCE) {
    return {canvas.x * 0.5f - 450.0f, canvas.y * 0.5f - 400.0f, 900.0f, 900.0f};
  }
  static Vec2 CountdownCentre(Vec2 canvas = REFERENCE) { return {canvas.x * 0.5f, canvas.y * 0.5f - 200.0f}; }
  static constexpr float COUNTDOWN_RADIUS = 96.0f;
  // The banner's strip: along the bottom of the view, or down its right edge. The game keeps
  // what a player taps out of the bottom strip's height.
  static constexpr float BANNER_HEIGHT = 150.0f;
  static Rect Banner(bool rightEdge, Vec2 canvas = REFERENCE) {
    return rightEdge ? Rect{canvas.x - BANNER_HEIGHT, 0.0f, BANNER_HEIGHT, canvas.y}
                     : Rect{0.0f, 0.0f, canvas.x, BANNER_HEIGHT};
  }
};

// While the advertisement screen is up it takes every press: one on the close button closes it.
// A press on a visible banner is the banner's too, never the game's below it.
// Returns true when the press was taken (the game must not see it).
bool AdScreenTakesPress(LocalAdNetwork* network, const Camera* camera, Vec2 screen);

}  // namespace engine
