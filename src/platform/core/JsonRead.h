#pragma once
// Reading JSON documents: a parse that reports instead of throwing, and lenient typed reads for
// record readers. A member that is missing keeps the record's default silently; a member of the
// wrong type, or a number the field cannot hold (beyond int32, a fraction for an integer field,
// beyond the float range), keeps the default and is reported, so the caller can log it. Nothing
// wraps around or is truncated silently.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Parses `text`; nullopt and a one-line `error` (may be null) when it is not one JSON value.
// Documents nested deeper than kMaxJsonDepth, or with more than kMaxJsonMembers object members
// in all, are refused too. Parsing takes time linear in the text.
inline constexpr int kMaxJsonDepth = 256;
inline constexpr std::size_t kMaxJsonMembers = 1000000;
std::optional<Json> ParseJson(std::string_view text, std::string* error);

// Converts one value into a field type. On failure `out` is untouched and `problem` (may be
// null) says why, e.g. "expected an integer, found a string".
bool JsonToValue(const Json& value, bool& out, std::string* problem);
bool JsonToValue(const Json& value, std::int32_t& out, std::string* problem);
bool JsonToValue(const Json& value, std::int64_t& out, std::string* problem);
bool JsonToValue(const Json& value, float& out, std::string* problem);
bool JsonToValue(const Json& value, double& out, std::string* problem);
bool JsonToValue(const Json& value, std::string& out, std::string* problem);
bool JsonToValue(const Json& value, std::optional<std::string>& out, std::string* problem);

// "a string", "an integer", ... for messages.
const char* JsonKindName(const Json& value);

// Reads the members of one object into record fields, collecting what was wrong.
//
//   JsonObjectReader reader(json, "table_save.json");
//   reader.Read("score", data.score);
//   if (!reader.Problems().empty()) reader.LogProblems();
class JsonObjectReader final {
 public:
  // `context` names the document or object in problem texts ("profile_save.json", "data").
  JsonObjectReader(const Json& object, std::string context);

  // True when the member existed and was stored. Missing: false, no problem.
  template <typename T>
  bool Read(std::string_view name, T& target) {
    const Json* member = Member(name);
    if (member == nullptr) return false;
    std::string problem;
    if (JsonToValue(*member, target, &problem)) return true;
    AddProblem(name, problem);
    return false;
  }

  // Arrays: elements that cannot be converted are skipped and reported.
  template <typename T>
  bool Read(std::string_view name, std::vector<T>& target) {
    const Json* member = Array(name);
    if (member == nullptr) return false;
    std::vector<T> values;
    values.reserve(member->size());
    for (std::size_t i = 0; i < member->size(); ++i) {
      T value{};
      std::string problem;
      if (JsonToValue((*member)[i], value, &problem)) {
        values.push_back(std::move(value));
      } else {
        AddProblem(std::string(name) + "[" + std::to_string(i) + "]", problem);
      }
    }
    target = std::move(values);
    return true;
  }

  // The member, or null when missing (or when this is not an object).
  const Json* Member(std::string_view name) const;
  // The member if it is an object / an array; null when missing, reported when of another kind.
  const Json* Object(std::string_view name);
  const Json* Array(std::string_view name);

  bool IsObject() const { return _object.is_object(); }
  const std::vector<std::string>& Problems() const { return _problems; }
  // One error line per problem.
  void LogProblems() const;
  void AddProblem(std::string_view member, std::string_view problem);

 private:
  const Json& _object;
  std::string _context;
  std::vector<std::string> _problems;
};

}  // namespace engine
