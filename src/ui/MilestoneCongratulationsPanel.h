#pragma once
// The celebration of a reached target number in the infinity level: the reached number, its reward
// and the next target appear one after the other; the main button claims or continues.
#include <string>

#include "platform/core/Event.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class Image;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class MilestoneCongratulationsPanel final : public Panel {
 public:
  static constexpr float POP_TIME = 1.0f;
  static constexpr int CONFETTI_COUNT = 50;

  engine::Event<Panel&> MainButtonClick;

  static MilestoneCongratulationsPanel* Create(engine::SceneObject* parent);

  void Init();
  void SetReachedGoal(const std::string& text);
  void SetNextGoal(const std::string& text);
  void SetFooter(const std::string& text);
  void SetMainButtonLabelText(const std::string& text);
  void SetRewardImageAndValue(const std::string& sprite, int value);

  // Without animation: shown or hidden at once. With: pops in (0 -> 1, 1 s, out-back) or pops out
  // (1 -> 0, 1 s, in-back) and then deactivates.
  void SetReachedGoalVisible(bool isVisible, bool playAnimation = true);
  void SetRewardBlockVisible(bool isVisible, bool playAnimation = true);
  void SetNextRewardAtBlockVisible(bool isVisible, bool playAnimation = true);
  void SetMainButtonVisible(bool isVisible, bool playAnimation = true);
  // The shines and the four elements hidden at once.
  void HideAllElements();

  // The reward icon's image.
  engine::Image* RewardIconImage() const;

  engine::TextLabel* GetLabelNextGoalValue() const { return _labelNextGoalValue; }
  engine::TextLabel* GetLabelReachedValue() const { return _labelReachedValue; }
  engine::SceneObject* GetNextRewardBlock() const { return _nextRewardBlock; }
  engine::SceneObject* GetImageRewardIcon() const { return _imageRewardIcon; }
  engine::ParticleEmitter* GetPsConfetiGlobal() const { return _psConfetiGlobal; }

 protected:
  void OnDestroy() override;

 private:
  engine::ParticleEmitter* _psConfetiGlobal = nullptr;
  engine::SceneObject* _shine0 = nullptr;
  engine::SceneObject* _shine1 = nullptr;
  engine::SceneObject* _shine2 = nullptr;
  engine::SceneObject* _imageReachedGoal = nullptr;
  engine::SceneObject* _imageRewardIcon = nullptr;
  engine::SceneObject* _imageNextGoal = nullptr;
  engine::SceneObject* _nextRewardBlock = nullptr;
  engine::TextLabel* _labelRewardValue = nullptr;
  engine::TextLabel* _labelMainButton = nullptr;
  engine::TextLabel* _labelReachedValue = nullptr;
  engine::TextLabel* _labelNextGoalValue = nullptr;
  engine::TextLabel* _labelFooter = nullptr;
  engine::Button* _buttonMain = nullptr;
};

}  // namespace game
