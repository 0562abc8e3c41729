/*
 * Counts ticked time and raises an event once it passes the limit, registering and unregistering
 * through the GlobalSettings current at that moment. Tick and the destructor both end in Stop,
 * where _stopped keeps OnRemove from running twice.
 */
#include "turns/Timer.h"

#include "turns/TimeManager.h"
#include "platform/core/Current.h"

namespace game {

Timer::GlobalSettings Timer::GlobalSettings::For(ITickSource& source) {
  GlobalSettings settings;
  settings.OnAdd = [&source](ITickable& t) { source.Add(t); };
  settings.OnRemove = [&source](ITickable& t) { source.Remove(t); };
  return settings;
}

Timer::GlobalSettings Timer::GlobalSettings::For(TimeManager& timeManager) {
  GlobalSettings settings;
  // Held weakly, since a shared copy would keep the token from expiring when the manager dies.
  std::weak_ptr<void> life = timeManager.LifeToken();
  settings.OnAdd = [&timeManager, life](ITickable& t) {
    if (!life.expired()) timeManager.Add(t);
  };
  settings.OnRemove = [&timeManager, life](ITickable& t) {
    if (!life.expired()) timeManager.Remove(t);
  };
  return settings;
}

Timer::Timer(float requiredTime_) : requiredTime(requiredTime_) {
  if (auto* settings = engine::Current<GlobalSettings>::TryGet(); settings && settings->OnAdd) {
    settings->OnAdd(*this);
  }
}

Timer::~Timer() {
  *_alive = false;
  Stop();
}

void Timer::Tick(float dt) {
  if (_stopped) return;
  elapsedTime += dt;
  // With requiredTime 1.0 and ticks of 0.5, the second tick only equals the limit; the third
  // finishes.
  if (requiredTime < elapsedTime) {
    // This copy outlives the timer, so the flag can still be read if a handler destroys it.
    std::shared_ptr<bool> alive = _alive;
    TimerFinish.Invoke();
    if (*alive) Stop();
  }
}

void Timer::Stop() {
  if (_stopped) return;
  _stopped = true;
  if (auto* settings = engine::Current<GlobalSettings>::TryGet(); settings && settings->OnRemove) {
    settings->OnRemove(*this);
  }
}

}  // namespace game
