#pragma once
// The seam between the hosts (the window, the headless script runner) and the game. The game
// hands one GameHost to the host; the host calls Start once before the first frame, and asks it
// the few game questions that a script or a state dump needs. Everything else the game does
// through the engine's own scene, input and drawing data, so the hosts know nothing more of it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/UrlOpener.h"

namespace engine {

class EngineContext;
class JsonWriter;

// What the command line asked for that the game may care about.
struct HostOptions {
  std::optional<std::uint64_t> seed;  // --seed
  std::optional<AdBehaviour> ads;     // --ads finish|cancel|fail|none
  bool headless = false;              // no window (the script runner)
  bool scripted = false;              // a script drives the input
  // Opens the game's links (support mail, store page); null: they are written to the log.
  IUrlOpener* urlOpener = nullptr;
};

class GameHost {
 public:
  // The default spacing of board cells in world units.
  static constexpr float CELL_SPACING = 1.1f;

  virtual ~GameHost() = default;

  // Builds the game in the running engine context: camera, board, panels. Called once, before
  // the first frame.
  virtual void Start(EngineContext& context, const HostOptions& options) = 0;
  // Called once before the engine context goes away.
  virtual void Stop() {}

  // The centre of board cell (column, row) in world units; fractions lie between cells.
  virtual Vec3 CellToWorld(float column, float row) const { return {column * CELL_SPACING, row * CELL_SPACING, 0.0f}; }

  // Writes the value of one member of the state dump that the game knows ("coins", "mode",
  // "waitingForInput", "panels", "turn", "tableData", "board"). Returning false leaves the host's
  // own value: null, and for "panels" the names of the active root objects.
  virtual bool WriteDumpMember(std::string_view name, JsonWriter& out) {
    (void)name;
    (void)out;
    return false;
  }
  // Further members, written after the standard ones (each a Key and a value).
  virtual void WriteExtraDumpMembers(JsonWriter& out) { (void)out; }

  // The local ad network whose advertisement screen the window draws and whose close button
  // the pointer can press, or null while there is none.
  virtual LocalAdNetwork* AdNetwork() { return nullptr; }
};

}  // namespace engine
