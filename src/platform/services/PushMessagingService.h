#pragma once
// The push-messaging service: token registration and incoming messages. The local stand-in
// has no server: registering hands out a token made on this device, and messages arrive only
// when something (a developer key, a test) delivers one.
#include <string>

#include "platform/core/Event.h"

namespace engine {

struct PushMessage {
  std::string from;
  std::string body;
};

class IPushMessagingService {
 public:
  virtual ~IPushMessagingService() = default;
  // Register for a token by itself at start-up (and now, if it is not yet registered).
  virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
  virtual bool IsTokenRegistrationOnInitEnabled() const = 0;

  Event<const std::string&> TokenReceived;
  Event<const PushMessage&> MessageReceived;
};

class LocalPushMessagingService final : public IPushMessagingService {
 public:
  void SetTokenRegistrationOnInitEnabled(bool enabled) override;
  bool IsTokenRegistrationOnInitEnabled() const override { return _autoInit; }
  // Delivers a message as if the server had sent one.
  void DeliverMessage(const PushMessage& message) { MessageReceived.Invoke(message); }
  const std::string& Token() const { return _token; }

 private:
  bool _autoInit = false;
  std::string _token;
};

}  // namespace engine
