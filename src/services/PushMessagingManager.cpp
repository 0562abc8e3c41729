/*
 * Switches analytics collection on and writes a log line for push tokens and messages as they
 * arrive. The constructor subscribes with this as the tag and the destructor removes the handlers
 * by the same tag, so the messaging service has to outlive this object.
 */
#include "services/PushMessagingManager.h"

#include "platform/core/Current.h"
#include "platform/core/Log.h"

namespace game {

PushMessagingManager::PushMessagingManager(engine::IAnalyticsService& analytics,
                                           engine::IPushMessagingService& messaging)
    : _messaging(messaging) {
  analytics.SetCollectionEnabled(true);
  // The handlers capture this, which is why they must be gone before the object is; copying is
  // disabled for the class, so the tag stays unique to one object.
  _messaging.TokenReceived.Add([this](const std::string& token) { OnTokenReceived(&_messaging, token); }, this);
  _messaging.MessageReceived.Add(
      [this](const engine::PushMessage& message) { OnMessageReceived(&_messaging, message); }, this);
}

PushMessagingManager::~PushMessagingManager() {
  _messaging.TokenReceived.RemoveAll(this);
  _messaging.MessageReceived.RemoveAll(this);
}

PushMessagingManager* PushMessagingManager::instance() { return engine::Current<PushMessagingManager>::TryGet(); }

void PushMessagingManager::RequestPermissions(std::function<void()> onComplete) {
  OnComplete = std::move(onComplete);
  _messaging.SetTokenRegistrationOnInitEnabled(true);
  // Runs before this method returns and waits for no answer. An empty callback is skipped; a given
  // one stays stored afterwards, so its captures live until the next request or destruction.
  if (OnComplete) OnComplete();
}

void PushMessagingManager::OnTokenReceived(const void* sender, const std::string& token) {
  (void)sender;
  (void)token;  // a token is a credential: it is never written to the log
  engine::Log::Info("Received Registration Token: ");
}

void PushMessagingManager::OnMessageReceived(const void* sender, const engine::PushMessage& message) {
  (void)sender;
  engine::Log::Info("Received a new message from: " + message.from);
}

}  // namespace game
