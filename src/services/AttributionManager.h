#pragma once
// Receives the attribution service's conversion data and passes it on, on the main thread,
// to whoever listens (start-up connects the ad manager). Also hands out the service's
// device id. The notification may come from any thread: it is kept as the one pending action
// and run by the next frame update (a later one replaces one not yet run).
// A component on a scene object of its own (Create); outside a scene, call Update() yourself.
#include <functional>
#include <mutex>
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/services/AttributionService.h"

namespace game {

class AttributionManager final : public engine::Component, private engine::IConversionDataListener {
 public:
  explicit AttributionManager(engine::IAttributionService& service);
  ~AttributionManager() override;
  AttributionManager(const AttributionManager&) = delete;
  AttributionManager& operator=(const AttributionManager&) = delete;

  // A new scene object "AttributionManager" in the current scene, with the manager on it.
  static AttributionManager* Create(engine::IAttributionService& service);
  // The current manager (see Current<T>); Init makes this one current if none is.
  static AttributionManager* Instance();

  // Stores the developer key and application id and starts the service with them.
  void Init(const std::string& key, const std::string& appId);
  std::string GetAttributionId();
  static const std::string& Key();
  static const std::string& AppId();

  // The frame update: runs the pending action.
  void Update();

  engine::Event<const std::string&> ReceiveConversionData;

 protected:
  void Update(float dt) override {
    (void)dt;
    Update();
  }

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
  bool _installedAsCurrent = false;
};

}  // namespace game
