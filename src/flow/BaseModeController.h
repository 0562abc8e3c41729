#pragma once
// A mode owns the game from the main menu to the end of a game. The application links the board,
// the controllers and the panels into it, ticks it every frame unless the game waits for the
// player, and activates and deactivates it.
#include <functional>
#include <string>

#include "turns/ITickable.h"
#include "turns/ITimeProvider.h"

namespace game {

class BaseModeController : public ITickable, public ITimeProvider {
 public:
  ~BaseModeController() override = default;

  // Given by the application: true freezes the game until the player touches a chip.
  std::function<void(bool)> WaitForInput;
  // Given by the application: "new_game_start", "loaded_game_start".
  std::function<void(const std::string&)> StateChangeHook;

  virtual std::string ModeId() const = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;

 protected:
  void CallWaitForInput(bool value) {
    if (WaitForInput) WaitForInput(value);
  }
  void CallStateChangeHook(const std::string& stateId) {
    if (StateChangeHook) StateChangeHook(stateId);
  }
};

}  // namespace game
