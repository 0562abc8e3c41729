#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace engine {

namespace {

std::uint32_t ReadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t ReadU16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : _name(std::move(name)), _frequency(frequency), _channels(channels), _samples(std::move(samples)) {}

float AudioClip::Length() const {
  if (_frequency <= 0) return 0.0f;
  return static_cast<float>(Frames()) / static_cast<float>(_frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::ErrorF("Audio clip not found: {0}", path);
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return DecodeWav(bytes.str(), std::move(name), path);
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string_view bytes, std::string name, std::string_view origin) {
  auto fail = [&](std::string_view why) -> std::shared_ptr<AudioClip> {
    Log::ErrorF("Audio clip {0} is not a readable WAVE file: {1}", origin, why);
    return nullptr;
  };
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return fail("no RIFF/WAVE header");
  }
  int format = 0;
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  bool haveFormat = false;
  std::string_view data;
  bool haveData = false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(pos, 4);
    const std::uint32_t size = ReadU32(bytes.data() + pos + 4);
    pos += 8;
    if (size > bytes.size() - pos) return fail("a chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return fail("format chunk too short");
      format = ReadU16(bytes.data() + pos);
      channels = ReadU16(bytes.data() + pos + 2);
      frequency = static_cast<int>(ReadU32(bytes.data() + pos + 4));
      bits = ReadU16(bytes.data() + pos + 14);
      if (format == 0xFFFE && size >= 26) format = ReadU16(bytes.data() + pos + 24);  // extensible
      haveFormat = true;
    } else if (id == "data") {
      data = bytes.substr(pos, size);
      haveData = true;
    }
    pos += size + (size & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");
  if (channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000) return fail("bad channel count or rate");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 32);
  const bool ieee = format == 3 && bits == 32;
  if (!pcm && !ieee) return fail("unsupported sample format");

  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  const std::size_t count = data.size() / bytesPerSample / static_cast<std::size_t>(channels) *
                            static_cast<std::size_t>(channels);
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = data.data() + i * bytesPerSample;
    if (ieee) {
      float v;
      std::memcpy(&v, p, sizeof v);
      samples[i] = v;
    } else if (bits == 8) {
      samples[i] = (static_cast<float>(static_cast<unsigned char>(*p)) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      samples[i] = static_cast<float>(static_cast<std::int16_t>(ReadU16(p))) / 32768.0f;
    } else {
      samples[i] = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(ReadU32(p))) / 2147483648.0);
    }
  }
  return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
}

}  // namespace engine
