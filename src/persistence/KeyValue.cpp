/*
 * Builds pairs of strings and carries them to and from a JSON object, writing key before value.
 */
#include "persistence/KeyValue.h"

#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/JsonRead.h"
#include "platform/core/JsonWriter.h"

namespace game {

namespace {
// Runs inside the initialiser list, before std::string is built from the pointer, because a null
// there is undefined behaviour. With both null, "key" is reported, as that member is initialised
// first.
const char* Required(const char* text, const char* name) {
  if (text == nullptr) throw engine::ArgumentNullError(name);
  return text;
}
}  // namespace

KeyValue::KeyValue(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}

KeyValue::KeyValue(const char* key, const char* value) : key(Required(key, "key")), value(Required(value, "value")) {}

void KeyValue::WriteJson(engine::JsonWriter& writer) const {
  writer.BeginObject().Key("key").String(key).Key("value").String(value).EndObject();
}

KeyValue KeyValue::ReadJson(engine::JsonObjectReader& reader) {
  KeyValue pair;
  reader.Read("key", pair.key);
  reader.Read("value", pair.value);
  return pair;
}

}  // namespace game
