#pragma once
// The gameplay screen talks to a few displays that belong to the reward screens (the gained-reward
// box, the timed reward-video button). It reaches them through these small views, so either side
// can be built without the other; a screen without one of them simply skips it (and calls any
// completion at once).
#include <functional>

#include "platform/time/TimeSpan.h"

namespace game {

// The gained-reward box with its progress bar.
class IGainedRewardView {
 public:
  virtual ~IGainedRewardView() = default;
  virtual void SetProgress(float value, std::function<void()> onComplete) = 0;
  virtual void PlayUnlockAnimation(std::function<void()> onComplete) = 0;
  virtual void SetAvailable(bool available) = 0;
  // Shown or hidden as a whole (only while a reward video can be shown).
  virtual void SetVisible(bool visible) = 0;
};

// The timed reward-video button.
class IRewardVideoView {
 public:
  virtual ~IRewardVideoView() = default;
  virtual void SetAvailable(bool available) = 0;
  // The time left until the next reward video (negative once it is due).
  virtual void SetTimespan(engine::TimeSpan span) = 0;
  virtual void SetVisible(bool visible) = 0;
};

}  // namespace game
