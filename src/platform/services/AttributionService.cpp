/*
 * Keeps one device id for the install in the data directory and delivers conversion data to a
 * listener from the worker. Start schedules a delayed job that takes the configured text or builds
 * the organic JSON, then calls the listener. The id is loaded or made on first request, which also
 * settles the first-launch flag the JSON reports. One mutex guards the id and that flag, the other
 * the listener, so a callback may ask for the device id but must not call ClearListener, which
 * would lock the same mutex twice.
 */
#include "platform/services/AttributionService.h"

#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Current.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"

namespace engine {

namespace {

// GetDeviceId stores the id with a newline after it, which has to go before LooksLikeDeviceId, as
// that accepts no white space.
std::string TrimmedDeviceId(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

bool LooksLikeDeviceId(const std::string& text) {
  if (text.size() < 8 || text.size() > 64) return false;
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Gives 32 hex digits with dashes before digits 8, 12, 16 and 20, so groups of 8-4-4-4-12 and 36
// characters, within the 8 to 64 that LooksLikeDeviceId accepts. The same seed gives the same id.
std::string NewDeviceId(const std::optional<std::uint64_t>& seed) {
  // The system's generator only when it is needed: each draw from it is a slow instruction.
  std::optional<std::random_device> device;
  if (!seed) device.emplace();
  std::mt19937_64 seeded(seed.value_or(0));
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    const auto bits = seed ? static_cast<unsigned>(seeded()) : static_cast<unsigned>((*device)());
    // The low four bits pick the digit: bits 0x2B leave 11, which is 'b'.
    id += "0123456789abcdef"[bits & 15u];
  }
  return id;
}

}  // namespace

LocalAttributionService::LocalAttributionService(std::filesystem::path dataDirectory, LocalAttributionOptions options,
                                                 ServiceTimeline* timeline)
    : _directory(std::move(dataDirectory)), _options(std::move(options)), _worker(timeline) {}

LocalAttributionService::~LocalAttributionService() { _worker.Stop(); }

std::string LocalAttributionService::GetDeviceId() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_deviceId) return *_deviceId;
  const auto path = _directory / DEVICE_ID_FILE;
  const FileReadResult stored = ReadDataFileResult(path);
  if (stored.status != ReadStatus::Missing) {
    if (stored.status == ReadStatus::Ok) {
      const std::string text = TrimmedDeviceId(stored.text);
      if (LooksLikeDeviceId(text)) {
        _deviceId = text;
        return text;
      }
    }
    Log::Error("attribution: the stored device id is unreadable; a new one is made");
    // The old id is what attribution knew this device by: kept beside the new one, not lost.
    SetAsideFile(path, stored.status == ReadStatus::Ok ? "corrupt" : "unreadable");
  }
  _deviceId = NewDeviceId(_options.deviceIdSeed);
  _firstLaunch = true;
  // Stored off the frame when a file writer runs: the id is known from here on either way.
  auto store = [directory = _directory, path, text = *_deviceId + "\n"] {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!AtomicWriteFile(path, text)) Log::Error("attribution: cannot store the device id in " + path.string());
  };
  // The job owns copies of the directory, path and text, so it needs nothing from this object when
  // it runs later.
  if (FileWriter* writer = Current<FileWriter>::TryGet()) {
    writer->Do(std::move(store));
  } else {
    store();
  }
  return *_deviceId;
}

std::string LocalAttributionService::OrganicConversionData() {
  // Called before the lock below is taken, since GetDeviceId locks the same mutex.
  const std::string id = GetDeviceId();  // also settles whether this is the first launch
  bool first;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    first = _firstLaunch;
  }
  nlohmann::ordered_json data;
  data[ConversionDataKeys::STATUS] = "Organic";
  data[ConversionDataKeys::MEDIA_SOURCE] = "organic";
  data[ConversionDataKeys::IS_FIRST_LAUNCH] = first;
  data[ConversionDataKeys::MESSAGE] = "organic install";
  return data.dump();
}

void LocalAttributionService::Start(const std::string& developerKey, const std::string& appId,
                                    IConversionDataListener* listener) {
  (void)developerKey;
  (void)appId;
  {
    std::lock_guard<std::mutex> lock(_listenerMutex);
    _listener = listener;
  }
  _worker.Schedule(_options.delaySeconds, [this] {
    const std::string data = _options.conversionData.empty() ? OrganicConversionData() : _options.conversionData;
    // Held through the callback, so ClearListener waits for a call under way; a job that comes
    // later finds null and returns.
    std::lock_guard<std::mutex> lock(_listenerMutex);
    if (_listener == nullptr) return;
    if (_options.fail) {
      _listener->OnConversionDataFail("no conversion data");
    } else {
      _listener->OnConversionDataSuccess(data);
    }
  });
}

void LocalAttributionService::ClearListener() {
  std::lock_guard<std::mutex> lock(_listenerMutex);
  _listener = nullptr;
}

}  // namespace engine
