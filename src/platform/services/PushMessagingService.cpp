/*
 * Makes a random token of 32 hex digits once, when registration is first enabled; subscribe to
 * TokenReceived beforehand to hear it.
 */
#include "platform/services/PushMessagingService.h"

#include <random>

namespace engine {

void LocalPushMessagingService::SetTokenRegistrationOnInitEnabled(bool enabled) {
  _autoInit = enabled;
  if (!enabled || !_token.empty()) return;
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  for (int i = 0; i < 32; ++i) _token += "0123456789abcdef"[digit(device)];
  TokenReceived.Invoke(_token);
}

}  // namespace engine
