#pragma once
// Developer panel: one button per game configuration resource; tapping one makes it the
// configuration of the next game.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/JsonRead.h"
#include "ui/Panel.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

class DevPanel final : public Panel {
 public:
  // A configuration chosen on the panel: its resource name ("configs/" + name), its id and the
  // whole document, for the caller to build the game configuration from.
  struct ChosenConfig {
    std::string resourceName;
    std::string id;
    engine::Json document;
  };
  using ApplyConfigHandler = std::function<void(const ChosenConfig&)>;

  // Builds it hidden, with a button for every name in `configNames` (default: the .json files
  // under assets/configs, sorted).
  static DevPanel* Create(engine::SceneObject* parent, std::vector<std::string> configNames = {});

  // Close hides; a configuration button loads "configs/<label>", stores its id as the profile's
  // localConfig, saves the profile and calls `ApplyConfig`. A missing or broken resource logs an
  // error and applies nothing.
  void Init(ApplyConfigHandler ApplyConfig);

  // The .json names under assets/configs.
  static std::vector<std::string> AvailableConfigs();

  const std::vector<engine::Button*>& GetButtonsConfig() const { return _buttonsConfig; }

 private:
  engine::Button* _buttonClose = nullptr;
  // Buttons whose label text names a configuration resource.
  std::vector<engine::Button*> _buttonsConfig;

  void Choose(const std::string& name);
  ApplyConfigHandler _applyConfig;
};

}  // namespace game
