#pragma once
// The player's coin balance. Taken from the profile the first time it is used; every change
// is copied into the profile, saved, and announced through ValueUpdate.
//
// Game code uses the static API (Coins::Value(), Coins::SetValue(...), Coins::Add(...)) on the
// current instance (engine::Current<Coins>), which the application or a test owns.
#include <cstdint>
#include <optional>

#include "platform/core/Event.h"

namespace game {

class Coins final {
 public:
  static constexpr std::int64_t MAX_VALUE = 2147483647;  // 2^31 - 1

  // A delegate taking the new balance.
  using CoinsHandler = engine::Event<int>;

  Coins() = default;
  Coins(const Coins&) = delete;
  Coins& operator=(const Coins&) = delete;

  static Coins& Instance();

  static int Value();
  // Clamps to 0 ... 2^31 - 1, stores the balance, copies it into the profile's coins, saves the
  // profile, then raises ValueUpdate with the balance.
  static void SetValue(std::int64_t value);
  // SetValue(Value() + amount), without overflow: spending is a negative amount. Callers check
  // that the balance covers a price before spending.
  static void Add(std::int64_t amount) { SetValue(static_cast<std::int64_t>(Value()) + amount); }

  static CoinsHandler& ValueUpdate() { return Instance()._valueUpdate; }

 private:
  int& Balance();

  std::optional<int> _value;
  CoinsHandler _valueUpdate;
};

}  // namespace game
