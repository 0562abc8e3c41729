#pragma once
// The whole game in one engine context: the local services, the profile, the tuning and logging
// services, the chip bank, the camera and the board, every screen, the loading bar, the full-screen
// fade and the application object with Main. The desktop window, the headless script runner and
// the tests all start the game through this one class, so they all start the same game.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Current.h"
#include "platform/core/Math.h"
#include "platform/services/LocalServices.h"
#include "platform/services/UrlOpener.h"
#include "services/WebUtils.h"

namespace engine {
class AnalyticsUploader;
class EngineContext;
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class Main;
class Table;
class ComboTracker;
class TutorialController;
class TutorialPanel;
class DefaultModeController;
class DefaultModeLinks;
class DifficultyController;
class ProfileContext;
class EventLogger;
class RemoteConfig;
class ChipsBank;
class IconsBank;
class UniquesBank;
struct GameScreens;

struct GameApplicationOptions {
  engine::LocalServicesOptions services;
  // The music is loaded from the resources unless switched off (benchmarks).
  bool loadMusic = true;
  // Opens the support mail and the store page (it must outlive the application); null: the
  // links are written to the log instead.
  engine::IUrlOpener* urlOpener = nullptr;
  // The operator's server and event store, when the live settings name them (the executable);
  // the simulator and the tests keep to the local files.
  bool liveServices = false;
};

class GameApplication final {
 public:
  // Builds the scene and starts Main (the start-up tasks then run with the frames).
  explicit GameApplication(engine::EngineContext& context, GameApplicationOptions options = {});
  ~GameApplication();
  GameApplication(const GameApplication&) = delete;
  GameApplication& operator=(const GameApplication&) = delete;

  Main& GetMain() const { return *_main; }
  Table& GetTable() const { return *_table; }
  engine::Camera& GetCamera() const { return *_camera; }
  TutorialController& Tutorial() const { return *_tutorial; }
  TutorialPanel* GetTutorialPanel() const { return _tutorialPanel; }
  engine::LocalServices& Services() const { return *_services; }
  const GameScreens* Screens() const { return _screens.get(); }
  // The running default mode, or null (before start-up has finished, or another mode).
  DefaultModeController* Mode() const;

  // Where a board cell is on the screen (the pointer's coordinates).
  engine::Vec2 CellToScreen(float column, float row) const;

 private:
  void StartLiveServices(const std::filesystem::path& dataFolder);

  engine::EngineContext& _context;
  std::unique_ptr<engine::LocalServices> _services;
  // Sends the event log; declared after the services, so it stops before them.
  std::unique_ptr<engine::AnalyticsUploader> _uploader;
  std::unique_ptr<ProfileContext> _profile;
  std::unique_ptr<engine::ScopedCurrent<EventLogger>> _eventLogger;
  std::unique_ptr<engine::ScopedCurrent<RemoteConfig>> _remoteConfig;
  engine::LoggingUrlOpener _loggedLinks;  // when the host has no opener
  std::unique_ptr<engine::CurrentBinding<engine::IUrlOpener>> _urlOpener;
  std::unique_ptr<engine::ScopedCurrent<WebUtils>> _webUtils;
  std::unique_ptr<engine::ScopedCurrent<ChipsBank>> _chipsBank;
  std::unique_ptr<engine::ScopedCurrent<IconsBank>> _iconsBank;
  std::unique_ptr<engine::ScopedCurrent<UniquesBank>> _uniquesBank;
  std::unique_ptr<engine::ScopedCurrent<DifficultyController>> _difficulty;
  std::unique_ptr<GameScreens> _screens;
  engine::Camera* _camera = nullptr;
  Table* _table = nullptr;
  ComboTracker* _comboTracker = nullptr;
  TutorialController* _tutorial = nullptr;
  TutorialPanel* _tutorialPanel = nullptr;
  DefaultModeLinks* _links = nullptr;
  Main* _main = nullptr;
};

}  // namespace game
