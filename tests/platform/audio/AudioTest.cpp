/*
 * Exercises clip decoding, mixer gains and playback without a sound card: the headless device
 * records each voice that is started, and time passes only through Update(). Most tests build
 * their WAVE bytes and mixer JSON here, write them under a temporary root and load them by a path
 * relative to it, without the extension. Failures are expected as a null or empty result plus an
 * error line, which LogCapture collects. Two tests work on the game's real sounds instead, and one
 * of those is skipped when the source tree or Python is not there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a 16-bit PCM WAVE file in memory from interleaved samples. For example, 6 samples in 2
// channels at 8000 Hz give 12 data bytes, 32000 bytes a second and 4 bytes a frame.
std::string Wav16(int rate, int channels, const std::vector<std::int16_t>& samples) {
  // Emits the low byte first, as WAVE requires, whatever the byte order of the machine.
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data;
  for (auto s : samples) data += u16(static_cast<std::uint16_t>(s));
  // In order: format 1 for PCM, channels, sample rate, bytes per second, bytes per frame and bits
  // per sample.
  std::string fmt = u16(1) + u16(static_cast<std::uint16_t>(channels)) + u32(static_cast<std::uint32_t>(rate)) +
                    u32(static_cast<std::uint32_t>(rate * channels * 2)) +
                    u16(static_cast<std::uint16_t>(channels * 2)) + u16(16);
  // The LIST chunk makes the decoder skip a chunk it does not need. Its size of 3 is odd, so a pad
  // byte follows that the size does not count. A reader that forgets the padding looks for "data"
  // one byte too early.
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "LIST" + u32(3) + "abc" + std::string(1, '\0') +
                     "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
  // The size counts only what follows it. With 12 data bytes the body is 60 bytes and the whole
  // file 68.
  return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// A temporary assets root that is deleted with the object. The name holds only the process id, so
// two of these alive at once in one process would share, and wipe, the same folder.
class AssetsFolder {
 public:
  AssetsFolder() : root(fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "sounds" / "sfx");
  }
  ~AssetsFolder() { fs::remove_all(root); }
  // The parent folder must exist already; the constructor makes only sounds/sfx. The temporary
  // stream closes at the end of the statement, so the bytes are on disk before the next line reads
  // them.
  void Write(const std::string& rel, const std::string& bytes) { std::ofstream(root / rel, std::ios::binary) << bytes; }
  fs::path root;
};

TEST(AudioClipTest, DecodesPcmAndRefusesGarbageWithAnErrorLine) {
  auto clip = AudioClip::DecodeWav(Wav16(8000, 2, {0, 16384, -32768, 32767, 100, 200}), "pop", "memory");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "pop");
  EXPECT_EQ(clip->Channels(), 2);
  // Six samples in two channels make three frames.
  EXPECT_EQ(clip->Frames(), 3u);
  EXPECT_FLOAT_EQ(clip->Length(), 3.0f / 8000.0f);
  // Samples are scaled by 32768: 16384 becomes 0.5 and -32768 becomes -1. The index counts
  // interleaved samples, so 1 is the second channel of the first frame.
  EXPECT_FLOAT_EQ(clip->Samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->Samples()[2], -1.0f);

  const std::string good = Wav16(8000, 1, {1, 2, 3, 4});
  // Nothing at all, a header with no chunks, a data chunk that declares 8 bytes but holds 5, and
  // plain text.
  for (const std::string& bad : {std::string(), std::string("RIFF1234WAVE"), good.substr(0, good.size() - 3),
                                 std::string("not a sound at all, just text")}) {
    // A new capture for each input, so a line logged for one cannot satisfy the check for the
    // next.
    LogCapture log;
    EXPECT_EQ(AudioClip::DecodeWav(bad, "x", "broken.wav"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Audio clip broken.wav is not a readable WAVE file"));
  }
}

// The browser build packs its sounds as IMA ADPCM (scripts/pack-web-assets.py). Every clip the
// game ships must decode to the same length as its PCM original and stay close to it.
TEST(AudioClipTest, PackedBrowserSoundsDecodeCloseToTheirOriginals) {
  const char* source = std::getenv("MERGE_SOURCE_DIR");
  if (source == nullptr || std::system("test -x /usr/bin/python3") != 0) GTEST_SKIP() << "no source tree or python3";
  AssetsFolder out;
  const fs::path sounds = fs::path(source) / "assets" / "sounds";
  int packed = 0;
  std::uintmax_t packedBytes = 0, originalBytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sounds)) {
    if (entry.path().extension() != ".wav") continue;
    // Only the file name is kept, so sounds from different subfolders land in one flat folder.
    // Each is loaded right after it is written.
    const fs::path target = out.root / entry.path().filename();
    // The single quotes keep paths with spaces in one piece when the shell splits the command.
    const std::string command = "/usr/bin/python3 '" + (fs::path(source) / "scripts" / "pack-web-assets.py").string() +
                                "' --sound '" + entry.path().string() + "' '" + target.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto original = AudioClip::LoadWav(entry.path().string(), "original");
    auto adpcm = AudioClip::LoadWav(target.string(), "packed");
    ASSERT_NE(original, nullptr);
    ASSERT_NE(adpcm, nullptr) << target;
    packedBytes += fs::file_size(target);
    originalBytes += fs::file_size(entry.path());
    EXPECT_EQ(adpcm->Frequency(), original->Frequency());
    EXPECT_EQ(adpcm->Channels(), original->Channels());
    // Must stop the test on a mismatch, because the loop below indexes both clips with the same
    // counter.
    ASSERT_EQ(adpcm->Samples().size(), original->Samples().size()) << target;
    // Sums of squares for the signal-to-noise ratio, 10 * log10(signal / error). The limit of 18
    // dB means the signal has about 63 times the energy of the error; 25 dB would be about 316
    // times.
    double error = 0.0, signal = 0.0;
    for (std::size_t i = 0; i < adpcm->Samples().size(); ++i) {
      const double d = adpcm->Samples()[i] - original->Samples()[i];
      error += d * d;
      signal += static_cast<double>(original->Samples()[i]) * original->Samples()[i];
    }
    // 4-bit ADPCM keeps the signal some 25 dB above its error on these clips; a wrong nibble
    // order or step table drops it below zero.
    EXPECT_GT(10.0 * std::log10(signal / std::max(error, 1e-12)), 18.0) << target;
    ++packed;
  }
  // Without this an empty or moved sounds folder would pass, since the loop would check nothing.
  EXPECT_GT(packed, 10);
  EXPECT_LT(packedBytes * 3, originalBytes) << "a quarter of the bytes, give or take the last blocks";
}

TEST(AudioMixerTest, ExposedVolumeAttenuatesItsGroupAndMinusEightyIsSilence) {
  // Only Master has an exposed volume. Music has none of its own, so a change in its gain must
  // come through its parent.
  auto mixer = AudioMixer::FromJson("master_mixer", R"({"groups": [{"name": "Master", "volume": "Volume"},
      {"name": "Music", "parent": "Master"}], "parameters": {"Volume": 0.0}})");
  ASSERT_NE(mixer, nullptr);
  auto master = mixer->FindMatchingGroups("Master");
  ASSERT_EQ(master.size(), 2u);  // "Master" and "Master/Music"
  EXPECT_EQ(master[0]->Name(), "Master");
  EXPECT_EQ(master[1]->Path(), "Master/Music");
  EXPECT_FLOAT_EQ(master[1]->Gain(), 1.0f);

  EXPECT_TRUE(mixer->SetFloat("Volume", -6.0f));
  // -6 dB is 10^(-6/20), about 0.501, and it reaches Music through Master.
  EXPECT_NEAR(master[1]->Gain(), 0.501f, 0.001f);
  EXPECT_TRUE(mixer->SetFloat("Volume", -80.0f));
  // Compared exactly on purpose. The plain formula would give 0.0001 at -80 dB, so the bottom of
  // the scale has to be handled as true silence.
  EXPECT_EQ(master[0]->Gain(), 0.0f);
  EXPECT_FALSE(mixer->SetFloat("Pitch", 1.0f));

  // Broken JSON, a wrong top-level type, no groups, and a parent that does not exist.
  for (const char* bad : {"{", "[]", R"({"groups": []})", R"({"groups": [{"name": "A", "parent": "B"}]})"}) {
    LogCapture log;
    EXPECT_EQ(AudioMixer::FromJson("m", bad), nullptr) << bad;
    EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
  }
}

TEST(AudioSystemTest, SourcesRecordWhatTheyPlayAtTheLevelsTheyPlayedAt) {
  AssetsFolder assets;
  // All samples are zero; only the length matters. 500 frames at 1000 Hz last half a second.
  assets.Write("sounds/sfx/b_tick.wav", Wav16(1000, 1, std::vector<std::int16_t>(500)));   // 0.5 s
  assets.Write("sounds/sfx/a_loop.wav", Wav16(1000, 1, std::vector<std::int16_t>(1000)));  // 1 s
  assets.Write("sounds/sfx/readme.txt", "not a clip");
  assets.Write("sounds/master_mixer.json", R"({"groups": [{"name": "Master", "volume": "Volume"}]})");
  // Makes this the current audio system, which the sources below pick up without being given one.
  // No device is passed in, and the system then holds the headless one.
  ScopedCurrent<AudioSystem> audio(nullptr, assets.root.string());
  auto& device = *audio->DeviceAs<HeadlessAudioDevice>();

  auto clips = audio->LoadAllClips("sounds/sfx");
  ASSERT_EQ(clips.size(), 2u);
  // b_tick was written first, yet a_loop comes first: clips are ordered by name, not by the order
  // the folder lists them. The text file is left out.
  EXPECT_EQ(clips[0]->Name(), "a_loop");
  EXPECT_EQ(audio->LoadClip("sounds/sfx/a_loop"), clips[0]) << "loaded once and shared";
  auto mixer = audio->LoadMixer("sounds/master_mixer");
  ASSERT_NE(mixer, nullptr);

  AudioSource music("music");
  music.SetOutputAudioMixerGroup(mixer->FindMatchingGroups("Master").front());
  music.SetClip(clips[0]);
  music.SetLoop(true);
  music.SetVolume(0.5f);
  music.Play();
  AudioSource effects("effects");
  effects.SetPitch(2.0f);
  // The scale of 0.5 applies to this one shot only and multiplies the source's own volume, giving
  // the gain of 0.5 checked below.
  effects.PlayOneShot(clips[1], 0.5f);
  // A null clip starts no voice, so the device has recorded two plays and not three.
  effects.PlayOneShot(nullptr);
  ASSERT_EQ(device.Played().size(), 2u);
  EXPECT_EQ(device.Played()[0].source, "music");
  EXPECT_TRUE(device.Played()[0].loop);
  EXPECT_FLOAT_EQ(device.Played()[0].gain, 0.5f);
  EXPECT_TRUE(device.Played()[1].oneShot);
  EXPECT_FLOAT_EQ(device.Played()[1].pitch, 2.0f);
  EXPECT_FLOAT_EQ(device.Played()[1].gain, 0.5f);

  // At pitch 2 the half-second tick is over after a quarter second; the loop goes on.
  audio->Update(0.3f);
  EXPECT_EQ(device.ActiveVoices(), 1u);
  audio->Update(5.0f);
  // The loop is one second long and more than five have passed, so it has wrapped around several
  // times.
  EXPECT_TRUE(music.IsPlaying());
  // The gain is worked out from the mixer's present state, so the change also reaches a source
  // that is already playing.
  mixer->SetFloat("Volume", -80.0f);
  EXPECT_EQ(music.Gain(), 0.0f);
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
  // This is the history of started clips in order. It keeps both names although neither is playing
  // any more.
  EXPECT_EQ(device.PlayedClips(), (std::vector<std::string>{"a_loop", "b_tick"}));
}

TEST(AudioSystemTest, MissingOrOutsideResourcesGiveAnErrorLineAndNothing) {
  AssetsFolder assets;
  ScopedCurrent<AudioSystem> audio(nullptr, assets.root.string());
  LogCapture log;
  EXPECT_EQ(audio->LoadClip("sounds/sfx/none"), nullptr);
  EXPECT_TRUE(audio->LoadAllClips("sounds/nothing_here").empty());
  EXPECT_EQ(audio->LoadMixer("sounds/no_mixer"), nullptr);
  // This path and the next lead outside the assets root, one by climbing up and one by being
  // absolute. Both are refused like a missing file.
  EXPECT_EQ(audio->LoadClip("../../etc/passwd"), nullptr);
  EXPECT_EQ(audio->LoadClip("/etc/passwd"), nullptr);
  // One line for each of the five failed loads above, so a failure is neither silent nor reported
  // twice.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 5u);

  AudioSource silent("silent", nullptr);  // no audio system at all: plays nothing, fails nothing
  silent.PlayOneShot(nullptr);
  silent.Play();
  EXPECT_FALSE(silent.IsPlaying());
}

// One process plays many games, each with its own audio system: a clip is decoded once and
// shared, and a file changed in between is read again, as is a damaged one.
TEST(AudioSystemTest, DecodedClipsAreSharedAcrossSystemsUntilTheFileChanges) {
  AssetsFolder assets;
  assets.Write("sounds/sfx/tick.wav", Wav16(8000, 1, {1000, -1000, 1000, -1000}));
  // Held across all the blocks, so the first clip stays alive and the pointer comparison cannot
  // match a new clip at a reused address.
  std::shared_ptr<const AudioClip> first;
  {
    AudioSystem audio(nullptr, assets.root.string());
    first = audio.LoadClip("sounds/sfx/tick");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Frames(), 4u);
  }
  {
    AudioSystem audio(nullptr, assets.root.string());
    EXPECT_EQ(audio.LoadClip("sounds/sfx/tick"), first) << "the same decoded clip";
  }
  // Six samples in place of four, so the frame count shows which version of the file was loaded.
  assets.Write("sounds/sfx/tick.wav", Wav16(8000, 1, {1, 2, 3, 4, 5, 6}));
  {
    AudioSystem audio(nullptr, assets.root.string());
    const auto changed = audio.LoadClip("sounds/sfx/tick");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Frames(), 6u);
  }
  assets.Write("sounds/sfx/tick.wav", "RIFF and then nothing useful");
  {
    AudioSystem audio(nullptr, assets.root.string());
    LogCapture log;
    // The clip decoded earlier must not stand in for a file that has since been damaged.
    EXPECT_EQ(audio.LoadClip("sounds/sfx/tick"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  }
}

TEST(AudioSystemTest, TheGamesOwnSoundsLoad) {
  // Built with its defaults, so it looks in the game's own assets folder and not in a temporary
  // one.
  AudioSystem audio;
  LogCapture log;
  // A lower bound, so new sounds can be added without touching the test.
  EXPECT_GE(audio.LoadAllClips("sounds/sfx").size(), 15u);
  // Clips are ordered by name, so a sound added to this folder that sorts before merge_pop would
  // break this line.
  EXPECT_EQ(audio.LoadAllClips("sounds/pops").front()->Name(), "merge_pop");
  EXPECT_NE(audio.LoadClip("sounds/music/ost"), nullptr);
  EXPECT_NE(audio.LoadMixer("sounds/master_mixer"), nullptr);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace engine
