/*
 * Keeps configuration values by key and replaces registered defaults with fetched ones that pass a
 * type and range check. FetchAndActivate takes one of three routes: an asynchronous source, a
 * blocking source on its own thread, or a delayed worker job that reads the local file. Document
 * text from each route goes through Activate into _active, where GetValue looks before it turns to
 * the defaults. The outcome is then queued for DispatchCompletions to deliver. One mutex guards
 * the tables, sources and queue, and is not held while a document is parsed or a callback runs.
 * Defaults need to be registered before activation, since entries are checked against them there.
 */
#include "platform/services/RemoteConfigService.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Files.h"
#include "platform/core/FloatChars.h"
#include "platform/core/JsonNumberText.h"

namespace engine {

RemoteConfigValue RemoteConfigValue::FromText(std::string text, RemoteValueSource source) {
  RemoteConfigValue value;
  // Parsed before the move below takes the text away. "12" gives 12 and "abc" gives 0.
  value._number = ParseFiniteNumber(text).value_or(0.0);
  value._text = std::move(text);
  value._source = source;
  return value;
}

RemoteConfigValue RemoteConfigValue::FromNumber(double number, std::string text, RemoteValueSource source) {
  RemoteConfigValue value;
  // Keeps DoubleValue finite for its readers; the text stays as it was given.
  value._number = std::isfinite(number) ? number : 0.0;
  value._text = std::move(text);
  value._source = source;
  return value;
}

bool RemoteConfigValue::BooleanValue() const {
  // The match is exact and case-sensitive. A fetched number 1 has the text "1" and reads as true,
  // while 2 or "TRUE" reads as false.
  return _text == "true" || _text == "1" || _text == "yes" || _text == "on";
}

// Spaces and tabs around the number are skipped and a leading plus is dropped, so " +5 " reads as
// 5. Blank text gives none, not 0, which lets Activate tell a missing number from a real zero.
std::optional<double> ParseFiniteNumber(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (begin == end) return std::nullopt;
  if (text[begin] == '+') ++begin;
  const std::optional<double> number = ParseDoubleChars(std::string_view(text).substr(begin, end - begin));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

namespace {

std::string NumberText(double number) {
  // Below 9.0e15 a whole double is exact and fits a long long, so 18.0 becomes "18". Fractions and
  // larger numbers take the other path.
  if (std::trunc(number) == number && std::fabs(number) < 9.0e15) {
    return std::to_string(static_cast<long long>(number));
  }
  return PlainNumberText(number);
}

const char* TypeName(const RemoteDefaultValue& value) {
  // The case numbers follow the order of the alternatives in RemoteDefaultValue. Reordering them
  // would change the meaning of this switch, the others on index() and the comparisons with 3 in
  // Activate.
  switch (value.index()) {
    case 0:
      return "an integer";
    case 1:
      return "a float";
    case 2:
      return "a double";
    default:
      return "a string";
  }
}

// Whether a number fits the type of the registered default.
bool FitsDefault(const RemoteDefaultValue& def, double number) {
  if (!std::isfinite(number)) return false;
  switch (def.index()) {
    case 0: {
      // The fraction is cut for the range test alone: 2147483647.9 passes and 2147483648 does not,
      // and an accepted number is stored with its fraction.
      const double whole = std::trunc(number);
      return whole >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
             whole <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
    }
    case 1:
      return std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max());
    default:
      return true;
  }
}

}  // namespace

std::string DefaultText(const RemoteDefaultValue& value) {
  switch (value.index()) {
    case 0:
      return std::to_string(std::get<0>(value));
    case 1:
      return PlainNumberText(std::get<1>(value));
    case 2:
      return PlainNumberText(std::get<2>(value));
    default:
      return std::get<3>(value);
  }
}

LocalRemoteConfigService::LocalRemoteConfigService(std::filesystem::path dataDirectory, double fetchDelaySeconds,
                                                   ServiceTimeline* timeline)
    : _directory(std::move(dataDirectory)), _fetchDelaySeconds(fetchDelaySeconds), _worker(timeline) {}

LocalRemoteConfigService::~LocalRemoteConfigService() {
  // The worker's jobs and the source thread both use this object, so both must end before the
  // members go. A local fetch still waiting is dropped together with its completion. Destroying a
  // joinable std::thread would terminate the program.
  _worker.Stop();
  // The source's own time-out bounds this wait.
  if (_sourceThread.joinable()) _sourceThread.join();
}

void LocalRemoteConfigService::SetDocumentSource(DocumentSource source) {
  std::lock_guard<std::mutex> lock(_mutex);
  _source = std::move(source);
}

void LocalRemoteConfigService::SetAsyncDocumentSource(AsyncDocumentSource source) {
  std::lock_guard<std::mutex> lock(_mutex);
  _asyncSource = std::move(source);
}

bool LocalRemoteConfigService::HasDocumentSource() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return static_cast<bool>(_source) || static_cast<bool>(_asyncSource);
}

void LocalRemoteConfigService::SetDefaults(const std::vector<RemoteConfigDefault>& defaults) {
  std::lock_guard<std::mutex> lock(_mutex);
  for (const auto& entry : defaults) {
    // A key registered twice keeps the later default.
    _defaults[entry.key] = entry.value;
    if (entry.readAsText) _textKeys.insert(entry.key);
  }
}

RemoteConfigValue LocalRemoteConfigService::GetValue(const std::string& key) {
  std::lock_guard<std::mutex> lock(_mutex);
  // Returned as a copy made under the lock, so a later activation cannot change what the caller
  // holds.
  if (auto it = _active.find(key); it != _active.end()) return it->second;
  if (auto it = _defaults.find(key); it != _defaults.end()) {
    const auto& def = it->second;
    switch (def.index()) {
      case 0:
        return RemoteConfigValue::FromNumber(std::get<0>(def), DefaultText(def), RemoteValueSource::Default);
      case 1:
        return RemoteConfigValue::FromNumber(std::get<1>(def), DefaultText(def), RemoteValueSource::Default);
      case 2:
        return RemoteConfigValue::FromNumber(std::get<2>(def), DefaultText(def), RemoteValueSource::Default);
      default:
        return RemoteConfigValue::FromText(std::get<3>(def), RemoteValueSource::Default);
    }
  }
  return RemoteConfigValue{};  // unknown key: empty text, number 0
}

void LocalRemoteConfigService::FetchAndActivate(std::function<void(FetchStatus)> completion) {
  // The sources are copied under the lock and called after it is released, because their answers
  // lock the same mutex in Activate.
  DocumentSource source;
  AsyncDocumentSource asyncSource;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    source = _source;
    if (_asyncSource && !_asyncAsked) {
      asyncSource = _asyncSource;
      // Set under the same lock as the test, so the asynchronous source is asked at most once in
      // the life of the service.
      _asyncAsked = true;
    }
  }
  if (asyncSource) {
    std::weak_ptr<int> alive = _alive;
    asyncSource([this, alive, completion = std::move(completion)](std::optional<RemoteDocument> document) {
      // Tested before any member is touched: the captured this is a bare pointer and dangles once
      // the service is destroyed.
      if (alive.expired()) return;
      const FetchStatus status =
          document ? Activate(document->text, "remote config", document->origin) : FetchStatus::Failure;
      std::lock_guard<std::mutex> lock(_mutex);
      if (completion) _completions.push_back([completion, status] { completion(status); });
    });
    return;
  }
  // Assigning to a std::thread that is still joinable would terminate the program, so a new one
  // starts only when there is none or the last was joined.
  if (source && !_sourceThread.joinable()) {
    _sourceThread = std::thread([this, source, completion = std::move(completion)] {
      const std::optional<RemoteDocument> document = source();
      const FetchStatus status =
          document ? Activate(document->text, "remote config", document->origin) : FetchStatus::Failure;
      // Queued after Activate has returned, so a completion that calls GetValue already sees the
      // new values.
      std::lock_guard<std::mutex> lock(_mutex);
      if (completion) _completions.push_back([completion, status] { completion(status); });
    });
    return;
  }
  _worker.Schedule(_fetchDelaySeconds, [this, completion = std::move(completion)] {
    const FetchStatus status = FetchOnWorker();
    std::lock_guard<std::mutex> lock(_mutex);
    if (completion) _completions.push_back([completion, status] { completion(status); });
  });
}

FetchStatus LocalRemoteConfigService::FetchOnWorker() {
  const auto path = _directory / FILE_NAME;
  const auto text = ReadDataFile(path);
  if (!text) return FetchStatus::Failure;  // nothing to fetch: like having no network
  // The empty origin leaves out the log line that counts the activated values.
  return Activate(*text, FILE_NAME, std::string());
}

FetchStatus LocalRemoteConfigService::Activate(const std::string& text, const std::string& where,
                                               const std::string& origin) {
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  // Text that fails here, such as an empty file or "[1]", leaves the values already active
  // untouched.
  if (document.is_discarded() || !document.is_object()) {
    Log::Error(where + " is not a JSON object; the defaults stay in force");
    return FetchStatus::Failure;
  }

  std::map<std::string, RemoteConfigValue> fetched;
  std::map<std::string, RemoteDefaultValue> defaults;
  std::set<std::string> textKeys;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Working on copies keeps the mutex free during the checks and their logging, so GetValue is
    // not held up meanwhile.
    defaults = _defaults;
    textKeys = _textKeys;
  }
  for (const auto& entry : document.items()) {
    // Plain references, not a structured binding: the lambda below captures the key.
    const std::string& key = entry.key();
    const nlohmann::json& value = entry.value();
    const auto def = defaults.find(key);
    const bool numericDefault = def != defaults.end() && def->second.index() != 3;
    const bool textDefault = def != defaults.end() && def->second.index() == 3;
    // This only logs; the branch that calls it must also skip the entry.
    auto refuse = [&](const char* why) {
      Log::ErrorF("{}: the value of \"{}\" {}; the default is kept", where, key, why);
    };

    // Type and range checks are bypassed for these keys: the number 18.0 arrives as "18" and true
    // as "true". Null, arrays and objects are not let through and end in the refusal at the
    // bottom.
    if (textKeys.count(key) != 0 && (value.is_string() || value.is_boolean() || value.is_number())) {
      // Its reader parses the text: a value that does not read as its type still arrives.
      std::string textValue = value.is_string()   ? value.get<std::string>()
                              : value.is_number() ? NumberText(value.get<double>())
                                                  : value.dump();
      fetched[key] = RemoteConfigValue::FromText(std::move(textValue), RemoteValueSource::Remote);
      continue;
    }
    if (value.is_number()) {
      const double number = value.get<double>();
      if (textDefault) {
        refuse("is a number, not a string");
        continue;
      }
      if (numericDefault && !FitsDefault(def->second, number)) {
        refuse((std::string("does not fit ") + TypeName(def->second)).c_str());
        continue;
      }
      // Reached by keys without a default, for which FitsDefault was not asked.
      if (!std::isfinite(number)) {
        refuse("is not a finite number");
        continue;
      }
      fetched[key] = RemoteConfigValue::FromNumber(number, NumberText(number), RemoteValueSource::Remote);
    } else if (value.is_string()) {
      std::string textValue = value.get<std::string>();
      if (numericDefault) {
        // Consoles store numbers as text; accept a text that reads as a fitting number.
        const auto number = ParseFiniteNumber(textValue);
        if (!number) {
          refuse("is not a number");
          continue;
        }
        if (!FitsDefault(def->second, *number)) {
          refuse((std::string("does not fit ") + TypeName(def->second)).c_str());
          continue;
        }
        // The text is kept as written, so for a numeric default " +30 " has the number 30 and the
        // text " +30 ".
        fetched[key] = RemoteConfigValue::FromNumber(*number, std::move(textValue), RemoteValueSource::Remote);
      } else {
        fetched[key] = RemoteConfigValue::FromText(std::move(textValue), RemoteValueSource::Remote);
      }
    } else if (value.is_boolean() && def == defaults.end()) {
      // Without a default there is no type to contradict, so true is held as the number 1 with the
      // text "true", which BooleanValue recognizes.
      fetched[key] = RemoteConfigValue::FromNumber(value.get<bool>() ? 1.0 : 0.0, value.get<bool>() ? "true" : "false",
                                                   RemoteValueSource::Remote);
    } else {
      // Null, arrays and objects end here, as does a boolean for a key that has a default and is
      // not read as text.
      refuse(def == defaults.end() ? "is not a number or a string"
                                   : (std::string("is not ") + TypeName(def->second)).c_str());
    }
  }

  if (!origin.empty()) Log::InfoF("remote config: {} values activated from {}", fetched.size(), origin);
  std::lock_guard<std::mutex> lock(_mutex);
  // The values are merged in under one lock, so no reader meets a half-activated document. Keys
  // that are refused or absent keep whatever value they had.
  for (auto& [key, value] : fetched) _active[key] = std::move(value);  // activate
  // Success means the document was readable; it is returned even if entries were refused or the
  // object was empty.
  return FetchStatus::Success;
}

void LocalRemoteConfigService::DispatchCompletions() {
  // A run on the game's clock does not let its frames run ahead of the fetch from a server: it
  // waits here (at most the fetch's time-out), so the values arrive in the same frame however
  // fast the network is.
  if (_worker.OnGameClock() && _sourceThread.joinable()) _sourceThread.join();
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Swapping the queue out lets completions run without the lock, so they may call GetValue or
    // start another fetch. One queued meanwhile waits for the next call.
    due.swap(_completions);
  }
  for (auto& completion : due) completion();
}

bool LocalRemoteConfigService::HasPendingCompletions() const {
  std::lock_guard<std::mutex> lock(_mutex);
  // A fetch still under way does not count; only an outcome already queued does.
  return !_completions.empty();
}

}  // namespace engine
