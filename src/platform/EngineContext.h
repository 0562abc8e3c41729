#pragma once
// Everything the engine layer needs to run one application (or one test): the data directory,
// the stored settings, the resources, the random factory, the wall clock, the tween engine, the
// audio system and the frame loop with its scene, input and event system. Creating one installs
// each piece as the current instance; destroying it restores whatever was current before, so a
// test that makes its own gets fresh state.
//
// The frame loop's tween step is wired to the tween engine here, and a destroyed scene object
// takes its running tweens (and those of its components) with it. The frame's file writes are
// handed to the writer at the end of each frame's logic; losing focus waits for them to be on
// disk, and so does the end of the context.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Current.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/FileWriter.h"
#include "platform/core/RandomFactory.h"
#include "platform/core/Resources.h"
#include "platform/core/SettingsStore.h"
#include "platform/scene/Runtime.h"
#include "platform/services/ServiceWorker.h"
#include "platform/time/Clock.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

struct EngineOptions {
  // The persistent data directory; empty: MERGE_DATA_DIR or the user's data folder.
  std::optional<std::string> dataDir;
  // A fixed seed makes every random generator repeatable.
  std::optional<std::uint64_t> seed;
  // A fixed wall clock (scripted runs and tests); none: the system clock.
  std::optional<DateTime> clockUtc;
  TimeSpan clockOffset = TimeSpan::Zero();
  // The audio device; none: the headless recorder.
  std::unique_ptr<IAudioDevice> audioDevice;
  // How the saves reach the disk (a writer thread by default).
  FileWriterOptions fileWriter;
  // The local services time themselves on the frame clock: their delays are frame time and
  // their jobs run at the start of a frame (scripted and simulated runs, a browser without
  // threads). Off: each service has a thread on the steady clock (the window played by hand).
  bool servicesOnFrameClock = false;
};

class EngineContext final {
 public:
  // The longest a focus loss waits for the saves to reach the disk.
  static constexpr std::chrono::milliseconds kFocusLossWait{250};
  explicit EngineContext(EngineOptions options = {});
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  static EngineContext& Get() { return Current<EngineContext>::Get(); }

  DataDirectory& Data() { return *_dataDir; }
  FileWriter& Writer() { return *_writer; }
  SettingsStore& Settings() { return *_settings; }
  engine::Resources& Assets() { return *_resources; }
  RandomFactory& Random() { return *_random; }
  TweenEngine& Tweens() { return *_tweens; }
  AudioSystem& Audio() { return *_audio; }
  Runtime& Frames() { return *_runtime; }
  Scene& GetScene() { return _runtime->GetScene(); }
  // The test clock when one was asked for, else null (the system clock is in use).
  TestClock* FixedClock() { return _testClock.get(); }
  // The frame clock's schedule for the local services, or null when they keep their own threads.
  ServiceTimeline* ServiceJobs() { return _serviceJobs.get(); }

  // One frame of `dt` seconds: the frame loop, with the tween engine and the audio advanced.
  void Frame(float dt) { _runtime->Frame(dt); }
  // Frames of the fixed step (1/60 s) until `seconds` of frame time have passed.
  void RunSeconds(float seconds) { _runtime->RunSeconds(seconds); }
  void RunFrames(int count) { _runtime->RunFrames(count); }

 private:
  // First made, last gone: everything after it may still ask for a write while it goes.
  std::unique_ptr<FileWriter> _writer;
  std::unique_ptr<CurrentBinding<FileWriter>> _writerBinding;
  std::unique_ptr<DataDirectory> _dataDir;
  std::unique_ptr<CurrentBinding<DataDirectory>> _dataDirBinding;
  std::unique_ptr<SettingsStore> _settings;
  std::unique_ptr<CurrentBinding<SettingsStore>> _settingsBinding;
  std::unique_ptr<engine::Resources> _resources;
  std::unique_ptr<CurrentBinding<engine::Resources>> _resourcesBinding;
  std::unique_ptr<RandomFactory> _random;
  std::unique_ptr<CurrentBinding<RandomFactory>> _randomBinding;
  std::unique_ptr<TestClock> _testClock;
  std::unique_ptr<ServiceTimeline> _serviceJobs;
  std::unique_ptr<CurrentBinding<Clock>> _clockBinding;
  std::unique_ptr<TweenEngine> _tweens;
  std::unique_ptr<CurrentBinding<TweenEngine>> _tweensBinding;
  std::unique_ptr<AudioSystem> _audio;
  std::unique_ptr<CurrentBinding<AudioSystem>> _audioBinding;
  std::unique_ptr<Runtime> _runtime;
  SubscriptionId _destroyedSubscription = 0;
  SubscriptionId _componentDestroyedSubscription = 0;
  SubscriptionId _focusSubscription = 0;
  CurrentBinding<EngineContext> _selfBinding;
};

}  // namespace engine
