#pragma once
// What a sound backend implements: the audio system tells it when a source starts a clip (its
// own clip, or a one-shot layered over whatever the source plays), stops, changes its volume,
// pitch or loop, or goes away, and when a mixer's levels change. The backend reads the live
// levels from the source (AudioSource::Gain, Pitch) whenever it mixes.
#include <memory>

namespace engine {

class AudioClip;
class AudioMixer;
class AudioSource;

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // `oneShot`: a fire-and-forget voice scaled by volumeScale; otherwise the source's own clip,
  // restarted from the beginning (and looping when the source loops).
  virtual void Play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                    float volumeScale) = 0;
  // Every voice of the source ends.
  virtual void Stop(const AudioSource& source) = 0;
  virtual void SourceChanged(const AudioSource& source) { (void)source; }
  // The source is being destroyed: forget it (its voices end).
  virtual void SourceDestroyed(const AudioSource& source) = 0;
  virtual void MixerChanged(const AudioMixer& mixer) { (void)mixer; }
  // Advances playback by dt seconds of game time (devices that play in real time may ignore it).
  virtual void Advance(float dt) { (void)dt; }
  // Whether the source's own clip is still sounding.
  virtual bool IsPlaying(const AudioSource& source) const = 0;
  // A short buzz of the device's vibration motor, where it has one (a phone's browser); the
  // sound switch gates it like the effects.
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

}  // namespace engine
