/*
 * Builds a pair of scissors from simple shapes and animates one snip. Create makes the root and
 * two blades and leaves them at zero scale; Play resets the pose and runs a single sequence: grow,
 * open, call back at the midpoint while closing, shrink. The finished object stays in the scene at
 * zero scale, so the same effect can be played again. IsPlaying reads the stored sequence to tell
 * an owner when that is possible.
 */
#include "abilities/VFXScissors.h"

#include "platform/core/Random.h"
#include "platform/core/RandomFactory.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenEngine.h"

namespace game {

namespace {

constexpr engine::Color BLADE_COLOR{0.82f, 0.86f, 0.92f, 1.0f};
constexpr engine::Color HANDLE_COLOR{0.98f, 0.42f, 0.42f, 1.0f};
constexpr int SORTING_ORDER = 40;
// Tilt in degrees of each blade at rest, one to each side, so the closed pair still forms a narrow
// cross.
constexpr float BLADE_REST_ANGLE = 12.0f;

// One blade: a long thin steel piece with a round handle at its end, turning about the pivot.
engine::SceneObject* MakeBlade(engine::Scene& scene, engine::SceneObject* parent, const char* name, float tilt,
                               const std::string& layer) {
  engine::SceneObject* blade = scene.CreateObject(name, parent);
  // Steel and handle are children of the blade, so rotating it swings both about the shared pivot.
  blade->SetLocalRotation(tilt);
  engine::SceneObject* steel = scene.CreateObject("steel", blade);
  // Half of the 0.6 length, so the steel runs from the pivot at 0 up to 0.6.
  steel->SetLocalPosition({0.0f, 0.3f, 0.0f});
  auto* steelRenderer = steel->AddComponent<engine::SpriteRenderer>();
  steelRenderer->SetShape(engine::SpriteShape::RoundedRect);
  steelRenderer->SetSize({0.11f, 0.6f});
  steelRenderer->SetColor(BLADE_COLOR);
  steelRenderer->SetSorting(layer, SORTING_ORDER);
  engine::SceneObject* handle = scene.CreateObject("handle", blade);
  handle->SetLocalPosition({0.0f, -0.14f, 0.0f});
  auto* handleRenderer = handle->AddComponent<engine::SpriteRenderer>();
  handleRenderer->SetShape(engine::SpriteShape::Circle);
  handleRenderer->SetSize({0.22f, 0.22f});
  handleRenderer->SetColor(HANDLE_COLOR);
  // One step above the steel, so the handles cover the blades where they overlap.
  handleRenderer->SetSorting(layer, SORTING_ORDER + 1);
  return blade;
}

}  // namespace

VFXScissors* VFXScissors::Create(engine::SceneObject* parent, const std::string& sortingLayer) {
  // A parent decides the scene; without one the current scene is used.
  engine::Scene& scene = parent != nullptr ? *parent->GetScene() : engine::Scene::Get();
  engine::SceneObject* root = scene.CreateObject(OBJECT_NAME, parent);
  auto* effect = root->AddComponent<VFXScissors>();
  // Crossed blades; opening turns them further apart about their own pivots.
  effect->_leftPart = MakeBlade(scene, root, "leftPart", BLADE_REST_ANGLE, sortingLayer);
  effect->_rightPart = MakeBlade(scene, root, "rightPart", -BLADE_REST_ANGLE, sortingLayer);
  // Invisible until Play grows it.
  root->SetLocalScale({0.0f, 0.0f, 0.0f});
  return effect;
}

engine::Sequence VFXScissors::Play(std::function<void()> OnMidpoint) {
  engine::SceneObject* root = Object();
  // Tweens left from an earlier play would fight the new ones over the same scale and rotation.
  _sequence.Kill();
  engine::TweenEngine::Instance().Kill(root);
  if (_leftPart != nullptr) engine::TweenEngine::Instance().Kill(_leftPart);
  if (_rightPart != nullptr) engine::TweenEngine::Instance().Kill(_rightPart);

  engine::Random random = engine::RandomFactory::CreateFromCurrent();
  root->SetLocalScale({0.0f, 0.0f, 0.0f});
  // Each play gets its own random angle, so neighbouring effects do not look alike.
  root->SetLocalRotation(random.Range(-90.0f, 90.0f));
  // A replay after a cut-short one starts with the blades crossed again.
  if (_leftPart != nullptr) _leftPart->SetLocalRotation(BLADE_REST_ANGLE);
  if (_rightPart != nullptr) _rightPart->SetLocalRotation(-BLADE_REST_ANGLE);

  engine::Sequence sequence = engine::NewSequence(root);
  sequence.Insert(0.0f, engine::Tweens::Scale(*root, 1.0f, GROW_TIME).SetEase(engine::Ease::OutBounce));
  if (_leftPart != nullptr && _rightPart != nullptr) {
    // Relative turns: the left blade goes from 12 to 12 + BLADE_ANGLE and the right one mirrors
    // it. The closing turns below subtract the same amount, which brings both back to rest.
    sequence.Insert(OPEN_AT, engine::Tweens::LocalRotate(*_leftPart, BLADE_ANGLE, BLADE_TIME).SetRelative());
    sequence.Insert(OPEN_AT, engine::Tweens::LocalRotate(*_rightPart, -BLADE_ANGLE, BLADE_TIME).SetRelative());
  }
  // Fires as the blades begin to close, so the cut appears to come from the snip. An empty
  // callback is allowed.
  sequence.InsertCallback(MIDPOINT_AT, [OnMidpoint = std::move(OnMidpoint)] {
    if (OnMidpoint) OnMidpoint();
  });
  if (_leftPart != nullptr && _rightPart != nullptr) {
    sequence.Insert(MIDPOINT_AT, engine::Tweens::LocalRotate(*_leftPart, -BLADE_ANGLE, BLADE_TIME).SetRelative());
    sequence.Insert(MIDPOINT_AT, engine::Tweens::LocalRotate(*_rightPart, BLADE_ANGLE, BLADE_TIME).SetRelative());
  }
  sequence.Insert(SHRINK_AT, engine::Tweens::Scale(*root, 0.0f, SHRINK_TIME).SetEase(engine::Ease::InSine));
  // Kept for IsPlaying and for cancelling; the caller gets the sequence too and can still set a
  // delay on it.
  _sequence = sequence;
  return sequence;
}

bool VFXScissors::IsPlaying() const { return _sequence.IsActive() && !_sequence.IsComplete(); }

// The tweens act on this object and its blades, so they must stop when it is destroyed.
void VFXScissors::OnDestroy() { _sequence.Kill(); }

}  // namespace game
