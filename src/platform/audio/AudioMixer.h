#pragma once
// A mixer: named groups that sources play through, and exposed parameters (in decibels) that
// set a group's attenuation. The game's master mixer has one group "Master" whose level is the
// exposed parameter "Volume".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string name, std::string volumeParameter, AudioMixerGroup* parent);

  const std::string& Name() const { return _name; }
  AudioMixer& Mixer() const { return _mixer; }
  AudioMixerGroup* Parent() const { return _parent; }
  // "Master/Effects": the names from the top group down.
  std::string Path() const;
  // Linear gain of this group and every group above it.
  float Gain() const;

 private:
  AudioMixer& _mixer;
  std::string _name;
  std::string _volumeParameter;  // empty: the group is not attenuated
  AudioMixerGroup* _parent;
};

class AudioMixer final {
 public:
  // At or below this level a group is silent.
  static constexpr float SILENT_DB = -80.0f;

  explicit AudioMixer(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer described by a JSON document:
  //   {"groups": [{"name": "Master", "volume": "Volume"}, {"name": "Music", "parent": "Master"}],
  //    "parameters": {"Volume": 0.0}}
  // A document that does not parse or lacks groups gives null and an error line.
  static std::unique_ptr<AudioMixer> FromJson(std::string name, std::string_view json);

  const std::string& Name() const { return _name; }
  AudioMixerGroup& AddGroup(std::string name, std::string volumeParameter = "", AudioMixerGroup* parent = nullptr);
  void ExposeParameter(std::string name, float value);

  // Sets an exposed parameter; an unknown name is refused (false).
  bool SetFloat(std::string_view name, float value);
  std::optional<float> GetFloat(std::string_view name) const;

  // Groups whose path contains `subPath` (case-insensitive), in declaration order.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

  // Raised after an exposed parameter has changed (backends re-read the gains).
  Event<AudioMixer&> Changed;

  static float DecibelsToGain(float decibels);

 private:
  std::string _name;
  std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
  std::map<std::string, float, std::less<>> _parameters;
};

}  // namespace engine
