/*
 * Builds JSON text in one growing string, with a stack of open scopes that decides where commas,
 * line breaks and member names may go. A scalar value runs BeforeValue, appends its text and then
 * runs AfterValue. A container splits that pair: its Begin call runs BeforeValue and EndScope runs
 * AfterValue, so the whole container counts as one value of its parent. In an object Key must come
 * before each value and writes the separators; in an array BeforeValue writes them.
 */
#include "platform/core/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/core/JsonNumberText.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i, char32_t& codePoint) {
  // Plain char may be signed, and bytes from 0x80 up would then compare as negative in the range
  // tests below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  std::size_t length;
  char32_t cp;
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, so starting at 0xC2 spares
    // two-byte sequences the minimum check further down.
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the loop below from
  // reading past the view.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  codePoint = cp;
  return length;
}

void AppendUnicodeEscape(std::string& out, char32_t cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(cp >> shift) & 0xF]);
}

}  // namespace

JsonWriter::JsonWriter(Style style) : _style(style) { _out.reserve(256); }

void JsonWriter::AppendQuoted(std::string& out, std::string_view value) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < value.size()) {
    // Most text is plain ASCII that needs no escape: copy such runs in one go.
    std::size_t run = i;
    while (run < value.size()) {
      auto c = static_cast<unsigned char>(value[run]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(value.substr(i, run - i));
      i = run;
      // Going back to the loop condition matters when the run reached the end: the decoder below
      // needs at least one byte at i.
      continue;
    }
    char32_t cp = 0;
    std::size_t length = Utf8SequenceLength(value, i, cp);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
      // Only one byte is skipped, so valid text right after a broken lead byte survives, and a
      // truncated E2 82 yields two replacement characters.
      ++i;
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case 0x85:
      case 0x2028:
      case 0x2029:
        AppendUnicodeEscape(out, cp);
        break;
      default:
        if (cp < 0x20) {
          AppendUnicodeEscape(out, cp);
        } else {
          out.append(value.substr(i, length));
        }
    }
    i += length;
  }
  out.push_back('"');
}

void JsonWriter::NewLine(std::size_t depth) {
  if (_style == Style::Compact) return;
  _out.push_back('\n');
  _out.append(depth * 2, ' ');
}

void JsonWriter::BeforeValue() {
  if (_complete) throw std::logic_error("JsonWriter: a second top-level value");
  if (_scopes.empty()) return;
  Scope& scope = _scopes.back();
  if (scope.isObject) {
    if (!scope.keyPending) throw std::logic_error("JsonWriter: a member value without a name");
    // The name is used up here; its comma and line break were already written by Key.
    scope.keyPending = false;
    return;
  }
  if (scope.count > 0) _out.push_back(',');
  NewLine(_scopes.size());
}

void JsonWriter::AfterValue() {
  if (_scopes.empty()) {
    // From here on any further value throws until Take resets the writer.
    _complete = true;
  } else {
    ++_scopes.back().count;
  }
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  if (_scopes.empty() || !_scopes.back().isObject) {
    throw std::logic_error("JsonWriter: a member name outside an object");
  }
  Scope& scope = _scopes.back();
  if (scope.keyPending) throw std::logic_error("JsonWriter: two member names in a row");
  if (scope.count > 0) _out.push_back(',');
  NewLine(_scopes.size());
  AppendQuoted(_out, name);
  _out += _style == Style::Compact ? ":" : ": ";
  // The member is counted only once its value is finished, so this flag is what catches a second
  // name or a closing brace in between.
  scope.keyPending = true;
  _lastKey.assign(name);
  return *this;
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  _out.push_back('{');
  _scopes.push_back(Scope{true, 0, false});
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  _out.push_back('[');
  _scopes.push_back(Scope{false, 0, false});
  return *this;
}

void JsonWriter::EndScope(bool isObject) {
  if (_scopes.empty() || _scopes.back().isObject != isObject) {
    throw std::logic_error(isObject ? "JsonWriter: EndObject without an open object"
                                    : "JsonWriter: EndArray without an open array");
  }
  Scope scope = _scopes.back();
  if (scope.keyPending) throw std::logic_error("JsonWriter: a member name without a value");
  // Popping first makes the closing bracket line up with the parent's depth, and lets AfterValue
  // count the container in the parent scope. An empty container gets no line break.
  _scopes.pop_back();
  if (scope.count > 0) NewLine(_scopes.size());
  _out.push_back(isObject ? '}' : ']');
  AfterValue();
}

JsonWriter& JsonWriter::EndObject() {
  EndScope(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  EndScope(false);
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  _out += "null";
  AfterValue();
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  _out += value ? "true" : "false";
  AfterValue();
  return *this;
}

JsonWriter& JsonWriter::Int(std::int32_t value) { return Int64(value); }

JsonWriter& JsonWriter::Int64(std::int64_t value) {
  BeforeValue();
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room and its error code needs no check.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  _out.append(buffer, result.ptr);
  AfterValue();
  return *this;
}

// Inside an object the last name is the right one even after BeforeValue cleared the pending flag,
// because Key has to directly precede the value.
std::string JsonWriter::MemberForLog() const {
  if (!_scopes.empty() && _scopes.back().isObject) return "member \"" + _lastKey + "\"";
  return "an array element or top-level value";
}

JsonWriter& JsonWriter::Float(float value) {
  BeforeValue();
  if (std::isfinite(value)) {
    _out += FloatText(value);
  } else {
    Log::ErrorF("JsonWriter: {} is not a finite number, written as 0.0", MemberForLog());
    _out += "0.0";
  }
  AfterValue();
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  BeforeValue();
  if (std::isfinite(value)) {
    _out += DoubleText(value);
  } else {
    Log::ErrorF("JsonWriter: {} is not a finite number, written as 0.0", MemberForLog());
    _out += "0.0";
  }
  AfterValue();
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  AppendQuoted(_out, value);
  AfterValue();
  return *this;
}

JsonWriter& JsonWriter::OptionalString(const std::optional<std::string>& value) {
  return value ? String(*value) : Null();
}

// The text is neither checked nor indented again, so it keeps its own layout inside an indented
// document.
JsonWriter& JsonWriter::RawValue(std::string_view json) {
  BeforeValue();
  _out.append(json);
  AfterValue();
  return *this;
}

std::string JsonWriter::Take() {
  std::string text = std::move(_out);
  // A moved-from string has unspecified content, so it is cleared explicitly. The writer can then
  // start a new document in the same style.
  _out.clear();
  _scopes.clear();
  _complete = false;
  return text;
}

}  // namespace engine
