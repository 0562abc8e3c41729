#pragma once
// Small self-running effects: rotating shines, sprite flip-books, scrolling textures, and the
// tool that renders an object into a sprite.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Three shine images turning endlessly: the first and the third one way, the second the other,
// one full turn every 10 s.
class Shine final : public engine::Component {
 public:
  static constexpr float TURN_TIME = 10.0f;

  // The three images (before the first frame).
  void SetImages(engine::SceneObject* first, engine::SceneObject* second, engine::SceneObject* third) {
    _shine1 = first;
    _shine2 = second;
    _shine3 = third;
  }
  engine::SceneObject* GetShine1() const { return _shine1; }
  engine::SceneObject* GetShine2() const { return _shine2; }
  engine::SceneObject* GetShine3() const { return _shine3; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::SceneObject* _shine1 = nullptr;
  engine::SceneObject* _shine2 = nullptr;
  engine::SceneObject* _shine3 = nullptr;
};

// A flip-book: sprites[0] at once, then the next one every `delay` seconds, round and round.
// Shows on the sprite renderer or the interface image of its object.
class SpriteSwap final : public engine::Component {
 public:
  float delay = 0.1f;
  std::vector<std::string> sprites;

  int CurrentIndex() const { return _index; }

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  void Show(int index);
  int _index = 0;
  float _elapsed = 0.0f;
};

// Scrolls its renderer's main texture: every frame the material's offset becomes _scrollSpeed
// times the seconds since the game started.
class TextureOffset final : public engine::Component {
 public:
  engine::SpriteRenderer* rend = nullptr;

  // The main texture's offset ("_MainTex"), for the backend that draws the renderer.
  engine::Vec2 MainTextureOffset() const { return _offset; }
  // Texture units a second.
  void SetScrollSpeed(engine::Vec2 speed) { _scrollSpeed = speed; }

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  engine::Vec2 _scrollSpeed;

  float _time = 0.0f;
  engine::Vec2 _offset;
};

// Renders an object into a sprite with the camera it sits on: the object is moved to the layer
// "Water" that this camera draws, the camera is put over it, and after the camera's next pass the
// capture becomes a sprite under the id handed to OnComplete. The game's art is shapes, so the
// captured sprite is the target's own drawing (the shape and colour of its sprite renderer, or of
// the first one among its children), registered with the renderers under that id.
class ObjectToSpriteRenderer final : public engine::Component {
 public:
  static constexpr const char* CAPTURE_LAYER = "Water";
  static constexpr int CAPTURE_SIZE = 512;

  engine::SceneObject* t = nullptr;
  engine::SpriteRenderer* dest = nullptr;
  std::function<void()> renderAction;

  static ObjectToSpriteRenderer* Instance();

  void RenderTarget(engine::SceneObject* target, std::function<void(const std::string& sprite)> OnComplete);
  // Renders `t` into `dest`.
  void Render();

 protected:
  void LateUpdate(float dt) override;

 private:
  int _captures = 0;
};

// A marker for effect objects; it does nothing.
class VFXBaseEffect final : public engine::Component {};

// Shakes the picture of the world (not the interface) on the camera of its object: a short
// jolt that dies away. Only the drawing moves (see Camera::SetShakeOffset), never a touch, so a
// drag is the same with and without it; the path is a fixed wobble on frame time, so a scripted
// run shakes the same way every time.
class CameraShake final : public engine::Component {
 public:
  static constexpr float FREQUENCY = 31.0f;  // wobbles a second

  // Shakes by up to `strength` world units for `seconds`; a stronger shake replaces a weaker one.
  void Shake(float strength, float seconds);
  void Stop();
  bool IsShaking() const { return _left > 0.0f; }

 protected:
  void Awake() override { SetUpdateWanted(false); }
  void Update(float dt) override;

 private:
  float _strength = 0.0f;
  float _duration = 0.0f;
  float _left = 0.0f;
  float _phase = 0.0f;
};

}  // namespace game
