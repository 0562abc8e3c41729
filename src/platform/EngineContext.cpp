#include "platform/EngineContext.h"

#include "platform/core/Log.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace engine {

EngineContext::EngineContext(EngineOptions options) : _selfBinding(*this) {
  _writer = std::make_unique<FileWriter>(std::move(options.fileWriter));
  _writerBinding = std::make_unique<CurrentBinding<FileWriter>>(*_writer);
  _dataDir = std::make_unique<DataDirectory>(DataDirectory::DefaultPath(options.dataDir));
  _dataDirBinding = std::make_unique<CurrentBinding<DataDirectory>>(*_dataDir);
  _settings = std::make_unique<SettingsStore>();  // reads the current data directory
  _settingsBinding = std::make_unique<CurrentBinding<SettingsStore>>(*_settings);
  _resources = std::make_unique<engine::Resources>();
  _resourcesBinding = std::make_unique<CurrentBinding<engine::Resources>>(*_resources);
  _random = options.seed ? std::make_unique<RandomFactory>(*options.seed) : std::make_unique<RandomFactory>();
  _randomBinding = std::make_unique<CurrentBinding<RandomFactory>>(*_random);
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
  _runtime->handOverHook = [this] { _writer->HandOver(); };
  // Whatever happens while the game is in the background (killed, the device switched off), what
  // was asked for before should be on disk; the wait is short, as the platform may end the app
  // right after anyway, and the writer goes on in the background past it.
  _focusSubscription = _runtime->GetInput().FocusChanged.Add([this](bool focused) {
    if (!focused && !_writer->FlushFor(kFocusLossWait))
      Log::Warning("Saves still on their way to the disk at focus loss");
  });
  // A destroyed object's tweens would write into freed memory: stop them with it.
  _destroyedSubscription =
      _runtime->GetScene().ObjectDestroyed.Add([this](SceneObject* object) { _tweens->Kill(object); });
  _componentDestroyedSubscription =
      _runtime->GetScene().ComponentDestroyed.Add([this](Component* component) { _tweens->Kill(component); });
}

EngineContext::~EngineContext() {
  _runtime->GetScene().ObjectDestroyed.Remove(_destroyedSubscription);
  _runtime->GetScene().ComponentDestroyed.Remove(_componentDestroyedSubscription);
  _runtime->GetInput().FocusChanged.Remove(_focusSubscription);
  // The scene goes first: components may still hold tweens and audio sources.
  _runtime.reset();
  _tweens->KillAll();
  _settingsBinding.reset();
  _settings.reset();  // hands its last change to the writer
  _writer->Flush();
}

}  // namespace engine
