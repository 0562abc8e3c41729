#pragma once
// A pair of strings, used for difficulty settings read from JSON and for analytics parameters.
#include <string>

namespace engine {
class JsonWriter;
class JsonObjectReader;
}  // namespace engine

namespace game {

struct KeyValue final {
  std::string key;
  std::string value;

  // The empty pair records are read into.
  KeyValue() = default;
  KeyValue(std::string key, std::string value);
  // Rejects a null key or value with an ArgumentNullError naming it ("key" or "value").
  KeyValue(const char* key, const char* value);

  bool operator==(const KeyValue&) const = default;

  // {"key": ..., "value": ...}; reading keeps "" for a missing member and reports a wrong one.
  void WriteJson(engine::JsonWriter& writer) const;
  static KeyValue ReadJson(engine::JsonObjectReader& reader);
};

}  // namespace game
