/*
 * Supplies the confetti emitter and the endless turning that the celebration panels set up; the
 * caller triggers the bursts and ends the turning.
 */
#include "ui/game/CelebrationParts.h"

#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Shortcuts.h"
#include "ui/widgets/UiBuild.h"

namespace game {

engine::ParticleEmitter* MakeConfetti(engine::SceneObject* parent) {
  engine::ParticleEmitter* confetti =
      ui::MakeEmitter("psConfetiGlobal", parent, {0.5f, 1.0f}, {0.0f, -200.0f}, ui::colors::Sun);
  confetti->SetSpeed(900.0f);
  confetti->SetParticleSize(22.0f);
  confetti->SetLifetime(1.6f);
  return confetti;
}

void SpinForever(engine::SceneObject* shine, float secondsPerTurn) {
  if (shine == nullptr) return;
  // Without this, a second call would add another turn on top of the first and the shine would
  // spin faster.
  engine::KillTweens(shine);
  engine::Tweens::LocalRotate(*shine, 360.0f, secondsPerTurn)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}

}  // namespace game
