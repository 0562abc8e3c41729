#pragma once
// Receives the attribution service's conversion data and passes it on, on the main thread,
// to whoever listens (start-up connects the ad manager). Also hands out the service's
// device id. The notification may come from any thread: it is kept as the one pending action
// and run by the next frame update (a later one replaces one not yet run).
#include <functional>
#include <mutex>
#include <string>

#include "platform/core/Event.h"
#include "platform/services/AttributionService.h"

namespace game {

class AttributionManager final : private engine::IConversionDataListener {
 public:
  explicit AttributionManager(engine::IAttributionService& service);
  ~AttributionManager() override;
  AttributionManager(const AttributionManager&) = delete;
  AttributionManager& operator=(const AttributionManager&) = delete;

  static AttributionManager* Instance();

  // Stores the developer key and application id and starts the service with them.
  void Init(const std::string& key, const std::string& appId);
  std::string GetAttributionId();
  static const std::string& Key();
  static const std::string& AppId();

  // The frame update: runs the pending action.
  void Update();

  engine::Event<const std::string&> ReceiveConversionData;

 private:
  void OnConversionDataSuccess(const std::string& conversionData) override;
  void OnConversionDataFail(const std::string& error) override;
  void OnAppOpenAttribution(const std::string& attributionData) override;
  void OnAppOpenAttributionFailure(const std::string& error) override;

  engine::IAttributionService& _service;
  std::string _key;
  std::string _appId;
  std::mutex _mutex;
  std::function<void()> MainThreadAction;
};

}  // namespace game
