#pragma once
// A one-shot timer: it registers itself with the global tick source when created and raises
// TimerFinish on the first tick after which more than requiredTime seconds have been ticked.
#include <functional>
#include <memory>

#include "turns/ITickSource.h"
#include "turns/ITickable.h"
#include "platform/core/Event.h"

namespace game {

class TimeManager;

class Timer final : public ITickable {
 public:
  // Where new timers register and unregister themselves. The application installs one as the
  // current instance (engine::Current<Timer::GlobalSettings>) pointing at its TimeManager; with
  // none installed a timer is simply not registered anywhere and only runs when ticked by hand.
  struct GlobalSettings {
    std::function<void(ITickable&)> OnAdd;
    std::function<void(ITickable&)> OnRemove;

    // Settings that register timers with the given tick source (which must outlive them).
    static GlobalSettings For(ITickSource& source);
    // The same for the global tick source; timers that outlive it simply stop being ticked.
    static GlobalSettings For(TimeManager& timeManager);
  };

  explicit Timer(float requiredTime);
  // A timer that dies early unregisters itself, so the tick source never sees a dangling one.
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Ticked time only.
  float elapsedTime = 0.0f;
  float requiredTime = 0.0f;
  engine::Event<> TimerFinish;

  bool IsFinished() const { return elapsedTime > requiredTime; }

  // Adds dt; once more than requiredTime has been ticked, raises TimerFinish and stops.
  // A stopped timer ignores further ticks.
  void Tick(float dt) override;
  // Unregisters the timer; it will not finish any more.
  void Stop();
  bool IsStopped() const { return _stopped; }

 private:
  bool _stopped = false;
  // Lets Tick notice that a TimerFinish handler destroyed this timer.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
