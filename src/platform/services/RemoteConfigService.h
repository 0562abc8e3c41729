#pragma once
// The remote configuration service: defaults registered by key, one asynchronous
// fetch-and-activate, and numeric and text views of each value.
//
// The local service fetches from "remote_config.json" in the data directory (a JSON object of
// key -> value) on its worker; the completion is queued and runs on the main thread
// when the owner calls DispatchCompletions() from its frame update. Values whose type does not
// fit the registered default, and files that do not parse, are refused with an error line:
// the defaults stay in force.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/services/ServiceWorker.h"

namespace engine {

using RemoteDefaultValue = std::variant<std::int32_t, float, double, std::string>;

struct RemoteConfigDefault {
  std::string key;
  RemoteDefaultValue value;
  // The reader takes the text view of this key and parses it itself: any fetched value is
  // activated as it stands, whatever the type of the default.
  bool readAsText = false;
};

enum class RemoteValueSource { Static, Default, Remote };
enum class FetchStatus { Success, Failure, Cancelled };

// One value as the service holds it. A number also has its text; a text has a number when
// it reads as one (else 0).
class RemoteConfigValue {
 public:
  RemoteConfigValue() = default;
  static RemoteConfigValue FromText(std::string text, RemoteValueSource source);
  static RemoteConfigValue FromNumber(double number, std::string text, RemoteValueSource source);

  double DoubleValue() const { return _number; }
  const std::string& StringValue() const { return _text; }
  bool BooleanValue() const;
  RemoteValueSource Source() const { return _source; }

 private:
  std::string _text;
  double _number = 0.0;
  RemoteValueSource _source = RemoteValueSource::Static;
};

// Text of a registered default as the service's text view shows it ("18", "30", "0.03").
std::string DefaultText(const RemoteDefaultValue& value);
// Strict decimal reading of a whole text as a finite number.
std::optional<double> ParseFiniteNumber(const std::string& text);

// A document fetched from somewhere other than the local file, and where it came from (said in
// the log line when its values are activated).
struct RemoteDocument {
  std::string text;
  std::string origin;
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  virtual void SetDefaults(const std::vector<RemoteConfigDefault>& defaults) = 0;
  // Fetches and activates; `completion` later runs on the main thread, whatever the outcome.
  virtual void FetchAndActivate(std::function<void(FetchStatus)> completion) = 0;
  virtual RemoteConfigValue GetValue(const std::string& key) = 0;
  // Runs the completions that are due; call on the main thread (once a frame).
  virtual void DispatchCompletions() = 0;
};

class LocalRemoteConfigService final : public IRemoteConfigService {
 public:
  static constexpr const char* FILE_NAME = "remote_config.json";

  explicit LocalRemoteConfigService(std::filesystem::path dataDirectory, double fetchDelaySeconds = 0.0,
                                    ServiceTimeline* timeline = nullptr);
  ~LocalRemoteConfigService() override;

  void SetDefaults(const std::vector<RemoteConfigDefault>& defaults) override;
  void FetchAndActivate(std::function<void(FetchStatus)> completion) override;
  RemoteConfigValue GetValue(const std::string& key) override;
  void DispatchCompletions() override;

  bool HasPendingCompletions() const;

  // Fetches from `source` instead of the local file: the fetch runs on a thread of its own
  // (it waits on the network, never on the frame), and nothing is activated when it gives
  // nothing. On the game's clock (scripted runs), the next DispatchCompletions waits for it, so
  // its completion comes in the same frame whatever the network's speed. Set before the first
  // fetch.
  using DocumentSource = std::function<std::optional<RemoteDocument>()>;
  void SetDocumentSource(DocumentSource source);
  // The same through an asynchronous transport (the browser: no threads): the source is asked
  // on the main thread and calls back there, once, with the document or nothing.
  using DocumentCallback = std::function<void(std::optional<RemoteDocument>)>;
  using AsyncDocumentSource = std::function<void(DocumentCallback)>;
  void SetAsyncDocumentSource(AsyncDocumentSource source);
  bool HasDocumentSource() const;

 private:
  FetchStatus FetchOnWorker();
  // Checks every value of `text` against its default and activates those that fit.
  FetchStatus Activate(const std::string& text, const std::string& where, const std::string& origin);

  std::filesystem::path _directory;
  double _fetchDelaySeconds;
  mutable std::mutex _mutex;
  std::map<std::string, RemoteDefaultValue> _defaults;
  std::set<std::string> _textKeys;
  std::map<std::string, RemoteConfigValue> _active;
  std::vector<std::function<void()>> _completions;
  DocumentSource _source;
  AsyncDocumentSource _asyncSource;
  bool _asyncAsked = false;
  // The asynchronous answer checks it: the service may be gone when the answer comes.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  std::thread _sourceThread;
  ServiceWorker _worker;
};

}  // namespace engine
