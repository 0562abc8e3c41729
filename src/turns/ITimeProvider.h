#pragma once
// The play clock of a running game (the modes implement it).

namespace game {

class ITimeProvider {
 public:
  virtual ~ITimeProvider() = default;
  // Seconds played.
  virtual float GetSeconds() const = 0;
  // Whole minutes played.
  virtual int GetMinutes() const = 0;
};

}  // namespace game
