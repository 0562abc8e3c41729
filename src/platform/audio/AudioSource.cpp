/*
 * Holds a source's settings and forwards playback to the device of its AudioSystem. The
 * constructor registers the source there and the destructor takes it out; a system destroyed first
 * clears `_system`, after which playback calls do nothing. Setters store the value first and then
 * notify the device, which can read it back.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Current.h"

namespace engine {

namespace {

// Needed before std::clamp, which would let NaN through.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

AudioSource::AudioSource(std::string name) : AudioSource(std::move(name), Current<AudioSystem>::TryGet()) {}

AudioSource::AudioSource(std::string name, AudioSystem* system) : _name(std::move(name)), _system(system) {
  if (_system) _system->_sources.insert(this);
}

// The device is told so that it can drop voices still pointing at this source.
AudioSource::~AudioSource() {
  if (_system) {
    _system->_sources.erase(this);
    _system->Device().SourceDestroyed(*this);
  }
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
  Changed();
}

void AudioSource::SetPitch(float pitch) {
  _pitch = std::clamp(Finite(pitch, 1.0f), -3.0f, 3.0f);
  Changed();
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  Changed();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
  _output = group;
  Changed();
}

void AudioSource::Play() {
  if (_system && _clip) _system->Device().Play(*this, _clip, false, 1.0f);
}

void AudioSource::Stop() {
  if (_system) _system->Device().Stop(*this);
}

// A negative or non-finite scale becomes 0, yet the clip is still started; scales above 1 are
// kept.
void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (_system && clip) _system->Device().Play(*this, std::move(clip), true, std::max(0.0f, Finite(volumeScale, 0.0f)));
}

bool AudioSource::IsPlaying() const { return _system && _system->Device().IsPlaying(*this); }

float AudioSource::Gain(float volumeScale) const { return _volume * volumeScale * (_output ? _output->Gain() : 1.0f); }

void AudioSource::Changed() {
  if (_system) _system->Device().SourceChanged(*this);
}

}  // namespace engine
