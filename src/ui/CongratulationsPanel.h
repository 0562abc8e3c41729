#pragma once
// The celebration of the first 15 and of the goal number: confetti, a chip, two turning shines
// and "Play on", which runs the continuation the caller left.
#include <functional>

#include "ui/Panel.h"

namespace engine {
class Button;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class CongratulationsPanel final : public Panel {
 public:
  enum class DisplayMessages { None = 0, Fifteen = 1, TargetNumber = 2 };
  static constexpr int CONFETTI_COUNT = 50;
  static constexpr float SHINE1_TURN_TIME = 9.0f;
  static constexpr float SHINE2_TURN_TIME = 16.0f;

  // The pending continuation of "Play on".
  std::function<void()> Click;

  static CongratulationsPanel* Create(engine::SceneObject* parent);

  void Init();
  // Fills the texts for `type`, bursts the confetti and plays the two sounds.
  void ShowMessage(DisplayMessages type);
  // "Play on" will call `onComplete` (it stays set after use).
  void WaitForButtonClick(std::function<void()> onComplete);

  engine::ParticleEmitter* GetPsConfetiGlobal() const { return _psConfetiGlobal; }

 protected:
  void OnDestroy() override;

 private:
  engine::ParticleEmitter* _psConfetiGlobal = nullptr;
  engine::SceneObject* _blockNumber = nullptr;
  engine::SceneObject* _shine1 = nullptr;
  engine::SceneObject* _shine2 = nullptr;
  engine::TextLabel* _labelDescription = nullptr;
  engine::TextLabel* _labelNumberValue = nullptr;
  engine::Button* _buttonPlayOn = nullptr;
};

}  // namespace game
