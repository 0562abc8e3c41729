/*
 * Small components that move sprites, textures and the camera. Shine leaves its turning to endless
 * tweens, which it has to kill itself, while SpriteSwap and TextureOffset advance in Update.
 * ObjectToSpriteRenderer works in two steps: RenderTarget prepares the target and stores an
 * action, and LateUpdate runs it once. CameraShake asks for updates in Shake and gives them up in
 * Stop.
 */
#include "presentation/VisualEffects.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Current.h"
#include "platform/render/SpriteArt.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/TweenEngine.h"

namespace game {

namespace {
// Each loop adds the turn to the angle already reached, 0 to 360, then 360 to 720, and the linear
// ease keeps the speed even across the joint. The tween holds the raw object pointer, so it must
// be killed before the object goes.
void Spin(engine::SceneObject* object, float degrees, float period) {
  if (object == nullptr) return;
  engine::TweenTo<float>(
      object, [object] { return object->LocalRotation(); }, [object](float r) { object->SetLocalRotation(r); },
      object->LocalRotation() + degrees, period)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}
}  // namespace

void Shine::Start() {
  Spin(_shine1, 360.0f, TURN_TIME);
  Spin(_shine2, -360.0f, TURN_TIME);
  Spin(_shine3, 360.0f, TURN_TIME);
}

void Shine::OnDestroy() {
  for (engine::SceneObject* shine : {_shine1, _shine2, _shine3}) {
    // These loops never end by themselves. The tween engine may already be gone at shutdown, hence
    // the check.
    if (shine != nullptr && engine::Current<engine::TweenEngine>::TryGet() != nullptr) engine::KillTweens(shine);
  }
}

void SpriteSwap::Start() {
  _index = 0;
  _elapsed = 0.0f;
  Show(0);
}

void SpriteSwap::Update(float dt) {
  // An empty list would divide by zero below, and a delay of zero would keep the loop from ending.
  if (sprites.empty() || delay <= 0.0f) return;
  _elapsed += dt;
  // Catches up after a long frame and keeps the remainder: with a delay of 0.1, a first frame of
  // 0.25 s steps twice and carries 0.05 over.
  while (_elapsed >= delay) {
    _elapsed -= delay;
    _index = (_index + 1) % static_cast<int>(sprites.size());
    Show(_index);
  }
}

void SpriteSwap::Show(int index) {
  if (index < 0 || index >= static_cast<int>(sprites.size())) return;
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(sprites[index]);
  if (auto* image = GetComponent<engine::Image>()) image->SetSprite(sprites[index]);
}

void TextureOffset::Start() {
  if (rend == nullptr) rend = GetComponent<engine::SpriteRenderer>();
}

void TextureOffset::Update(float dt) {
  _time += dt;
  // Seconds since the game started: the frame loop's clock when there is one.
  const engine::Runtime* runtime = engine::Current<engine::Runtime>::TryGet();
  const float seconds = runtime != nullptr ? static_cast<float>(runtime->Time()) : _time;
  // Taken from the total time, not added up frame by frame, so a new speed counts for all of it:
  // at 10 s, going from 0.1 to 0.2 moves the offset from 1 to 2.
  _offset = _scrollSpeed * seconds;
  if (rend != nullptr) rend->SetMainTextureOffset(_offset);
}

namespace {

// What a capture of the object shows: its own sprite renderer, else the first of its children's.
const engine::SpriteRenderer* DrawnRenderer(const engine::SceneObject* target) {
  if (target == nullptr) return nullptr;
  if (const auto* own = target->GetComponent<engine::SpriteRenderer>()) return own;
  // Depth first: the whole subtree of one child is searched before the next child.
  for (const engine::SceneObject* child : target->Children()) {
    if (const engine::SpriteRenderer* found = DrawnRenderer(child)) return found;
  }
  return nullptr;
}

}  // namespace

ObjectToSpriteRenderer* ObjectToSpriteRenderer::Instance() {
  engine::Scene* scene = engine::Current<engine::Scene>::TryGet();
  return scene != nullptr ? scene->FindFirst<ObjectToSpriteRenderer>(true) : nullptr;
}

// The stored action keeps the raw target pointer, so the target must live until the next
// LateUpdate.
void ObjectToSpriteRenderer::RenderTarget(engine::SceneObject* target,
                                          std::function<void(const std::string& sprite)> OnComplete) {
  if (target == nullptr) return;
  const std::string originalLayer = target->Layer();
  target->SetLayerRecursively(CAPTURE_LAYER);
  const engine::Vec3 at = target->Position();
  // Keeps its own z, so only the sideways position follows the target.
  Object()->SetPosition({at.x, at.y, Object()->Position().z});
  // The counter gives repeated captures of one object different ids, such as "capture/Chip/1" and
  // "capture/Chip/2".
  const std::string sprite = fmt::format("capture/{0}/{1}", target->Name(), ++_captures);
  renderAction = [target, originalLayer, sprite, OnComplete = std::move(OnComplete)] {
    // With nothing drawn, no art is registered, but the layer is still restored and the callback
    // still gets the id.
    if (const engine::SpriteRenderer* drawn = DrawnRenderer(target)) {
      engine::SpriteArtCatalog& catalog = engine::SpriteArtCatalog::Shared();
      engine::SpriteArt art = catalog.ForRenderer(*drawn);
      const engine::Color c = drawn->GetColor();
      // Channels multiply: an art tint of 0.5 under a renderer colour of 0.5 registers 0.25.
      art.tint = engine::Color(art.tint.r * c.r, art.tint.g * c.g, art.tint.b * c.b, art.tint.a * c.a);
      catalog.Register(sprite, art);
    }
    target->SetLayerRecursively(originalLayer);
    if (OnComplete) OnComplete(sprite);
  };
}

void ObjectToSpriteRenderer::Render() {
  RenderTarget(t, [this](const std::string& sprite) {
    if (dest != nullptr) dest->SetSprite(sprite);
  });
}

void ObjectToSpriteRenderer::LateUpdate(float /*dt*/) {
  // The camera's pass of this frame has the target on the capture layer.
  if (!renderAction) return;
  // Taken out and cleared before the call, so a callback that requests another capture stores a
  // new action that is not wiped afterwards.
  auto action = std::move(renderAction);
  renderAction = nullptr;
  action();
}

void CameraShake::Shake(float strength, float seconds) {
  if (strength <= 0.0f || seconds <= 0.0f) return;
  // A new shake during one keeps the stronger of what is left of the old one and the new one.
  const float leftOfOld = _duration > 0.0f ? _strength * (_left / _duration) : 0.0f;
  // A shake of 0.4 over 1 s with 0.25 s left is worth 0.1: a new one of 0.08 is ignored, one of
  // 0.2 takes over. The phase runs on, so the wobble does not restart.
  if (IsShaking() && leftOfOld >= strength) return;
  _strength = strength;
  _duration = seconds;
  _left = seconds;
  SetUpdateWanted(true);
}

void CameraShake::Stop() {
  _left = 0.0f;
  _phase = 0.0f;
  // Without this the picture would stay at the last offset.
  if (auto* camera = GetComponent<engine::Camera>()) camera->SetShakeOffset({});
  SetUpdateWanted(false);
}

void CameraShake::Update(float dt) {
  auto* camera = GetComponent<engine::Camera>();
  _left -= dt;
  if (camera == nullptr || _left <= 0.0f) {
    Stop();
    return;
  }
  _phase += dt;
  // Dies away linearly; two frequencies apart so it does not just slide to and fro.
  const float amplitude = _strength * (_left / _duration);
  // The vertical wobble runs 1.3 times as fast at 0.6 of the size: halfway through a shake of 0.2
  // the limits are 0.1 across and 0.06 up and down.
  const float angle = _phase * FREQUENCY * 2.0f * 3.14159265f;
  camera->SetShakeOffset({amplitude * std::sin(angle), amplitude * 0.6f * std::cos(angle * 1.3f)});
}

}  // namespace game
