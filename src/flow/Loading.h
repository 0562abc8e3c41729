#pragma once
// The start-up loading bar: it follows the progress it is given at a steady speed and tells,
// half a second after it has filled, that its animation is over.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class Loading final : public engine::Component {
 public:
  static constexpr float FILL_SPEED = 0.9f;    // fill units per second
  static constexpr float FINISH_DELAY = 0.5f;  // seconds after the bar is full

  // Raised FINISH_DELAY after an animation has left the bar full.
  engine::Event<> LoadingAnimationFinish;

  void SetLoadingBarTop(engine::Image* bar) { _loadingBarTop = bar; }
  engine::Image* LoadingBarTop() const { return _loadingBarTop; }

  // Stops the bar where it is and animates it to `value` (0..1) at FILL_SPEED, in-out sine.
  void SetValue(float value);

 protected:
  void OnDestroy() override;

 private:
  engine::Image* _loadingBarTop = nullptr;
};

}  // namespace game
