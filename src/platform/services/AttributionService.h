#pragma once
// The attribution service: a device id of its own and the install's conversion data, delivered
// as a JSON text from the service's thread. The local service keeps its device id in the data
// directory ("attribution_device_id") and reports an organic install.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/ServiceWorker.h"

namespace engine {

// The keys of the conversion data's fields.
struct ConversionDataKeys {
  static constexpr const char* STATUS = "attribution_status";
  static constexpr const char* MEDIA_SOURCE = "media_source";
  static constexpr const char* SITE_ID = "site_id";
  static constexpr const char* KEYWORDS = "keywords";
  static constexpr const char* AGENCY = "agency";
  static constexpr const char* IS_FIRST_LAUNCH = "is_first_launch";
  static constexpr const char* CAMPAIGN = "campaign";
  static constexpr const char* CAMPAIGN_ID = "campaign_id";
  static constexpr const char* ADSET = "adset";
  static constexpr const char* ADSET_ID = "adset_id";
  static constexpr const char* AD_ID = "ad_id";
  static constexpr const char* ORIGINAL_COST = "original_cost";
  static constexpr const char* RETARGETING_CONVERSION_TYPE = "retargeting_conversion_type";
  static constexpr const char* MESSAGE = "message";
};

class IConversionDataListener {
 public:
  virtual ~IConversionDataListener() = default;
  virtual void OnConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void OnConversionDataFail(const std::string& error) = 0;
  virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  // Starts the service; the listener hears about the conversion data (from any thread).
  virtual void Start(const std::string& developerKey, const std::string& appId, IConversionDataListener* listener) = 0;
  // Forgets the listener; once it returns no call to it is running or will start.
  virtual void ClearListener() = 0;
  virtual std::string GetDeviceId() = 0;
};

struct LocalAttributionOptions {
  double delaySeconds = 0.2;
  // The conversion data to report, as it stands; empty for an organic install.
  std::string conversionData;
  bool fail = false;  // report a failure instead of data
  // A new device id is drawn from this seed when given (repeatable runs), else from the
  // system's entropy.
  std::optional<std::uint64_t> deviceIdSeed;
};

class LocalAttributionService final : public IAttributionService {
 public:
  static constexpr const char* DEVICE_ID_FILE = "attribution_device_id";

  explicit LocalAttributionService(std::filesystem::path dataDirectory, LocalAttributionOptions options = {},
                                   ServiceTimeline* timeline = nullptr);
  ~LocalAttributionService() override;

  void Start(const std::string& developerKey, const std::string& appId, IConversionDataListener* listener) override;
  void ClearListener() override;
  std::string GetDeviceId() override;

 private:
  std::string OrganicConversionData();

  std::filesystem::path _directory;
  LocalAttributionOptions _options;
  std::mutex _mutex;
  std::optional<std::string> _deviceId;
  bool _firstLaunch = false;
  std::mutex _listenerMutex;
  IConversionDataListener* _listener = nullptr;
  ServiceWorker _worker;
};

}  // namespace engine
