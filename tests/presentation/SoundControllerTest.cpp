/*
 * Checks the sound controller through what a headless audio device records: each played sound
 * keeps its clip, source, gain and pitch, so nothing has to be heard. A call travels from the
 * controller through one of its sources to the device, where silenced effects still arrive, only
 * with gain 0. The on/off switches set source volumes and are written to the settings store, while
 * mute works on the master mixer and leaves the switches alone. The last test leaves the shared
 * fixture and builds its own scene and audio system over an empty folder.
 */
#include "presentation/SoundController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/scene/ParticleEmitter.h"
#include "presentation/ClickSFX.h"
#include "presentation/OnParticleDeathSFX.h"
#include "ui/FrameFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::ScopedCurrent;

class SoundControllerTest : public testutil::FrameFixture {
 protected:
  engine::HeadlessAudioDevice& Device() { return *audio->DeviceAs<engine::HeadlessAudioDevice>(); }
  // Needs at least one recorded sound, since back() on an empty list is undefined.
  const engine::PlayedSound& Last() { return Device().Played().back(); }

  // The base fixture is constructed before these initialisers run, so its context is ready to be
  // read here.
  engine::SettingsStore* settings = &context.Settings();
  engine::AudioSystem* audio = &context.Audio();  // the game's own sounds from assets/
};

TEST_F(SoundControllerTest, AFreshInstallPlaysEffectsButNoMusicUntilMusicIsSwitchedOn) {
  SoundController& sound = SoundController::Instance();
  EXPECT_EQ(&SoundController::Instance(), &sound);
  EXPECT_EQ(sound.Object()->Name(), "Sound Controller");
  EXPECT_TRUE(sound.SFX_Enabled());
  EXPECT_FALSE(sound.Music_Enabled());
  EXPECT_EQ(sound.MusicSource().Volume(), 0.0f);
  EXPECT_TRUE(sound.MusicSource().Loop());
  // The fallback of -1 is neither on nor off, so these checks fail if the controller did not write
  // its defaults to the store.
  EXPECT_EQ(settings->GetInt("sfx_enabled", -1), 1);
  EXPECT_EQ(settings->GetInt("music_enabled", -1), 0);

  sound.PlaySFX("collect_coin");
  EXPECT_EQ(Last().clip, "collect_coin");
  EXPECT_FLOAT_EQ(Last().gain, 1.0f);

  std::vector<bool> toggles;
  sound.Music_Toggle.Add([&](bool on) { toggles.push_back(on); });
  sound.SetMusic_Enabled(true);
  EXPECT_FLOAT_EQ(sound.MusicSource().Volume(), 0.15f);
  EXPECT_EQ(settings->GetInt("music_enabled", -1), 1);
  // One change gives one call to the listener, with the new value.
  EXPECT_EQ(toggles, std::vector<bool>{true});

  // The switch survives into the next run.
  Scene().Destroy(sound.Object());
  // The destroyed controller is gone after this frame, and the reference sound must not be used
  // from here on.
  RunFrames(1);
  EXPECT_EQ(engine::Current<SoundController>::TryGet(), nullptr);
  // With no current controller left, Instance() builds a new one, which reads the stored 1 where a
  // fresh install starts with music off.
  EXPECT_TRUE(SoundController::Instance().Music_Enabled());
}

TEST_F(SoundControllerTest, EightMergesPlaySevenRisingPopsThenTheComboBreakerAndClimbAgain) {
  SoundController& sound = SoundController::Instance();
  // Fifteen merges cover the first climb of eight and a second of seven, enough to show where the
  // climb starts again.
  for (int i = 0; i < 15; ++i) sound.PlayMergeSFX();
  const auto& played = Device().Played();
  ASSERT_EQ(played.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const bool breaker = i == 7 || i == 14;
    EXPECT_EQ(played[i].clip, breaker ? "combo_breaker" : "merge_pop");
    EXPECT_EQ(played[i].source, "pop");
    // The breaker itself counts as step 0, so the second climb starts at step 1: merge 6 has pitch
    // 1 + 6/7, merge 7 is the breaker at 1, and merge 8 is a pop at 1 + 1/7.
    const int step = breaker ? 0 : (i < 7 ? i : i - 7);
    EXPECT_NEAR(played[i].pitch, 1.0f + step / 7.0f, 1e-5f);
  }
}

TEST_F(SoundControllerTest, MuteSilencesEverythingWithoutTouchingTheSwitches) {
  SoundController& sound = SoundController::Instance();
  // Music is off on a fresh install, so without this the gain would be 0 before the mute and the
  // test would prove nothing.
  sound.SetMusic_Enabled(true);
  sound.PlayMusic(audio->LoadClip("sounds/music/ost"));
  EXPECT_TRUE(sound.MusicSource().IsPlaying());
  EXPECT_FLOAT_EQ(sound.MusicSource().Gain(), 0.15f);

  sound.SetMute(true);
  EXPECT_TRUE(sound.IsMute());
  EXPECT_EQ(sound.MasterMixer()->GetFloat("Volume"), -80.0f);
  // The gain has to be exactly 0, although -80 dB taken as an amplitude would still be 0.0001. The
  // source's own volume is not what changes here.
  EXPECT_EQ(sound.MusicSource().Gain(), 0.0f);
  sound.PlaySFX("merge_stars");
  // A muted effect is still sent to the device, so there is a new record to look at.
  EXPECT_EQ(Last().gain, 0.0f);
  sound.PlayMergeSFX();
  EXPECT_EQ(Last().gain, 0.0f);
  EXPECT_TRUE(sound.SFX_Enabled());
  EXPECT_TRUE(sound.Music_Enabled());

  sound.SetMute(false);
  EXPECT_FLOAT_EQ(sound.MusicSource().Gain(), 0.15f);
  sound.PlaySFX("merge_stars");
  EXPECT_FLOAT_EQ(Last().gain, 1.0f);
}

TEST_F(SoundControllerTest, SwitchingEffectsOffSilencesEffectsAndPopsAndIsStored) {
  SoundController& sound = SoundController::Instance();
  std::vector<bool> toggles;
  sound.SFX_Toggle.Add([&](bool on) { toggles.push_back(on); });
  sound.SetSFX_Enabled(false);
  // One switch covers two sources, since merge pops play through a source of their own.
  EXPECT_EQ(sound.SfxSource().Volume(), 0.0f);
  EXPECT_EQ(sound.PopSource().Volume(), 0.0f);
  EXPECT_EQ(settings->GetInt("sfx_enabled", -1), 0);
  EXPECT_EQ(toggles, std::vector<bool>{false});
  sound.PlayMergeSFX();
  EXPECT_EQ(Last().gain, 0.0f);
}

TEST_F(SoundControllerTest, NamedEffectsPlayAtPitchOneAndUnknownNamesPlayNothing) {
  SoundController& sound = SoundController::Instance();
  const char* names[] = {"coin_value_change",    "collect_coin",      "collect_coin_long",  "collect_targetNumberStart",
                         "collect_targetNumber", "collect_wheel",     "confeti_explosion",  "congratulations_1",
                         "gained_reward_emit",   "merge_stars",       "merge_stars_finish", "quick_transition",
                         "wheel_spin_tick",      "wheel_spin_reward", "combo_breaker"};
  for (const char* name : names) {
    // The pitch is spoilt before each name, so reading 1 afterwards shows that PlaySFX sets it
    // again and does not inherit what was left on the source.
    sound.SfxSource().SetPitch(1.7f);
    sound.PlaySFX(name);
    ASSERT_FALSE(Device().Played().empty());
    EXPECT_EQ(Last().clip, name);
    EXPECT_EQ(Last().pitch, 1.0f);
  }
  // Unknown names and empty clips are checked by the count, because Last() would still return the
  // earlier sound.
  const std::size_t before = Device().Played().size();
  sound.PlaySFX("no_such_effect");
  sound.PlaySFX(SoundController::Clip{});
  EXPECT_EQ(Device().Played().size(), before);
}

TEST_F(SoundControllerTest, TappedObjectsAndNewParticlesMakeTheirSounds) {
  auto tick = audio->LoadClip("sounds/sfx/wheel_spin_tick");
  auto coin = audio->LoadClip("sounds/sfx/collect_coin");
  auto* click = FullScreenObject("button")->AddComponent<ClickSFX>();
  click->SetClip(tick);
  TapCentre();
  RunFrames(2);
  EXPECT_EQ(Device().PlayedClips(), std::vector<std::string>{"wheel_spin_tick"});

  Device().ClearPlayed();
  engine::SceneObject* effect = Scene().CreateObject("coins_burst");
  auto* particles = effect->AddComponent<engine::ParticleEmitter>();
  particles->SetLifetime(0.5f);
  auto* sfx = effect->AddComponent<OnParticleDeathSFX>();
  sfx->ps = particles;
  sfx->SetClips({coin, tick});
  particles->Emit(5);
  RunFrames(1);
  // Five particles born together give one sound, not five: what counts is that the number rose
  // since the last frame.
  EXPECT_EQ(Device().Played().size(), 1u) << "one sound for the frame the particles were born in";
  EXPECT_EQ(sfx->NumberOfParticles(), 5);
  RunFrames(10);
  EXPECT_EQ(Device().Played().size(), 1u) << "nothing while they only live or die";
  particles->Emit(3);
  RunFrames(1);
  EXPECT_EQ(Device().Played().size(), 2u);
}

TEST(SoundControllerWithoutAssetsTest, MissingSoundsLogErrorsAndNothingBreaks) {
  // The audio system searches this empty folder in place of the game's assets, so every clip
  // lookup fails.
  testsupport::TempFolder empty("no_sounds");
  ScopedCurrent<engine::Scene> scene;
  ScopedCurrent<engine::AudioSystem> audio(nullptr, empty.Path().string());
  // The capture has to start before the first Instance() call, because some of the expected errors
  // are logged while the controller is being built.
  engine::LogCapture log;
  SoundController& sound = SoundController::Instance();
  sound.SetMute(true);
  sound.PlayMergeSFX();
  sound.PlaySFX("collect_coin");
  sound.PlayMusic(nullptr);
  EXPECT_TRUE(audio->DeviceAs<engine::HeadlessAudioDevice>()->Played().empty());
  EXPECT_TRUE(log.Contains("No merge pop clip in sounds/pops"));
  EXPECT_GE(log.Texts(engine::LogLevel::Error).size(), 3u);  // mixer, folders, pop
}

}  // namespace
}  // namespace game
