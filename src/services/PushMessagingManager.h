#pragma once
// Switches analytics collection on and listens to the push-messaging service. Start-up
// creates the one instance (see Current<T>) and asks for push permissions from the second
// launch on.
#include <functional>
#include <string>

#include "platform/services/AnalyticsService.h"
#include "platform/services/PushMessagingService.h"

namespace game {

class PushMessagingManager final {
 public:
  PushMessagingManager(engine::IAnalyticsService& analytics, engine::IPushMessagingService& messaging);
  ~PushMessagingManager();
  PushMessagingManager(const PushMessagingManager&) = delete;
  PushMessagingManager& operator=(const PushMessagingManager&) = delete;

  static PushMessagingManager* instance();

  // Turns on token registration at start-up and reports back at once.
  void RequestPermissions(std::function<void()> onComplete);
  void OnTokenReceived(const void* sender, const std::string& token);
  void OnMessageReceived(const void* sender, const engine::PushMessage& message);

 private:
  engine::IPushMessagingService& _messaging;
  std::function<void()> OnComplete;
};

}  // namespace game
