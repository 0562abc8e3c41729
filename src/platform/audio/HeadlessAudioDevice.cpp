/*
 * Simulates playback by keeping a list of voices that Advance moves through their clips, plus a
 * log of what was started. Voices share ownership of the clip but point plainly at the source, so
 * SourceDestroyed must arrive before a source's memory is gone.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace engine {

void HeadlessAudioDevice::Play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                               float volumeScale) {
  if (!clip) return;
  PlayedSound played;
  played.source = source.Name();
  played.clip = clip->Name();
  played.oneShot = oneShot;
  played.loop = !oneShot && source.Loop();
  played.volume = source.Volume();
  played.pitch = source.Pitch();
  played.gain = source.Gain(volumeScale);
  // The log entry keeps the levels from the start; later setter calls do not alter it.
  _played.push_back(std::move(played));
  if (!oneShot) {
    // A source has one own clip: starting it again restarts it.
    std::erase_if(_voices, [&](const Voice& v) { return v.source == &source && !v.oneShot; });
  }
  _voices.push_back(Voice{&source, std::move(clip), oneShot, 0.0f});
}

void HeadlessAudioDevice::Stop(const AudioSource& source) {
  std::erase_if(_voices, [&](const Voice& v) { return v.source == &source; });
}

void HeadlessAudioDevice::SourceDestroyed(const AudioSource& source) { Stop(source); }

void HeadlessAudioDevice::Advance(float dt) {
  // Written this way round so that NaN is ignored along with zero and negative times.
  if (!(dt > 0.0f)) return;
  std::erase_if(_voices, [&](Voice& v) {
    const float length = v.clip->Length();
    // Negative pitch moves forward at the same speed, and pitch 0 holds the position.
    v.position += dt * std::fabs(v.source->Pitch());
    if (v.position < length) return false;
    if (!v.oneShot && v.source->Loop() && length > 0.0f) {
      // Keeps the overshoot: 1.6 s into a 1.5 s loop continues at 0.1 s. The length test above
      // avoids fmod by zero.
      v.position = std::fmod(v.position, length);
      return false;
    }
    return true;
  });
}

// One-shots do not count, though Stop ends them too.
bool HeadlessAudioDevice::IsPlaying(const AudioSource& source) const {
  return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.source == &source && !v.oneShot; });
}

std::vector<std::string> HeadlessAudioDevice::PlayedClips() const {
  std::vector<std::string> names;
  names.reserve(_played.size());
  for (const auto& p : _played) names.push_back(p.clip);
  return names;
}

}  // namespace engine
