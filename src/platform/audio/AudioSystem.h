#pragma once
// The audio of the application: the backend that makes the sound, and the clips and mixers loaded
// from the resources. The current one is reached with Current<AudioSystem>; a test or the headless
// host creates one over a HeadlessAudioDevice.
//
// Resources: a clip "sounds/sfx/collect_coin" is the file assets/sounds/sfx/collect_coin.wav, a
// folder "sounds/sfx" is every .wav file in it, a mixer "sounds/master_mixer" is the JSON document
// assets/sounds/master_mixer.json (see AudioMixer::FromJson).
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/IAudioDevice.h"

namespace engine {

// Sources made with a system go silent when it is destroyed before them.
class AudioSystem final {
 public:
  // Plays through `device`; a headless recorder when none is given. Resources are read from
  // `assetsRoot`, by default the game's assets folder (MERGE_ASSETS_DIR).
  explicit AudioSystem(std::unique_ptr<IAudioDevice> device = nullptr, std::string assetsRoot = "");
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  IAudioDevice& Device() { return *_device; }
  // The device as its own type (the headless recorder in tests), or null.
  template <typename T>
  T* DeviceAs() {
    return dynamic_cast<T*>(_device.get());
  }

  // One clip by resource path; loaded once and shared. Missing or broken: null and an error line.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
  // Every clip of a resource folder, ordered by name. A missing folder gives none and an error line.
  std::vector<std::shared_ptr<const AudioClip>> LoadAllClips(std::string_view folder);
  // A mixer by resource path; loaded once and shared. Missing or broken: null and an error line.
  std::shared_ptr<AudioMixer> LoadMixer(std::string_view path);

  // Advances playback by the frame's duration (the frame loop calls it).
  void Update(float dt) { _device->Advance(dt); }

  const std::string& AssetsRoot() const { return _assetsRoot; }
  // The game's assets folder (the same as the resources').
  static std::string DefaultAssetsRoot();

 private:
  friend class AudioSource;
  std::set<AudioSource*> _sources;
  std::unique_ptr<IAudioDevice> _device;
  std::string _assetsRoot;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
  std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> _mixers;
};

}  // namespace engine
