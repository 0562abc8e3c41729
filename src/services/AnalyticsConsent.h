#pragma once
// Whether the events sent to the event store may carry the device id: only with the player's
// consent to personalised use (the consent dialog's answer), or where no consent is asked for
// (no law of the player's place calls for the dialog). Unknown consent is no consent.
#include <optional>

#include "platform/services/AdsSdk.h"

namespace game {

inline bool MaySendDeviceId(const std::optional<engine::Consent>& consent) {
  if (!consent) return false;
  if (consent->zone == engine::Consent::Zone::None) return true;
  return consent->status == engine::Consent::Status::Personalized;
}

}  // namespace game
