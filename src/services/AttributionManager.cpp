/*
 * Carries the attribution service's conversion data over to the thread that runs Update. Init
 * starts the service with this object as listener; a success callback puts a closure into the one
 * slot guarded by the mutex, and the next Update takes it out and raises ReceiveConversionData.
 * Key and AppId read from the current instance, a place Init fills only when it is free.
 */
#include "services/AttributionManager.h"

#include "platform/core/Current.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace game {

AttributionManager::AttributionManager(engine::IAttributionService& service) : _service(service) {}

// Gives up the current place only if this object took it and still holds it, so a manager
// installed since then stays.
AttributionManager::~AttributionManager() {
  _service.ClearListener();
  if (_installedAsCurrent && engine::Current<AttributionManager>::TryGet() == this) {
    engine::Current<AttributionManager>::Exchange(nullptr);
  }
}

AttributionManager* AttributionManager::Create(engine::IAttributionService& service) {
  engine::SceneObject* object = engine::Current<engine::Scene>::Get().CreateObject("AttributionManager");
  return object->AddComponent<AttributionManager>(service);
}

AttributionManager* AttributionManager::Instance() { return engine::Current<AttributionManager>::TryGet(); }

void AttributionManager::Init(const std::string& key, const std::string& appId) {
  if (engine::Current<AttributionManager>::TryGet() == nullptr) {
    engine::Current<AttributionManager>::Exchange(this);
    _installedAsCurrent = true;
  }
  _key = key;
  _appId = appId;
  _service.Start(_key, _appId, this);
}

std::string AttributionManager::GetAttributionId() { return _service.GetDeviceId(); }

const std::string& AttributionManager::Key() {
  // The result is a reference, so the fallback has to be static; a local string would dangle.
  static const std::string none;
  AttributionManager* manager = Instance();
  return manager != nullptr ? manager->_key : none;
}

const std::string& AttributionManager::AppId() {
  static const std::string none;
  AttributionManager* manager = Instance();
  return manager != nullptr ? manager->_appId : none;
}

void AttributionManager::Update() {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // The swap empties the slot, so an action runs once. It is called after the lock is released,
    // because a listener that led back into OnConversionDataSuccess on this thread would otherwise
    // deadlock on the non-recursive mutex.
    action.swap(MainThreadAction);
  }
  if (action) action();
}

void AttributionManager::OnConversionDataSuccess(const std::string& conversionData) {
  std::lock_guard<std::mutex> lock(_mutex);
  // The text is captured by value because the closure runs after this callback has returned.
  MainThreadAction = [this, conversionData] { ReceiveConversionData.Invoke(conversionData); };
}

// Failures and app-open attributions are of no use to the game.
void AttributionManager::OnConversionDataFail(const std::string&) {}
void AttributionManager::OnAppOpenAttribution(const std::string&) {}
void AttributionManager::OnAppOpenAttributionFailure(const std::string&) {}

}  // namespace game
