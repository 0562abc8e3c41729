#pragma once
// Creates the mode controller for a mode id and keeps the active one.
#include <memory>
#include <string>

#include "flow/BaseModeController.h"

namespace game {

class ModeManager final {
 public:
  ModeManager() = default;
  ~ModeManager();
  ModeManager(const ModeManager&) = delete;
  ModeManager& operator=(const ModeManager&) = delete;

  // Deactivates the active mode (logging when it has the same id), then creates the controller:
  // "", "none" the default mode, "remaster" the remaster shell; any other id throws
  // NotImplementedError("Missing mode controller implementation for <id>").
  BaseModeController* ActivateMode(const std::string& modeId);

  BaseModeController* currentMode() const { return _currentMode.get(); }

 private:
  std::unique_ptr<BaseModeController> _currentMode;
  // The replaced mode lives until the next activation: its handlers may still be on the stack.
  std::unique_ptr<BaseModeController> _previousMode;
};

}  // namespace game
