/*
 * Connects sources, clips and mixers to one audio device. Clips pass through two caches: the
 * system's own map by resource path, then a process-wide one that checks the file's size and time.
 * Loaded mixers report their changes to the device, and sources register themselves in `_sources`.
 * On destruction both links are cut before the device goes away.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Resource paths are relative and stay inside the assets folder.
bool IsSafeResourcePath(std::string_view path) {
  // A leading separator would make the path rooted, and joining it to the assets folder would then
  // discard that folder.
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  // Refuses drive prefixes such as "C:".
  return path.find(':') == std::string_view::npos;
}

// Decoded clips are shared by every audio system of the process (the simulator starts a whole
// game, and with it an audio system, for each game it plays): a file is decoded again only
// when its size or modification time has changed.
std::shared_ptr<const AudioClip> DecodeShared(const fs::path& file, const std::string& name) {
  struct Entry {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    std::shared_ptr<const AudioClip> clip;
  };
  static std::mutex mutex;
  static std::map<std::string, Entry> entries;
  // The overloads taking an error code do not throw; a missing file goes on to LoadWav, which logs
  // it.
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  const fs::file_time_type modified = error ? fs::file_time_type() : fs::last_write_time(file, error);
  // The name is part of the key because the clip carries it.
  const std::string key = file.string() + '\n' + name;
  if (!error) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = entries.find(key);
    if (it != entries.end() && it->second.size == size && it->second.modified == modified) return it->second.clip;
  }
  // Decoding runs outside the lock, so a long file does not hold up other threads. Two threads may
  // decode the same file at once; the later store then replaces the earlier one.
  std::shared_ptr<const AudioClip> clip = AudioClip::LoadWav(file.string(), name);
  // Failures are not stored, so the next request tries the file again.
  if (clip && !error) {
    std::lock_guard<std::mutex> lock(mutex);
    entries[key] = Entry{size, modified, clip};
  }
  return clip;
}

}  // namespace

// The default device is created here, so `_device` is not null in the other methods.
AudioSystem::AudioSystem(std::unique_ptr<IAudioDevice> device, std::string assetsRoot)
    : _device(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()),
      _assetsRoot(assetsRoot.empty() ? DefaultAssetsRoot() : std::move(assetsRoot)) {}

AudioSystem::~AudioSystem() {
  // Mixers may outlive the system (their users hold them); they must not call a dead device.
  for (auto& [path, mixer] : _mixers) mixer->Changed.RemoveAll(this);
  // A source that outlives the system then skips its device calls, and its destructor leaves
  // `_sources` alone.
  for (AudioSource* source : _sources) source->_system = nullptr;
}

std::string AudioSystem::DefaultAssetsRoot() { return Resources::DefaultAssetsDir().string(); }

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view path) {
  // A clip found here is returned without looking at the file, so a later change on disk goes
  // unnoticed by this system.
  if (auto it = _clips.find(path); it != _clips.end()) return it->second;
  if (!IsSafeResourcePath(path)) {
    Log::ErrorF("Audio clip path refused: {0}", path);
    return nullptr;
  }
  // The extension is appended to the text, so a dot inside the name survives: "a.b" reads
  // "a.b.wav".
  const fs::path file = fs::path(_assetsRoot) / (std::string(path) + ".wav");
  // The clip is named after the last path part: "sounds/sfx/collect_coin" becomes "collect_coin".
  std::shared_ptr<const AudioClip> clip = DecodeShared(file, fs::path(path).filename().string());
  if (clip) _clips.emplace(std::string(path), clip);
  return clip;
}

std::vector<std::shared_ptr<const AudioClip>> AudioSystem::LoadAllClips(std::string_view folder) {
  std::vector<std::shared_ptr<const AudioClip>> clips;
  if (!IsSafeResourcePath(folder)) {
    Log::ErrorF("Audio folder path refused: {0}", folder);
    return clips;
  }
  const fs::path dir = fs::path(_assetsRoot) / std::string(folder);
  std::error_code error;
  if (!fs::is_directory(dir, error)) {
    Log::ErrorF("Audio folder not found: {0}", dir.string());
    return clips;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".wav") {
      names.push_back(entry.path().stem().string());
    }
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    // Going through LoadClip shares the cache with single loads. A file that fails to decode is
    // left out and the rest still load.
    if (auto clip = LoadClip(std::string(folder) + "/" + name)) clips.push_back(std::move(clip));
  }
  return clips;
}

std::shared_ptr<AudioMixer> AudioSystem::LoadMixer(std::string_view path) {
  if (auto it = _mixers.find(path); it != _mixers.end()) return it->second;
  if (!IsSafeResourcePath(path)) {
    Log::ErrorF("Audio mixer path refused: {0}", path);
    return nullptr;
  }
  const fs::path file = fs::path(_assetsRoot) / (std::string(path) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::ErrorF("Audio mixer not found: {0}", file.string());
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::shared_ptr<AudioMixer> mixer = AudioMixer::FromJson(fs::path(path).filename().string(), text.str());
  if (!mixer) return nullptr;
  IAudioDevice* device = _device.get();
  // `this` is the tag by which the destructor removes the handler. The handler holds a plain
  // device pointer, so it must be gone before the device is.
  mixer->Changed.Add([device](AudioMixer& m) { device->MixerChanged(m); }, this);
  _mixers.emplace(std::string(path), mixer);
  return mixer;
}

}  // namespace engine
