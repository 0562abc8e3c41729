/*
 * Mixes voices into the stereo float buffer that SDL's callback asks for. Play adds a voice with
 * gain, loop and step taken from its source, Mix moves it along and marks it ended, and Advance
 * erases the ended ones. The main-thread methods hold the device lock while they touch the voice
 * list, and SDL holds the same lock while it runs the callback. Advance has to be called
 * regularly, or ended voices keep their clips alive.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

std::unique_ptr<IAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::WarningF("No sound: the audio system did not start ({}); the game runs silent", SDL_GetError());
    return std::make_unique<HeadlessAudioDevice>();
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  SDL_AudioSpec have{};
  // The callback is handed its owner once the device exists, so start paused and set it then.
  auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(0, 48000));
  // SDL copies the spec when it opens the device, so the pointer must be in it by then. The object
  // stays at this address when the unique_ptr is returned.
  want.userdata = device.get();
  // Only the frequency may differ from the request, so Mix can count on stereo floats. The real
  // rate is stored before the device is unpaused, because Refresh divides by it.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    Log::WarningF("No sound: the audio device did not open ({}); the game runs silent", SDL_GetError());
    // The device id is still 0 here, so the destructor will not undo the subsystem's start.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<HeadlessAudioDevice>();
  }
  device->_device = id;
  device->_rate = have.freq;
  SDL_PauseAudioDevice(id, 0);
  return device;
}

// With device id 0 the lock calls do nothing and the destructor leaves the audio subsystem alone.
std::unique_ptr<SdlAudioDevice> SdlAudioDevice::CreateDetached(int sampleRate) {
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(0, sampleRate));
}

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID device, int rate) : _device(device), _rate(rate) {}

void SdlAudioDevice::SetOutputPaused(bool paused) {
  if (_device != 0) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::Lock() const {
  if (_device != 0) SDL_LockAudioDevice(_device);
}
void SdlAudioDevice::Unlock() const {
  if (_device != 0) SDL_UnlockAudioDevice(_device);
}

void SdlAudioDevice::Refresh(Voice& voice, const AudioSource& source) const {
  voice.gain = source.Gain(voice.volumeScale);
  voice.loop = !voice.oneShot && source.Loop();
  // A 24000 Hz clip on a 48000 Hz device has the ratio 0.5, so at pitch 1 each clip frame spans
  // two output frames. A negative pitch makes the step negative and plays backwards.
  const double ratio = voice.clip ? static_cast<double>(voice.clip->Frequency()) / _rate : 1.0;
  voice.step = ratio * source.Pitch();
}

void SdlAudioDevice::RefreshAll() {
  for (Voice& v : _voices) {
    if (!v.ended && v.source != nullptr) Refresh(v, *v.source);
  }
}

void SdlAudioDevice::Play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                          float volumeScale) {
  // An empty clip has no frame to read and no length to wrap a position by.
  if (!clip || clip->Frames() == 0) return;
  Voice voice;
  voice.source = &source;
  voice.clip = std::move(clip);
  voice.oneShot = oneShot;
  voice.volumeScale = oneShot ? volumeScale : 1.0f;
  // The voice is not in the shared list yet, so it can be filled in without the lock.
  Refresh(voice, source);
  // Played backwards, a clip starts at its end.
  voice.position = voice.step < 0.0 ? static_cast<double>(voice.clip->Frames() - 1) : 0.0;
  Lock();
  // A source has one main voice, and starting it again ends the one before; its one-shots play on.
  if (!oneShot) {
    for (Voice& v : _voices) {
      if (v.source == &source && !v.oneShot) v.ended = true;
    }
  }
  _voices.push_back(std::move(voice));
  Unlock();
}

void SdlAudioDevice::Stop(const AudioSource& source) {
  Lock();
  for (Voice& v : _voices) {
    if (v.source == &source) v.ended = true;
  }
  Unlock();
}

void SdlAudioDevice::SourceChanged(const AudioSource& source) {
  Lock();
  for (Voice& v : _voices) {
    if (v.source == &source && !v.ended) Refresh(v, source);
  }
  Unlock();
}

void SdlAudioDevice::SourceDestroyed(const AudioSource& source) {
  Lock();
  for (Voice& v : _voices) {
    if (v.source == &source) {
      // The pointer is cleared as well, because the voice stays in the list until Advance and the
      // source will be gone by then.
      v.ended = true;
      v.source = nullptr;
    }
  }
  Unlock();
}

void SdlAudioDevice::MixerChanged(const AudioMixer&) {
  Lock();
  RefreshAll();
  Unlock();
}

void SdlAudioDevice::Advance(float) {
  // Let finished voices go here, on the main thread, so clips are never freed by the callback.
  std::vector<Voice> finished;
  Lock();
  RefreshAll();
  for (auto it = _voices.begin(); it != _voices.end();) {
    if (it->ended) {
      // The clips are released when this local vector dies, after Unlock, so freeing memory does
      // not hold up the callback.
      finished.push_back(std::move(*it));
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  Unlock();
}

void SdlAudioDevice::Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
  // clang-format off
  EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
  // clang-format on
#else
  (void)milliseconds;
#endif
}

bool SdlAudioDevice::IsPlaying(const AudioSource& source) const {
  Lock();
  bool playing = false;
  for (const Voice& v : _voices) {
    if (v.source == &source && !v.oneShot && !v.ended) playing = true;
  }
  Unlock();
  return playing;
}

std::size_t SdlAudioDevice::VoiceCount() const {
  Lock();
  const std::size_t n = _voices.size();
  Unlock();
  return n;
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length) {
  // The length is in bytes and a stereo frame takes 8, so 4096 bytes are 512 frames.
  static_cast<SdlAudioDevice*>(self)->Mix(reinterpret_cast<float*>(stream),
                                          length / static_cast<int>(sizeof(float) * 2));
}

void SdlAudioDevice::Mix(float* out, int frames) {
  // Voices are added onto the buffer, so it has to start at zero.
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  for (Voice& v : _voices) {
    if (v.ended || !v.clip) continue;
    const std::vector<float>& samples = v.clip->Samples();
    const int channels = v.clip->Channels();
    const double length = static_cast<double>(v.clip->Frames());
    if (v.step == 0.0 || v.gain <= 0.0f) {
      continue;  // paused at pitch 0, or silent: it keeps its place
    }
    for (int i = 0; i < frames; ++i) {
      // Checked before each read, so a step past either end is caught here. In a looping clip of
      // 100 frames, position 100.5 becomes 0.5 and -0.5 becomes 99.5.
      if (v.position < 0.0 || v.position >= length) {
        if (!v.loop) {
          v.ended = true;
          break;
        }
        v.position = std::fmod(v.position, length);
        if (v.position < 0.0) v.position += length;
      }
      // Linear interpolation between neighbouring frames (the next one wraps when looping).
      const std::size_t a = static_cast<std::size_t>(v.position);
      std::size_t b = a + 1;
      // Position 2.25 mixes three quarters of frame 2 with one quarter of frame 3. The last frame
      // of a clip that does not loop is mixed with itself.
      if (b >= static_cast<std::size_t>(length)) b = v.loop ? 0 : a;
      const float t = static_cast<float>(v.position - static_cast<double>(a));
      const float* fa = &samples[a * static_cast<std::size_t>(channels)];
      const float* fb = &samples[b * static_cast<std::size_t>(channels)];
      const float left = fa[0] + (fb[0] - fa[0]) * t;
      const float right = channels > 1 ? fa[1] + (fb[1] - fa[1]) * t : left;
      out[i * 2] += left * v.gain;
      out[i * 2 + 1] += right * v.gain;
      v.position += v.step;
    }
  }
  // Sums can leave the range: two voices at 0.8 make 1.6, which is cut to 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
