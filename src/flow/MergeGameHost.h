#pragma once
// The game as the hosts (the desktop window, the headless script runner) run it: Start builds the
// whole application, and the state dump reads the game's own members from it.
#include <memory>
#include <string_view>

#include "platform/headless/GameHost.h"

namespace game {

class GameApplication;

class MergeGameHost final : public engine::GameHost {
 public:
  MergeGameHost();
  ~MergeGameHost() override;

  void Start(engine::EngineContext& context, const engine::HostOptions& options) override;
  void Stop() override;
  engine::Vec3 CellToWorld(float column, float row) const override;
  // "coins", "mode", "waitingForInput", "turn", "tableData", "board".
  bool WriteDumpMember(std::string_view name, engine::JsonWriter& out) override;
  // "loading": whether the start-up loading view and the ad's loading view are up.
  void WriteExtraDumpMembers(engine::JsonWriter& out) override;
  engine::LocalAdNetwork* AdNetwork() override;

  GameApplication* Application() const { return _app.get(); }

 private:
  std::unique_ptr<GameApplication> _app;
};

}  // namespace game
