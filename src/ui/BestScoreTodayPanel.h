#pragma once
// "Best score today!": a trophy and a caption pop in, burst, shine, and the panel hides itself.
#include "platform/audio/AudioClip.h"
#include "platform/tween/Tween.h"
#include "ui/Panel.h"

#include <memory>
#include <string>

namespace engine {
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

class BestScoreTodayPanel final : public Panel {
 public:
  static constexpr float HIDE_AT = 3.8f;

  // The running reveal.
  engine::Sequence seq;

  static BestScoreTodayPanel* Create(engine::SceneObject* parent);

  // Restarts the reveal, then the base fade-in.
  void Show(PanelHandler onComplete = nullptr) override;

  // The trophy overlay's horizontal offset (the shine's sweep: 2 to -2).
  float OverlayOffset() const { return _overlayOffset; }

  engine::SceneObject* GetTrophy() const { return _trophy; }
  engine::SceneObject* GetText() const { return _text; }
  const std::string& GetSpawnSFX() const { return _spawnSFX; }

 protected:
  void OnDestroy() override;

 private:
  engine::SceneObject* _trophy = nullptr;
  engine::SceneObject* _text = nullptr;
  engine::ParticleEmitter* _psExplode = nullptr;
  // The sound of the burst (an effect name of the sound controller).
  std::string _spawnSFX = "congratulations_1";

  void SetOverlayOffset(float x);
  float _overlayOffset = 2.0f;
  engine::SceneObject* _shine = nullptr;
};

}  // namespace game
