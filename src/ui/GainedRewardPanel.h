#pragma once
// The gained-reward box on the gameplay screen: a bar that fills a little with every merge and a
// box that, once the bar is full, offers a reward for a video.
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "ui/Panel.h"

#include "ui/GameplayViews.h"

namespace engine {
class Button;
class Image;
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

class GainedRewardPanel final : public Panel, public IGainedRewardView {
 public:
  using GainedRewardPanelHandler = std::function<void(GainedRewardPanel& sender)>;

  static constexpr float PROGRESS_TIME = 0.5f;
  static constexpr int PARTICLES = 60;
  static constexpr const char* UNLOCK_SOUND = "gained_reward_emit";

  engine::SceneObject* box = nullptr;

  engine::Event<GainedRewardPanel&> ClaimButtonClick;

  // Builds the box (active, not ready, empty) under `parent` at `position` (canvas pixels).
  static GainedRewardPanel* Create(engine::SceneObject* parent, engine::Vec2 position = {0.0f, 0.0f});

  // Starts the looping decorations and connects the claim button.
  void Init();
  // The bar fills (or empties) to `value` over 0.5 s, then onComplete.
  void SetProgress(float value, std::function<void()> onComplete = nullptr) override;
  void SetAvailable(bool available) override;
  void Emit();
  // On the next animation update: the sound, ready, the burst, then onComplete.
  void PlayUnlockAnimation(std::function<void()> onComplete = nullptr) override;
  void SetVisible(bool visible) override;

  float Progress() const;
  bool IsAvailable() const;

 protected:
  void OnDestroy() override;

 private:
  engine::SceneObject* _available = nullptr;
  engine::SceneObject* _unavailable = nullptr;
  engine::ParticleEmitter* _ps = nullptr;
  engine::Button* _buttonClaim = nullptr;
  engine::SceneObject* _shine1 = nullptr;
  engine::SceneObject* _shine2 = nullptr;
  engine::Image* _imageProgress = nullptr;

  bool _initialised = false;
};

}  // namespace game
