#pragma once
// The scene the window shows until the game's own screens are wired in: the 6 x 8 board with
// a position of a game in progress, the score, coins, the star meter, the turn timer and the
// ability buttons, all drawn through the engine's ordinary drawing data. The game's host
// replaces it (see main.cpp); until then it also answers the board part of the state dump.
#include <vector>

#include "platform/core/Math.h"
#include "platform/headless/GameHost.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace app {

class StartupScene final : public engine::GameHost {
 public:
  static constexpr int WIDTH = 6;
  static constexpr int HEIGHT = 8;

  void Start(engine::EngineContext& context, const engine::HostOptions& options) override;
  bool WriteDumpMember(std::string_view name, engine::JsonWriter& out) override;

 private:
  struct Piece {
    int x, y;
    int number;       // 0 for a star
    bool coinBadge;
    int group;        // -1 when not linked
  };
  void BuildBoard(engine::Scene& scene);
  void BuildHud(engine::Scene& scene);
  engine::SceneObject* MakeChip(engine::Scene& scene, engine::SceneObject* parent, const Piece& piece);

  std::vector<Piece> _pieces;
  std::vector<engine::Color> _chipColors;
  std::vector<engine::Color> _fontColors;
};

}  // namespace app
