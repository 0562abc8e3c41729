/*
 * Builds the engine's services in dependency order, makes each one current and connects them to
 * the frame loop. Each frame the runtime's hooks advance tweens and audio, and run due service
 * jobs when those follow the frame clock. Teardown removes the scene while the services it uses
 * still exist.
 */
#include "platform/EngineContext.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace engine {

EngineContext::EngineContext(EngineOptions options) : _selfBinding(*this) {
  _dataDir = std::make_unique<DataDirectory>(DataDirectory::DefaultPath(options.dataDir));
  _dataDirBinding = std::make_unique<CurrentBinding<DataDirectory>>(*_dataDir);
  _settings = std::make_unique<SettingsStore>();  // reads the current data directory
  _settingsBinding = std::make_unique<CurrentBinding<SettingsStore>>(*_settings);
  _resources = std::make_unique<engine::Resources>();
  _resourcesBinding = std::make_unique<CurrentBinding<engine::Resources>>(*_resources);
  _random = options.seed ? std::make_unique<RandomFactory>(*options.seed) : std::make_unique<RandomFactory>();
  _randomBinding = std::make_unique<CurrentBinding<RandomFactory>>(*_random);
  // Without clockUtc no clock is bound here and clockOffset has no effect.
  if (options.clockUtc) {
    _testClock = std::make_unique<TestClock>(*options.clockUtc, options.clockOffset);
    _clockBinding = std::make_unique<CurrentBinding<Clock>>(*_testClock);
  }
  _tweens = std::make_unique<TweenEngine>();
  _tweensBinding = std::make_unique<CurrentBinding<TweenEngine>>(*_tweens);
  _audio = std::make_unique<AudioSystem>(std::move(options.audioDevice));
  _audioBinding = std::make_unique<CurrentBinding<AudioSystem>>(*_audio);
  _runtime = std::make_unique<Runtime>();
  if (options.servicesOnFrameClock) {
    _serviceJobs = std::make_unique<ServiceTimeline>();
    _runtime->frameStartHook = [this](double time) { _serviceJobs->RunDue(time); };
  }

  _runtime->tweenHook = [this](float dt) {
    _tweens->Update(dt);
    _audio->Update(dt);
  };
  // A destroyed object's tweens would write into freed memory: stop them with it.
  _destroyedSubscription = _runtime->GetScene().ObjectDestroyed.Add(
      [this](SceneObject* object) { _tweens->Kill(object); });
  // Tweens are killed by the pointer they belong to, so components need a handler besides the one
  // for objects.
  _componentDestroyedSubscription = _runtime->GetScene().ComponentDestroyed.Add(
      [this](Component* component) { _tweens->Kill(component); });
}

// Unsubscribing first means that tearing down the scene no longer calls back into this context;
// KillAll then drops the tweens that remain. Afterwards the members go in reverse order of
// declaration, so each binding is released before the object it points to.
EngineContext::~EngineContext() {
  _runtime->GetScene().ObjectDestroyed.Remove(_destroyedSubscription);
  _runtime->GetScene().ComponentDestroyed.Remove(_componentDestroyedSubscription);
  // The scene goes first: components may still hold tweens and audio sources.
  _runtime.reset();
  _tweens->KillAll();
}

}  // namespace engine
