#pragma once
// What the two celebration panels (the first 15 / goal number, and a reached target in the
// infinity level) share: the confetti burst from the top of the screen and the turning shines.

namespace engine {
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

// The confetti emitter "psConfetiGlobal" near the top of `parent`.
engine::ParticleEmitter* MakeConfetti(engine::SceneObject* parent);
// Turns `shine` about itself for ever, one turn every `secondsPerTurn` (its other tweens end).
void SpinForever(engine::SceneObject* shine, float secondsPerTurn);

}  // namespace game
