/*
 * Turns WAVE bytes into a clip of interleaved float samples. LoadWav reads the file into memory
 * and passes it to DecodeWav, which walks the chunks first, noting the format, the frame count and
 * where the sample data lies. Conversion starts only after that walk, so the chunks may come in
 * any order. Packed IMA data goes through DecodeImaAdpcm, while plain PCM and float samples are
 * scaled in a loop of their own. A rejected file ends in one error line and a null clip.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the alignment
// of `p` matters. The unsigned view keeps bytes above 127 from sign-extending into the higher
// bits. The caller must have checked that four bytes are readable.
std::uint32_t ReadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Same rules as ReadU32, for two bytes: 0x34 0x12 gives 0x1234.
std::uint16_t ReadU16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// IMA ADPCM (format 0x11), the browser build's packed sounds: blocks of `blockAlign` bytes, each
// opening with a 4-byte header per channel (first sample, step index), then 4-byte groups of
// eight 4-bit codes, channel after channel. `frames` (from the "fact" chunk) drops the padding of
// the last block. Empty when the layout is not one this reader knows.
constexpr int IMA_STEPS[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                               25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                               88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                               307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                               1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                               3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                               12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a code: small magnitudes (0 to 3) move one entry down the step
// table, larger ones move up to eight entries up.
constexpr int IMA_INDEX_SHIFT[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

std::vector<float> DecodeImaAdpcm(std::string_view data, int channels, std::size_t blockAlign,
                                  std::size_t samplesPerBlock, std::optional<std::size_t> frames) {
  const std::size_t ch = static_cast<std::size_t>(channels);
  // After the headers a block must hold whole 4-byte groups for all channels. DecodeWav has
  // already limited `channels` to 1..8, so the divisor is not zero.
  if (blockAlign < 4 * ch || (blockAlign - 4 * ch) % (4 * ch) != 0) return {};
  // Two codes per byte plus the header's sample: a mono block of 256 bytes gives (256 - 4) * 2 + 1
  // = 505. A format chunk too short to carry the count leaves it 0, which is refused here.
  if (samplesPerBlock != (blockAlign - 4 * ch) * 2 / ch + 1) return {};
  std::vector<float> out;
  std::vector<int> predictor(ch), index(ch);
  std::vector<float> block(samplesPerBlock * ch);
  // An incomplete block at the end of the data is not decoded.
  for (std::size_t at = 0; at + blockAlign <= data.size(); at += blockAlign) {
    const char* p = data.data() + at;
    for (std::size_t c = 0; c < ch; ++c) {
      predictor[c] = static_cast<std::int16_t>(ReadU16(p + 4 * c));
      // The step table has 89 entries, so a larger index from the file is held at 88.
      index[c] = std::min(88, static_cast<int>(static_cast<unsigned char>(p[4 * c + 2])));
      block[c] = static_cast<float>(predictor[c]) / 32768.0f;
    }
    const char* codes = p + 4 * ch;
    for (std::size_t group = 0; group * 8 + 1 < samplesPerBlock; ++group) {
      for (std::size_t c = 0; c < ch; ++c) {
        for (std::size_t k = 0; k < 8; ++k) {
          const auto byte = static_cast<unsigned char>(codes[(group * ch + c) * 4 + k / 2]);
          // The low half of each byte comes first in time.
          const int code = (k % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
          // The step is read before the index moves, so a code changes the step of the next
          // sample, not its own. With index 8 (step 16), code 5 gives delta 2 + 16 + 4 = 22 and
          // moves the index to 12.
          const int step = IMA_STEPS[index[c]];
          int delta = step >> 3;
          if (code & 4) delta += step;
          if (code & 2) delta += step >> 1;
          if (code & 1) delta += step >> 2;
          // Bit 3 is the sign. The clamp keeps the running value in 16-bit range, as later samples
          // build on it.
          predictor[c] = std::clamp((code & 8) ? predictor[c] - delta : predictor[c] + delta, -32768, 32767);
          index[c] = std::clamp(index[c] + IMA_INDEX_SHIFT[code & 7], 0, 88);
          // Frame 0 of the block came from the header, hence the 1 in the offset.
          block[(1 + group * 8 + k) * ch + c] = static_cast<float>(predictor[c]) / 32768.0f;
        }
      }
    }
    out.insert(out.end(), block.begin(), block.end());
  }
  // Only shortens: a frame count beyond what was decoded adds nothing.
  if (frames && *frames * ch < out.size()) out.resize(*frames * ch);
  return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : _name(std::move(name)), _frequency(frequency), _channels(channels), _samples(std::move(samples)) {}

// A rate of zero or less gives length 0 instead of a division by zero.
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
  // The temporary string lives until DecodeWav returns, which is long enough for the views it
  // takes.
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
  std::size_t blockAlign = 0;
  std::size_t samplesPerBlock = 0;
  std::optional<std::size_t> frames;
  bool haveFormat = false;
  std::string_view data;
  bool haveData = false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(pos, 4);
    const std::uint32_t size = ReadU32(bytes.data() + pos + 4);
    pos += 8;
    // `pos` is at most the size here, so the subtraction cannot wrap, and no sum with a huge
    // `size` is needed.
    if (size > bytes.size() - pos) return fail("a chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return fail("format chunk too short");
      format = ReadU16(bytes.data() + pos);
      channels = ReadU16(bytes.data() + pos + 2);
      frequency = static_cast<int>(ReadU32(bytes.data() + pos + 4));
      blockAlign = ReadU16(bytes.data() + pos + 12);
      bits = ReadU16(bytes.data() + pos + 14);
      if (size >= 20) samplesPerBlock = ReadU16(bytes.data() + pos + 18);
      // The extensible form keeps the actual format code in the first two bytes at offset 24, so
      // those must lie inside the chunk.
      if (format == 0xFFFE && size >= 26) format = ReadU16(bytes.data() + pos + 24);  // extensible
      haveFormat = true;
    } else if (id == "fact" && size >= 4) {
      frames = ReadU32(bytes.data() + pos);
    } else if (id == "data") {
      // Only a view into `bytes`; the format chunk may still follow.
      data = bytes.substr(pos, size);
      haveData = true;
    }
    // A 5-byte chunk advances by 6. If the last pad byte is absent, `pos` lands one past the end
    // and the loop stops.
    pos += size + (size & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");
  // A rate too large for int has turned negative by now and fails the lower bound.
  if (channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000) return fail("bad channel count or rate");
  if (format == 0x11 && bits == 4) {
    std::vector<float> samples = DecodeImaAdpcm(data, channels, blockAlign, samplesPerBlock, frames);
    if (samples.empty()) return fail("unsupported IMA ADPCM block layout");
    return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 32);
  const bool ieee = format == 3 && bits == 32;
  if (!pcm && !ieee) return fail("unsupported sample format");

  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  // Rounds down to whole frames: 11 bytes of 16-bit stereo are 5 samples, of which 4 are kept.
  const std::size_t count =
      data.size() / bytesPerSample / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = data.data() + i * bytesPerSample;
    if (ieee) {
      float v;
      // Copied because the bytes may not be aligned for a float.
      std::memcpy(&v, p, sizeof v);
      samples[i] = v;
    } else if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0 and 255 about 0.992.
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
