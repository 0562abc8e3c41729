/*
 * Keeps the coin balance as a cached copy of the profile's coins. The cache is filled once, so
 * later changes must go through SetValue to be seen.
 */
#include "persistence/Coins.h"

#include <algorithm>

#include "persistence/Profile.h"
#include "platform/core/Current.h"

namespace game {

Coins& Coins::Instance() { return engine::Current<Coins>::Get(); }

int& Coins::Balance() {
  if (!_value) _value = Profile::CurrentSave().coins;
  return *_value;
}

int Coins::Value() { return Instance().Balance(); }

void Coins::SetValue(std::int64_t value) {
  Coins& coins = Instance();
  const int balance = static_cast<int>(std::clamp<std::int64_t>(value, 0, MAX_VALUE));
  coins.Balance() = balance;
  // Saving follows this copy, and handlers run last, when both agree.
  Profile::CurrentSave().coins = balance;
  Profile::Save();
  coins._valueUpdate.Invoke(balance);
}

}  // namespace game
