/*
 * Parses JSON text and converts its values into typed fields, turning each failure into a message
 * instead of an exception. ParseJson checks the nesting depth before it builds a document. The
 * JsonToValue overloads then check kind and range, and write the output only once the value is
 * known to fit. JsonObjectReader looks up members by name and gathers the messages under its
 * context until the caller logs them.
 */
#include "platform/core/JsonRead.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Callers that don't want the reason pass null, so the messages go through here.
void SetProblem(std::string* problem, std::string text) {
  if (problem != nullptr) *problem = std::move(text);
}

std::string Expected(const char* wanted, const Json& value) {
  return std::string("expected ") + wanted + ", found " + JsonKindName(value);
}

// Deepest nesting of arrays and objects, counted outside strings; stops early past the limit.
int NestingDepth(std::string_view text, int limit) {
  // Brackets inside strings don't count: [{"a":"[["}] has depth 2.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and an escaped backslash does not escape the quote behind it.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// An integer out of any JSON number, when it is whole and within [low, high].
template <typename T>
bool WholeNumber(const Json& value, T& out, std::string* problem, const char* wanted) {
  constexpr auto low = std::numeric_limits<T>::min();
  constexpr auto high = std::numeric_limits<T>::max();
  // is_number_integer is also true for unsigned values, so they are excluded here; read as int64,
  // those above its maximum would turn negative.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    std::int64_t v = value.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(low) || v > static_cast<std::int64_t>(high)) {
      SetProblem(problem, "number " + std::to_string(v) + " is out of range for " + wanted);
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  if (value.is_number_unsigned()) {
    std::uint64_t v = value.get<std::uint64_t>();
    // An unsigned value can only be too large, so one bound is enough: 3000000000 fails for a
    // 32-bit field and fits a 64-bit one.
    if (v > static_cast<std::uint64_t>(high)) {
      SetProblem(problem, "number " + std::to_string(v) + " is out of range for " + wanted);
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  if (value.is_number_float()) {
    // Whole numbers written with a point or exponent are accepted: 5.0 gives 5 and 1e3 gives 1000,
    // while 5.5 is refused. The range check has to come before the cast, because casting a double
    // that does not fit is undefined behaviour.
    double v = value.get<double>();
    // 2^63 and up do not fit an int64; compare in double, where both bounds are exact.
    // For signed types -low is high + 1 (exact in double): the whole values below it fit.
    if (!std::isfinite(v) || v < static_cast<double>(low) || v >= -static_cast<double>(low)) {
      SetProblem(problem, "number " + value.dump() + " is out of range for " + wanted);
      return false;
    }
    if (std::trunc(v) != v) {
      SetProblem(problem, "number " + value.dump() + " is not whole, expected " + wanted);
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  SetProblem(problem, Expected(wanted, value));
  return false;
}

}  // namespace

// The names carry their article so that they fit straight into "expected ..., found ...". The kind
// follows how the number is stored, so 5.0 also counts as a number with a fraction.
const char* JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number with a fraction";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
  }
  return "something else";
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    SetProblem(error, "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return std::nullopt;
  }
  try {
    // The parser throws on bad syntax and on text left over after the first value; both end up in
    // the catch below.
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    SetProblem(error, e.what());
    return std::nullopt;
  }
}

bool JsonToValue(const Json& value, bool& out, std::string* problem) {
  if (!value.is_boolean()) {
    SetProblem(problem, Expected("a bool", value));
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool JsonToValue(const Json& value, std::int32_t& out, std::string* problem) {
  return WholeNumber(value, out, problem, "a 32-bit integer");
}

bool JsonToValue(const Json& value, std::int64_t& out, std::string* problem) {
  return WholeNumber(value, out, problem, "a 64-bit integer");
}

// Integers are accepted as well, so a field of this type can be saved as 2 or 2.0.
bool JsonToValue(const Json& value, double& out, std::string* problem) {
  if (!value.is_number()) {
    SetProblem(problem, Expected("a number", value));
    return false;
  }
  double v = value.get<double>();
  if (!std::isfinite(v)) {
    SetProblem(problem, "number is not finite");
    return false;
  }
  out = v;
  return true;
}

// Goes through the double overload for the kind and finiteness checks, then tests the float range
// before narrowing: 1e39 is a fine double but fails here.
bool JsonToValue(const Json& value, float& out, std::string* problem) {
  double v = 0;
  if (!JsonToValue(value, v, problem)) return false;
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) {
    SetProblem(problem, "number " + value.dump() + " is out of range for a 32-bit float");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool JsonToValue(const Json& value, std::string& out, std::string* problem) {
  if (!value.is_string()) {
    SetProblem(problem, Expected("a string", value));
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// A JSON null is a real value here: it clears the field and counts as success, unlike a missing
// member, which leaves the field alone.
bool JsonToValue(const Json& value, std::optional<std::string>& out, std::string* problem) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  if (!value.is_string()) {
    SetProblem(problem, Expected("a string or null", value));
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// Only a reference to the object is kept, so it must outlive the reader. A value of another kind
// is reported once here; after that every lookup finds nothing and adds no further message.
JsonObjectReader::JsonObjectReader(const Json& object, std::string context)
    : _object(object), _context(std::move(context)) {
  if (!_object.is_object()) {
    _problems.push_back(_context + ": " + Expected("an object", _object));
  }
}

// The pointer leads into the document itself and holds only while that document exists and is not
// changed.
const Json* JsonObjectReader::Member(std::string_view name) const {
  if (!_object.is_object()) return nullptr;
  auto it = _object.find(name);
  return it == _object.end() ? nullptr : &*it;
}

// Null means either missing or of the wrong kind; only the second leaves a problem behind.
const Json* JsonObjectReader::Object(std::string_view name) {
  const Json* member = Member(name);
  if (member == nullptr || member->is_object()) return member;
  AddProblem(name, Expected("an object", *member));
  return nullptr;
}

const Json* JsonObjectReader::Array(std::string_view name) {
  const Json* member = Member(name);
  if (member == nullptr || member->is_array()) return member;
  AddProblem(name, Expected("an array", *member));
  return nullptr;
}

// Gives texts such as: table_save.json: member "score": expected a string, found null. For array
// elements the vector Read passes a name with an index, such as scores[2].
void JsonObjectReader::AddProblem(std::string_view member, std::string_view problem) {
  _problems.push_back(_context + ": member \"" + std::string(member) + "\": " + std::string(problem));
}

// The list is not cleared, so a second call logs the same lines again.
void JsonObjectReader::LogProblems() const {
  for (const auto& problem : _problems) Log::Error(problem);
}

}  // namespace engine
