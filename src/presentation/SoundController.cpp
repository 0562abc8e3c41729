/*
 * Routes three sources, for effects, merge pops and music, to one mixer group. Awake takes the
 * current-controller slot, builds the sources, applies the stored switches and loads the clips;
 * the setters and play methods use the sources without a check, so they need Awake to have run.
 * The switches act on source volumes and mute acts on the mixer, so neither overwrites the other.
 * OnDestroy or the destructor hands the slot back to the controller that held it before.
 */
#include "presentation/SoundController.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace game {

namespace {

// Without a settings store the default is returned, and StoreInt drops the write, so the switches
// then last only as long as the controller.
int StoredInt(std::string_view key, int defaultValue) {
  auto* store = engine::Current<engine::SettingsStore>::TryGet();
  return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

void StoreInt(std::string_view key, int value) {
  if (auto* store = engine::Current<engine::SettingsStore>::TryGet()) store->SetInt(key, value);
}

}  // namespace

SoundController& SoundController::Instance() {
  if (SoundController* current = engine::Current<SoundController>::TryGet()) return *current;
  engine::SceneObject* object = engine::Scene::Get().CreateObject(OBJECT_NAME);
  // Awake installs the new controller as the current one.
  return *object->AddComponent<SoundController>();
}

SoundController::SoundController() = default;

SoundController::~SoundController() {
  if (_installed && engine::Current<SoundController>::TryGet() == this) {
    engine::Current<SoundController>::Exchange(_previousInstance);
  }
}

void SoundController::Awake() {
  _previousInstance = engine::Current<SoundController>::Exchange(this);
  _installed = true;

  engine::AudioSystem* audio = engine::Current<engine::AudioSystem>::TryGet();
  if (audio != nullptr) _masterMixer = audio->LoadMixer(MIXER_PATH);
  engine::AudioMixerGroup* master = nullptr;
  if (_masterMixer) {
    auto groups = _masterMixer->FindMatchingGroups("Master");
    if (!groups.empty()) master = groups.front();
  }

  // Made even when there is no audio system, because the setters below dereference them.
  _sfxSource = std::make_unique<engine::AudioSource>("sfx", audio);
  _popSource = std::make_unique<engine::AudioSource>("pop", audio);
  _musicSource = std::make_unique<engine::AudioSource>("music", audio);
  for (auto* source : {_sfxSource.get(), _popSource.get(), _musicSource.get()}) {
    source->SetOutputAudioMixerGroup(master);
  }
  _musicSource->SetLoop(true);
  _musicSource->SetVolume(0.5f);

  // Must follow the creation of the sources. Going through the setters brings volume, stored value
  // and listeners into line; with nothing stored, effects start on and music off.
  SetSFX_Enabled(StoredInt(SFX_ENABLED_KEY, 1) == 1);
  SetMusic_Enabled(StoredInt(MUSIC_ENABLED_KEY, 0) == 1);

  if (audio != nullptr) {
    _sfx = audio->LoadAllClips(SFX_FOLDER);
    _pops = audio->LoadAllClips(POPS_FOLDER);
  }
}

void SoundController::OnDestroy() {
  // Gives the slot back only while it still holds this controller, so one installed later is not
  // pushed out.
  if (_installed && engine::Current<SoundController>::TryGet() == this) {
    engine::Current<SoundController>::Exchange(_previousInstance);
  }
  // Keeps the destructor from restoring the previous controller a second time.
  _installed = false;
}

void SoundController::SetSFX_Enabled(bool value) {
  _sfxEnabled = value;
  _sfxSource->SetVolume(value ? 1.0f : 0.0f);
  _popSource->SetVolume(value ? 1.0f : 0.0f);
  StoreInt(SFX_ENABLED_KEY, value ? 1 : 0);
  // Raised last, so a listener already finds the new flag, volumes and stored value. It is raised
  // even when the value has not changed.
  SFX_Toggle.Invoke(value);
}

void SoundController::SetMusic_Enabled(bool value) {
  _musicEnabled = value;
  _musicSource->SetVolume(value ? MUSIC_VOLUME : 0.0f);
  StoreInt(MUSIC_ENABLED_KEY, value ? 1 : 0);
  Music_Toggle.Invoke(value);
}

void SoundController::SetMute(bool isMuted) {
  _isMute = isMuted;
  if (_masterMixer) _masterMixer->SetFloat(VOLUME_PARAMETER, isMuted ? MUTED_DB : 0.0f);
}

void SoundController::PlaySFX(const Clip& clip) { _sfxSource->PlayOneShot(clip); }

void SoundController::PlaySFX(std::string_view filename) {
  _sfxSource->SetPitch(1.0f);
  if (Clip clip = FindEffect(filename)) _sfxSource->PlayOneShot(clip);
}

// On a new controller the first seven calls pop at 1, 1.143 and so on up to 1.857. The step is
// rounded slightly above 1/7, so the seventh addition does reach 2 and the eighth call takes the
// breaker branch.
void SoundController::PlayMergeSFX() {
  Clip clip;
  if (_pitch >= 2.0f) {
    _pitch = 1.0f;
    clip = FindEffect(COMBO_BREAKER);
  } else if (!_pops.empty()) {
    clip = _pops.front();
  } else {
    engine::Log::Error("No merge pop clip in sounds/pops");
  }
  _popSource->SetPitch(_pitch);
  _popSource->PlayOneShot(clip);
  if (_pitch < 2.0f) _pitch += POP_PITCH_STEP;
  Vibrate(MERGE_VIBRATION_MS);
}

void SoundController::Vibrate(int milliseconds) {
  if (!_sfxEnabled) return;
  if (engine::AudioSystem* audio = engine::Current<engine::AudioSystem>::TryGet())
    audio->Device().Vibrate(milliseconds);
}

void SoundController::PlayMusic(const Clip& clip) {
  _musicSource->SetClip(clip);
  _musicSource->Play();
}

SoundController::Clip SoundController::FindEffect(std::string_view name) const {
  for (auto it = _sfx.rbegin(); it != _sfx.rend(); ++it) {
    if ((*it)->Name() == name) return *it;
  }
  return nullptr;
}

}  // namespace game
