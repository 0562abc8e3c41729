#pragma once
// A sound emitter: its own clip (played, stopped, looped) and one-shot clips layered over it,
// with a volume, a pitch and the mixer group it plays through. Playing goes through the audio
// system it was made with; without one (audio would not open) it stays silent and nothing fails.
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

class AudioSource final {
 public:
  // Uses the current audio system, if any.
  explicit AudioSource(std::string name = "");
  AudioSource(std::string name, AudioSystem* system);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const std::string& Name() const { return _name; }

  const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
  void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
  // 0..1.
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  // Playback speed and pitch together; -3..3.
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  AudioMixerGroup* OutputAudioMixerGroup() const { return _output; }
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);

  // Starts the source's own clip from the beginning; nothing without a clip.
  void Play();
  // Ends everything the source plays, one-shots included.
  void Stop();
  // Plays a clip once over whatever the source plays; null plays nothing.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  bool IsPlaying() const;

  // The linear gain a voice of this source has now: volume x scale x the mixer groups' gain.
  float Gain(float volumeScale = 1.0f) const;

 private:
  friend class AudioSystem;
  void Changed();

  std::string _name;
  AudioSystem* _system;
  std::shared_ptr<const AudioClip> _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  AudioMixerGroup* _output = nullptr;
};

}  // namespace engine
