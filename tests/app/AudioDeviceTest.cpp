// The SDL audio device's mixer, run without a sound card: what the callback would write.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace {

using namespace engine;

// Plays sources into a detached 48000 Hz device and reads back the samples its mixer produces.
// Sources register their voices through the shared AudioSystem, and Mix pulls the next frames by
// hand, so playback moves only as far as a test asks. Advance stands for a game frame: the tests
// call it before they check that voices are gone or that a new mixer level is heard.
class AudioDeviceTest : public ::testing::Test {
 protected:
  AudioDeviceTest() : system(SdlAudioDevice::CreateDetached(48000)), device(*system.DeviceAs<SdlAudioDevice>()) {}

  // A clip of `frames` samples of a constant level (mono), at `rate`.
  static std::shared_ptr<const AudioClip> Tone(int frames, float level = 0.5f, int rate = 48000) {
    return std::make_shared<AudioClip>("tone", rate, 1, std::vector<float>(static_cast<std::size_t>(frames), level));
  }
  // Mixes `frames` stereo frames; returns the left channel.
  std::vector<float> Mix(int frames) {
    // Two interleaved samples per frame, so the left sample of frame 3 is at index 6.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    device.MixForTest(out.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) left.push_back(out[static_cast<std::size_t>(i) * 2]);
    return left;
  }

  // Must stay declared before device: members are built in declaration order, and device refers to
  // an object obtained from system.
  AudioSystem system;
  SdlAudioDevice& device;
};

TEST_F(AudioDeviceTest, OneShotsLayerAtTheirVolumeAndEnd) {
  AudioSource source("sfx", &system);
  source.SetVolume(0.5f);
  source.PlayOneShot(Tone(100), 0.8f);
  source.PlayOneShot(Tone(50), 1.0f);
  const auto out = Mix(200);
  // Both clips sound at frame 10: 0.2 + 0.25 = 0.45. The shorter one ends at 50, leaving 0.2 at
  // frame 75, and by 150 both are over.
  EXPECT_FLOAT_EQ(out[10], 0.5f * 0.5f * 0.8f + 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(out[75], 0.5f * 0.5f * 0.8f);
  EXPECT_FLOAT_EQ(out[150], 0.0f);
  EXPECT_FALSE(source.IsPlaying());  // one-shots are not the source's own clip
  source.Stop();
  device.Advance(0.016f);
  EXPECT_EQ(device.VoiceCount(), 0u);
}

TEST_F(AudioDeviceTest, PitchAndTheClipsRateSetTheSpeed) {
  AudioSource fast("fast", &system);
  fast.SetClip(Tone(480));
  fast.SetPitch(2.0f);
  fast.Play();
  EXPECT_TRUE(fast.IsPlaying());
  auto out = Mix(300);
  EXPECT_GT(out[230], 0.0f);
  EXPECT_FLOAT_EQ(out[250], 0.0f);  // 480 frames at double speed last 240
  device.Advance(0.016f);
  EXPECT_FALSE(fast.IsPlaying());

  // The fast source has finished by now, so it adds nothing to the next mix.
  AudioSource slow("slow", &system);
  slow.SetClip(Tone(100, 0.5f, 24000));  // half the device's rate: lasts 200 device frames
  slow.Play();
  out = Mix(300);
  EXPECT_GT(out[190], 0.0f);
  EXPECT_FLOAT_EQ(out[210], 0.0f);
}

TEST_F(AudioDeviceTest, LoopsRestartsAndStops) {
  AudioSource music("music", &system);
  music.SetClip(Tone(64));
  music.SetLoop(true);
  music.Play();
  auto out = Mix(1000);
  // Frame 999 lies in the sixteenth pass of the 64-frame clip, at its frame 39.
  EXPECT_FLOAT_EQ(out[999], 0.5f);
  music.Play();  // restarting replaces the old voice instead of doubling it
  device.Advance(0.016f);
  out = Mix(10);
  // Two layered voices would give 1.0 here.
  EXPECT_FLOAT_EQ(out[5], 0.5f);
  music.SetLoop(false);
  // With looping off the current pass still plays out, at most 64 frames, so frame 199 is silent.
  out = Mix(200);
  EXPECT_FLOAT_EQ(out[199], 0.0f);
  device.Advance(0.016f);
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioDeviceTest, TheMasterVolumeInDecibelsScalesEverything) {
  AudioMixer mixer("master");
  AudioMixerGroup& master = mixer.AddGroup("Master", "Volume");
  mixer.ExposeParameter("Volume", 0.0f);
  AudioSource source("sfx", &system);
  source.SetOutputAudioMixerGroup(&master);
  // 4800 frames outlast the 30 mixed below, so a drop in level cannot come from the clip ending.
  source.SetClip(Tone(4800, 0.8f));
  source.Play();
  EXPECT_NEAR(Mix(10)[5], 0.8f, 1e-6f);
  // A gain of 10^(-6.0206 / 20) is about 0.5, which takes 0.8 down to 0.4.
  mixer.SetFloat("Volume", -6.0206f);
  device.Advance(0.016f);  // levels are read again every frame
  EXPECT_NEAR(Mix(10)[5], 0.4f, 1e-3f);
  mixer.SetFloat("Volume", AudioMixer::SILENT_DB);
  device.Advance(0.016f);
  EXPECT_NEAR(Mix(10)[5], 0.0f, 1e-3f);
}

TEST_F(AudioDeviceTest, LoudVoicesAreClampedAndDestroyedSourcesFallSilent) {
  auto source = std::make_unique<AudioSource>("loud", &system);
  // Four voices at 0.9 add up to 3.6, far above the limit of 1.0.
  for (int i = 0; i < 4; ++i) source->PlayOneShot(Tone(100, 0.9f));
  EXPECT_FLOAT_EQ(Mix(10)[5], 1.0f);
  // Only 10 of the 100 frames have been played, so the silence comes from destroying the source.
  // Its voices are counted as gone after the next Advance.
  source.reset();
  EXPECT_FLOAT_EQ(Mix(10)[5], 0.0f);
  device.Advance(0.016f);
  EXPECT_EQ(device.VoiceCount(), 0u);
}

}  // namespace

namespace {

TEST(AudioDeviceOpen, WithoutAUsableDeviceTheGameRunsSilentWithOneLine) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string saved = before != nullptr ? before : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::LogCapture log;
  auto device = engine::SdlAudioDevice::Open();
  EXPECT_NE(dynamic_cast<engine::HeadlessAudioDevice*>(device.get()), nullptr);
  // An assertion that ends the test, since the next line reads the first entry.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("the game runs silent"), std::string::npos) << log.Lines()[0].text;
  // The dummy driver opens like a real card.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto dummy = engine::SdlAudioDevice::Open();
  EXPECT_NE(dynamic_cast<engine::SdlAudioDevice*>(dummy.get()), nullptr);
  // Closes the device before the driver variable is put back.
  dummy.reset();
  if (saved.empty()) {
    ::unsetenv("SDL_AUDIODRIVER");
  } else {
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  }
}

}  // namespace
