#pragma once
// Sound through the SDL audio device: a small mixer on the audio callback that plays the
// sources' clips with their volume, pitch and loop, one-shots layered over them, and the mixer
// groups' gain (the master volume in decibels) applied. Levels are read from the sources on the
// main thread (when they change, and once a frame) and handed to the callback under its lock,
// so the audio thread never touches game objects. Finished voices are let go on the main thread.
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/audio/IAudioDevice.h"

namespace engine {

class SdlAudioDevice final : public IAudioDevice {
 public:
  // The default output device, or, when none will open, the silent headless device (with one
  // log line saying so): the game goes on without sound.
  static std::unique_ptr<IAudioDevice> Open();

  ~SdlAudioDevice() override;

  void Play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale) override;
  void Stop(const AudioSource& source) override;
  void SourceChanged(const AudioSource& source) override;
  void SourceDestroyed(const AudioSource& source) override;
  void MixerChanged(const AudioMixer& mixer) override;
  void Advance(float dt) override;
  bool IsPlaying(const AudioSource& source) const override;
  // In the browser, navigator.vibrate (phones with a motor); nothing on the desktop.
  void Vibrate(int milliseconds) override;

  int SampleRate() const { return _rate; }
  // A paused device takes no mixing calls from the sound card's thread: used while the window is
  // hidden, when the game is muted anyway, so a hidden game costs no CPU for silence.
  void SetOutputPaused(bool paused);
  // Voices not yet let go (for tests).
  std::size_t VoiceCount() const;
  // Mixes `frames` stereo frames as the callback would (tests run it without a device).
  void MixForTest(float* out, int frames) { Mix(out, frames); }
  // A device that mixes but is not attached to the sound card (tests).
  static std::unique_ptr<SdlAudioDevice> CreateDetached(int sampleRate);

 private:
  SdlAudioDevice(SDL_AudioDeviceID device, int rate);
  struct Voice {
    const AudioSource* source = nullptr;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in the clip's frames
    double step = 1.0;      // clip frames a device frame (rate ratio times pitch)
    float gain = 1.0f;
    float volumeScale = 1.0f;
    bool oneShot = false;
    bool loop = false;
    bool ended = false;
  };
  static void Callback(void* self, Uint8* stream, int length);
  void Mix(float* out, int frames);
  void Refresh(Voice& voice, const AudioSource& source) const;
  void RefreshAll();
  void Lock() const;
  void Unlock() const;

  SDL_AudioDeviceID _device;
  int _rate;
  std::vector<Voice> _voices;  // shared with the callback: touched only under the lock
};

}  // namespace engine
