#pragma once
// The sound backend without a sound card: it keeps every voice's position in game time and records
// each clip that started, with the levels it started at, so scripted runs and tests can see (and
// assert) what the player would have heard.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/IAudioDevice.h"

namespace engine {

struct PlayedSound {
  std::string source;  // the source's name
  std::string clip;    // the clip's name
  bool oneShot = false;
  bool loop = false;
  float volume = 1.0f;  // the source's volume
  float pitch = 1.0f;
  float gain = 1.0f;  // what reached the speaker: volume x one-shot scale x mixer gain
};

class HeadlessAudioDevice final : public IAudioDevice {
 public:
  void Play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale) override;
  void Stop(const AudioSource& source) override;
  void SourceDestroyed(const AudioSource& source) override;
  void Advance(float dt) override;
  bool IsPlaying(const AudioSource& source) const override;
  void Vibrate(int milliseconds) override { _vibrations.push_back(milliseconds); }

  const std::vector<PlayedSound>& Played() const { return _played; }
  // The names of the clips played, in order.
  std::vector<std::string> PlayedClips() const;
  void ClearPlayed() { _played.clear(); }
  // The vibrations asked for, in milliseconds, in order.
  const std::vector<int>& Vibrations() const { return _vibrations; }
  // Voices still sounding (own clips and one-shots).
  std::size_t ActiveVoices() const { return _voices.size(); }

 private:
  struct Voice {
    const AudioSource* source;
    std::shared_ptr<const AudioClip> clip;
    bool oneShot;
    float position;  // seconds into the clip
  };
  std::vector<PlayedSound> _played;
  std::vector<Voice> _voices;
  std::vector<int> _vibrations;
};

}  // namespace engine
