/*
 * Keeps a tree of named groups and a table of decibel parameters, and turns them into linear
 * gains. A group stores only the name of its parameter and asks the mixer for the value whenever
 * Gain is called, so a SetFloat takes effect at the next query. SetFloat then raises Changed,
 * which lets listeners fetch the new gains. FromJson builds the whole mixer, filling the
 * parameters before the groups that refer to them.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// Holds the mixer by reference and the parent by plain pointer, so both must outlive the group.
AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, std::string volumeParameter,
                                 AudioMixerGroup* parent)
    : _mixer(mixer), _name(std::move(name)), _volumeParameter(std::move(volumeParameter)), _parent(parent) {}

std::string AudioMixerGroup::Path() const { return _parent ? _parent->Path() + "/" + _name : _name; }

// Multiplies its own gain by that of each ancestor through recursion: -20 dB under a parent at -20
// dB gives 0.1 * 0.1 = 0.01. A parameter name the mixer does not know counts as gain 1.
float AudioMixerGroup::Gain() const {
  float gain = 1.0f;
  if (!_volumeParameter.empty()) {
    if (auto db = _mixer.GetFloat(_volumeParameter)) gain = AudioMixer::DecibelsToGain(*db);
  }
  return _parent ? gain * _parent->Gain() : gain;
}

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {}

std::unique_ptr<AudioMixer> AudioMixer::FromJson(std::string name, std::string_view json) {
  // With exceptions turned off, a syntax error yields a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::ErrorF("Audio mixer {0} does not parse", name);
    return nullptr;
  }
  auto mixer = std::make_unique<AudioMixer>(name);
  if (auto params = doc.find("parameters"); params != doc.end() && params->is_object()) {
    for (auto& [key, value] : params->items()) {
      // Entries that are not numbers are skipped without failing the document.
      if (value.is_number()) mixer->ExposeParameter(key, value.get<float>());
    }
  }
  auto groups = doc.find("groups");
  if (groups == doc.end() || !groups->is_array() || groups->empty()) {
    Log::ErrorF("Audio mixer {0} has no groups", name);
    return nullptr;
  }
  for (const auto& group : *groups) {
    if (!group.is_object() || !group.contains("name") || !group["name"].is_string()) {
      Log::ErrorF("Audio mixer {0} has a group without a name", name);
      return nullptr;
    }
    std::string volume = group.value("volume", std::string());
    AudioMixerGroup* parent = nullptr;
    if (group.contains("parent") && group["parent"].is_string()) {
      const std::string parentName = group["parent"].get<std::string>();
      // Searches only groups already added, so a parent must be declared before its children,
      // which also rules out cycles. Of several groups with the same name, the last one declared
      // is taken.
      for (auto& g : mixer->_groups) {
        if (g->Name() == parentName) parent = g.get();
      }
      if (parent == nullptr) {
        Log::ErrorF("Audio mixer {0}: unknown parent group {1}", name, parentName);
        return nullptr;
      }
    }
    // A volume parameter without a listed value starts at 0 dB, which is gain 1. The lookup first
    // keeps a listed value from being overwritten.
    if (!volume.empty() && !mixer->GetFloat(volume)) mixer->ExposeParameter(volume, 0.0f);
    mixer->AddGroup(group["name"].get<std::string>(), volume, parent);
  }
  return mixer;
}

// Groups are allocated one by one, so the returned reference and the parent pointers stay valid
// when the vector grows.
AudioMixerGroup& AudioMixer::AddGroup(std::string name, std::string volumeParameter, AudioMixerGroup* parent) {
  _groups.push_back(std::make_unique<AudioMixerGroup>(*this, std::move(name), std::move(volumeParameter), parent));
  return *_groups.back();
}

// Adds or overwrites without raising Changed, unlike SetFloat.
void AudioMixer::ExposeParameter(std::string name, float value) { _parameters[std::move(name)] = value; }

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = _parameters.find(name);
  if (it == _parameters.end()) return false;
  it->second = value;
  // Raised after the store, so handlers read the new value, and also when the value is the same as
  // before.
  Changed.Invoke(*this);
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
  auto it = _parameters.find(name);
  if (it == _parameters.end()) return std::nullopt;
  return it->second;
}

// Matches against the full path, so "master" also finds "Master/Effects". An empty `subPath`
// matches every group.
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  const std::string wanted = Lower(subPath);
  std::vector<AudioMixerGroup*> found;
  for (const auto& group : _groups) {
    if (Lower(group->Path()).find(wanted) != std::string::npos) found.push_back(group.get());
  }
  return found;
}

// 0 dB gives 1, -20 dB gives 0.1, and exactly -80 dB gives 0.
float AudioMixer::DecibelsToGain(float decibels) {
  if (!(decibels > SILENT_DB)) return 0.0f;  // NaN counts as silent too
  return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine
