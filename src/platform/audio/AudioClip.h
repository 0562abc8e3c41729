#pragma once
// A decoded sound: interleaved float samples in -1..1 with their rate and channel count.
// Clips are shared: sources and the device keep them alive while they play.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip final {
 public:
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

  const std::string& Name() const { return _name; }
  int Frequency() const { return _frequency; }
  int Channels() const { return _channels; }
  // Sample frames (one sample per channel each).
  std::size_t Frames() const { return _channels > 0 ? _samples.size() / static_cast<std::size_t>(_channels) : 0; }
  // Seconds at pitch 1.
  float Length() const;
  const std::vector<float>& Samples() const { return _samples; }

  // Reads a RIFF/WAVE file with 8-, 16- or 32-bit integer PCM or 32-bit float samples. A missing or
  // malformed file gives null and an error line naming it.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name);
  // The same from bytes already in memory; `origin` names them in the error line.
  static std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, std::string name, std::string_view origin);

 private:
  std::string _name;
  int _frequency;
  int _channels;
  std::vector<float> _samples;
};

}  // namespace engine
