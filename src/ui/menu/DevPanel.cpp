/*
 * Lists the game configurations stored as JSON files and applies the one picked. Create makes a
 * button for each name, and Init connects the buttons to Choose, which loads the document, checks
 * its id, saves that id in the profile and passes the document to the handler. The button's
 * caption doubles as the file name, so it has to stay unchanged.
 */
#include "ui/menu/DevPanel.h"

#include <algorithm>
#include <filesystem>

#include "persistence/Profile.h"
#include "platform/core/Current.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TextLabel.h"
#include "ui/widgets/UiBuild.h"

namespace game {

std::vector<std::string> DevPanel::AvailableConfigs() {
  std::vector<std::string> names;
  const std::filesystem::path folder =
      (engine::Current<engine::Resources>::TryGet() != nullptr ? engine::Current<engine::Resources>::Get().AssetsDir()
                                                               : engine::Resources::DefaultAssetsDir()) /
      "configs";
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no defined order; sorting keeps the buttons in the same places each
  // time.
  std::sort(names.begin(), names.end());
  return names;
}

DevPanel* DevPanel::Create(engine::SceneObject* parent, std::vector<std::string> configNames) {
  if (configNames.empty()) configNames = AvailableConfigs();
  engine::SceneObject* object = ui::MakePanelRoot("DevPanel", parent);
  auto* panel = object->AddComponent<DevPanel>();
  ui::MakeBackdrop("dim", object, ui::colors::Dim);
  // Three names give 360 + 450 = 810; from nine names on (1710) the card stays at 1700.
  const float height = 360.0f + 150.0f * static_cast<float>(configNames.size());
  engine::SceneObject* card = ui::MakeCard("card", object, {0.0f, 0.0f}, {860.0f, std::min(height, 1700.0f)});
  ui::MakeLabel("labelTitle", card, {0.5f, 1.0f}, {0.0f, -100.0f}, {700.0f, 90.0f}, "Game configuration", 56.0f);
  engine::SceneObject* list = ui::MakeObject("buttonsConfig", card, {0.5f, 1.0f}, {0.0f, -200.0f}, {700.0f, 10.0f});
  for (std::size_t i = 0; i < configNames.size(); ++i) {
    panel->_buttonsConfig.push_back(ui::MakeButton("buttonConfig" + std::to_string(i), list, {0.5f, 0.5f},
                                                   {0.0f, -80.0f - 150.0f * static_cast<float>(i)}, {600.0f, 120.0f},
                                                   configNames[i], ui::colors::Grape, "button", 44.0f));
  }
  panel->_buttonClose = ui::MakeCloseButton("buttonClose", card);
  return panel;
}

void DevPanel::Init(ApplyConfigHandler ApplyConfig) {
  _applyConfig = std::move(ApplyConfig);
  if (_buttonClose != nullptr) _buttonClose->Click.Add([this] { Hide(); }, this);
  for (engine::Button* button : _buttonsConfig) {
    if (button == nullptr) continue;
    button->Click.Add(
        [this, button] {
          engine::TextLabel* label = ui::ButtonLabel(button);
          Choose(label != nullptr ? label->Text() : std::string());
        },
        this);
  }
}

void DevPanel::Choose(const std::string& name) {
  const std::string path = "configs/" + name;
  std::optional<engine::Json> document;
  if (auto* resources = engine::Current<engine::Resources>::TryGet()) {
    document = resources->LoadJson(path);
  } else {
    document = engine::Resources().LoadJson(path);
  }
  if (!document) return;  // the resources have said what is missing
  // The checks go from the outside in: the key is read only once the document is known to be an
  // object that has it, and the get below relies on the string check.
  if (!document->is_object() || !document->contains("id") || !(*document)["id"].is_string()) {
    engine::Log::ErrorF("Game configuration \"{0}\" has no id; nothing applied", path);
    return;
  }
  ChosenConfig chosen{name, (*document)["id"].get<std::string>(), *document};
  // The profile keeps the id from inside the document, which may differ from the file name. It is
  // saved first, so the handler already finds the new choice there.
  Profile::CurrentSave().localConfig = chosen.id;
  Profile::Save();
  if (_applyConfig) _applyConfig(chosen);
}

}  // namespace game
