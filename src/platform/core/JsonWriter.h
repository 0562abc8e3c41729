#pragma once
// A streaming JSON writer that produces the exact text of our save files.
//
// Indented style (the save files): two-space indent, `"name": value`, every member and every
// array element on its own line, empty arrays and objects inline (`[]`, `{}`), no newline at
// the end. Compact style (payloads kept as JSON text inside a string member): no whitespace at
// all, `{"timesMerged":2,"uniqueId":"infinity"}`.
//
// Strings: quotes, backslashes and control characters are escaped (\n \r \t \b \f, others as
// \u00xx), as are U+0085, U+2028 and U+2029; other non-ASCII text is kept as UTF-8. Bytes that
// are not valid UTF-8 are written as U+FFFD, so the file always reads back.
// Numbers: see JsonNumberText.h. NaN and infinities are not JSON: they are written as 0.0 and an
// error line names the member, so a broken value never makes a save unreadable.
//
// Structural misuse (a value where a member name is due, an unbalanced End...) is a programming
// mistake and throws std::logic_error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter final {
 public:
  enum class Style { Indented, Compact };

  explicit JsonWriter(Style style = Style::Indented);

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The next member's name; the next call writes its value.
  JsonWriter& Key(std::string_view name);

  JsonWriter& Null();
  JsonWriter& Bool(bool value);
  JsonWriter& Int(std::int32_t value);
  JsonWriter& Int64(std::int64_t value);
  JsonWriter& Float(float value);    // a 32-bit field
  JsonWriter& Double(double value);  // a 64-bit field
  JsonWriter& String(std::string_view value);
  JsonWriter& OptionalString(const std::optional<std::string>& value);  // null when empty
  // Text that already is one complete JSON value (e.g. from another writer), written as is.
  JsonWriter& RawValue(std::string_view json);

  // True once one whole top-level value has been written.
  bool Complete() const { return _complete; }
  const std::string& Text() const { return _out; }
  std::string Take();

  // Appends `value` as a quoted, escaped JSON string.
  static void AppendQuoted(std::string& out, std::string_view value);

 private:
  struct Scope {
    bool isObject;
    int count;
    bool keyPending;
  };

  void BeforeValue();
  void NewLine(std::size_t depth);
  void EndScope(bool isObject);
  void AfterValue();
  std::string MemberForLog() const;

  Style _style;
  std::string _out;
  std::vector<Scope> _scopes;
  std::string _lastKey;
  bool _complete = false;
};

}  // namespace engine
