#pragma once
// Plays every sound of the game: one-shot effects by name or by clip, the rising pop of merges
// in a row, and the music. Owns the two player switches (sound effects, music), keeps them in
// the stored settings ("sfx_enabled", "music_enabled"), and mutes everything while the
// application is in the background or a rewarded video plays.
//
// One instance, created on first use of Instance() on an object "Sound Controller" of the
// current scene; it plays through the current audio system (silently when there is none).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace game {

class SoundController final : public engine::Component {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  using SoundControllerToggleHandler = std::function<void(bool)>;

  static constexpr const char* OBJECT_NAME = "Sound Controller";
  static constexpr const char* MIXER_PATH = "sounds/master_mixer";
  static constexpr const char* SFX_FOLDER = "sounds/sfx";
  static constexpr const char* POPS_FOLDER = "sounds/pops";
  static constexpr const char* SFX_ENABLED_KEY = "sfx_enabled";
  static constexpr const char* MUSIC_ENABLED_KEY = "music_enabled";
  static constexpr const char* VOLUME_PARAMETER = "Volume";
  static constexpr const char* COMBO_BREAKER = "combo_breaker";
  static constexpr float MUTED_DB = -80.0f;
  static constexpr float MUSIC_VOLUME = 0.15f;
  static constexpr float POP_PITCH_STEP = 0.14285715f;  // 1/7: seven rising pops, then the breaker

  // The controller; created on first use.
  static SoundController& Instance();

  SoundController();
  ~SoundController() override;

  // Raised with the new value when a switch is set.
  engine::Event<bool> SFX_Toggle;
  engine::Event<bool> Music_Toggle;

  bool SFX_Enabled() const { return _sfxEnabled; }
  // Effect and pop volumes 1 or 0, the stored setting, then SFX_Toggle.
  void SetSFX_Enabled(bool value);
  bool Music_Enabled() const { return _musicEnabled; }
  // Music volume 0.15 or 0, the stored setting, then Music_Toggle.
  void SetMusic_Enabled(bool value);

  // Master volume -80 dB while muted, 0 dB otherwise; the switches are left alone.
  void SetMute(bool isMuted);
  bool IsMute() const { return _isMute; }

  // Plays a clip once on the effect source; null plays nothing.
  void PlaySFX(const Clip& clip);
  // Plays the effect clip of that name once at pitch 1 (the last one when several share the
  // name); an unknown name plays nothing.
  void PlaySFX(std::string_view filename);
  // The pop of one more merge: seven pops rising by 1/7 from pitch 1, then "combo_breaker" at
  // pitch 1, and round again. Nothing resets the climb.
  void PlayMergeSFX();
  // A short buzz on a phone, behind the same switch as the effects (a merge, a game over).
  void Vibrate(int milliseconds);
  static constexpr int MERGE_VIBRATION_MS = 12;
  static constexpr int GAME_OVER_VIBRATION_MS = 60;
  // Starts the music (it loops).
  void PlayMusic(const Clip& clip);

  // What the controller plays through (tests, the settings screen's preview).
  engine::AudioSource& SfxSource() { return *_sfxSource; }
  engine::AudioSource& PopSource() { return *_popSource; }
  engine::AudioSource& MusicSource() { return *_musicSource; }
  engine::AudioMixer* MasterMixer() const { return _masterMixer.get(); }
  float NextPopPitch() const { return _pitch; }
  const std::vector<Clip>& Pops() const { return _pops; }
  const std::vector<Clip>& Effects() const { return _sfx; }
  // The effect clip of that name (the last one when several share it), or null.
  Clip FindEffect(std::string_view name) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::AudioMixer> _masterMixer;
  bool _isMute = false;
  bool _sfxEnabled = true;
  std::unique_ptr<engine::AudioSource> _sfxSource;
  std::unique_ptr<engine::AudioSource> _popSource;
  bool _musicEnabled = false;
  std::unique_ptr<engine::AudioSource> _musicSource;
  std::vector<Clip> _pops;
  float _pitch = 1.0f;
  std::vector<Clip> _sfx;
  SoundController* _previousInstance = nullptr;
  bool _installed = false;
};

}  // namespace game
