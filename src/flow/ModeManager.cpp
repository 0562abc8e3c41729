/*
 * Switches between game modes: the active controller is deactivated, a new one is built for the
 * id, and the old one is kept for one more switch.
 */
#include "flow/ModeManager.h"

#include "flow/DefaultModeController.h"
#include "flow/RemasterModeController.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace game {

ModeManager::~ModeManager() = default;

BaseModeController* ModeManager::ActivateMode(const std::string& modeId) {
  if (_currentMode) {
    if (_currentMode->ModeId() == modeId) {
      engine::Log::Info("Mode <" + modeId + "> is already active. Deactivating it.");
    }
    _currentMode->Deactivate();
  }
  std::unique_ptr<BaseModeController> created;
  if (modeId.empty() || modeId == "none") {
    created = std::make_unique<DefaultModeController>();
  } else if (modeId == "remaster") {
    created = std::make_unique<RemasterModeController>();
  } else {
    throw engine::NotImplementedError("Missing mode controller implementation for <" + modeId + ">");
  }
  // This move must come before the next line, which would otherwise destroy the old controller at
  // once. It also frees the one before it: going from A to B to C destroys A when C arrives and
  // keeps B.
  _previousMode = std::move(_currentMode);
  _currentMode = std::move(created);
  engine::Log::Info("Activate " + modeId + " mode");
  return _currentMode.get();
}

}  // namespace game
